// The fonts the screens use draw every letter of every language the game is written for
// (Latin with its accents, Cyrillic, Greek), in regular and bold: a sample of each language's
// special letters, laid out in each family, has a glyph for every character. The build ships
// the fonts cut down to what the game draws with them: every letter of the shipped texts (the
// localisation table and the packs) and every symbol of ui/icons.h is still there.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "engine/text/text_layout.h"
#include "platform/text/utf8.h"
#include "tests/support/test_context.h"
#include "tests/support/test_files.h"
#include "ui/fonts.h"
#include "ui/icons.h"

namespace quillora {
namespace {

struct Sample {
  const char* language;
  const char* text;
};

// Each language's letters beyond plain A-Z, upper and lower case, and its punctuation.
constexpr Sample kSamples[] = {
    {"English", "The quick brown fox jumps over the lazy dog — “quoted”, it's 100% true…"},
    {"French", "Àà Ââ Ææ Çç Éé Èè Êê Ëë Îî Ïï Ôô Œœ Ùù Ûû Üü Ÿÿ « guillemets » !"},
    {"Italian", "Àà Èè Éé Ìì Òò Ùù perché è già così"},
    {"Swedish", "Åå Ää Öö Éé skål för sjutton"},
    {"Danish", "Ææ Øø Åå skål og hygge"},
    {"Dutch", "Éé Ëë Ïï IJ ij één keer"},
    {"Finnish", "Ää Öö Åå Šš Žž kippis"},
    {"Norwegian", "Ææ Øø Åå skål for deg"},
    {"Polish", "Ąą Ćć Ęę Łł Ńń Óó Śś Źź Żż zażółć gęślą jaźń"},
    {"Russian", "Ёё Йй Щщ Ъъ Ыы Ьь Ээ Юю Яя съешь же ещё этих мягких булок"},
    {"Ukrainian", "Ґґ Єє Іі Її Йй Щщ Ьь Юю Яя ʼ чуєш їх, доцю, га?"},
    {"Romanian", "Ăă Ââ Îî Șș Țț Şş Ţţ bulină negră"},
    {"Croatian", "Čč Ćć Đđ Šš Žž Dž dž Lj lj Nj nj"},
    {"Greek", "Άά Έέ Ήή Ίί Ϊϊ ΐ Όό Ύύ Ϋϋ ΰ Ώώ ς βαθμούς ποινής"},
    {"German", "Ää Öö Üü ß ẞ „Anführung“ Prost"},
    {"Spanish", "Áá Éé Íí Ññ Óó Úú Üü ¡Salud! ¿Qué?"},
};

class FontCoverage : public testing::ContextTest {};

// The characters of `text` that `family` (bold or not) has no glyph for, as "U+XXXX" words.
std::string Missing(std::string_view text, std::string_view family, bool bold) {
  engine::TextSettings settings;
  settings.font = std::string(family);
  settings.bold = bold;
  settings.wrap = false;
  settings.richText = false;
  const engine::TextLayout layout =
      engine::LayoutText(text, settings, engine::Rect{{0, 0}, {100000, 200}});
  std::string missing;
  for (const engine::LaidGlyph& glyph : layout.glyphs) {
    if (glyph.face && glyph.glyph != 0) continue;
    const char32_t c = layout.characters[static_cast<size_t>(glyph.character)].codepoint;
    char hex[16];
    std::snprintf(hex, sizeof hex, " U+%04X", static_cast<unsigned>(c));
    missing += hex;
  }
  return missing;
}

void CollectStrings(const nlohmann::json& value, std::set<char32_t>& out) {
  if (value.is_string()) {
    for (char32_t c : text::DecodeUtf8(value.get<std::string>()))
      if (c >= 0x20) out.insert(c);
  } else if (value.is_array() || value.is_object()) {
    for (const auto& item : value) CollectStrings(item, out);
  }
}

TEST_F(FontCoverage, TheShippedTextsKeepEveryLetterInTheTextAndTitleFonts) {
  ui::fonts::Register();
  std::set<char32_t> letters;
  const std::filesystem::path data = QUILLORA_CONTENT_DIR;
  CollectStrings(nlohmann::json::parse(testing::ReadFile(data / "localization.json")), letters);
  for (const auto& pack : std::filesystem::directory_iterator(data / "packs"))
    CollectStrings(nlohmann::json::parse(testing::ReadFile(pack.path())), letters);
  ASSERT_GT(letters.size(), 200u);
  std::string all;
  for (char32_t c : letters) text::AppendUtf8(all, c);
  for (std::string_view family : {ui::fonts::kText, ui::fonts::kTitle})
    for (bool bold : {false, true})
      EXPECT_EQ(Missing(all, family, bold), "") << family << (bold ? " bold" : "");
}

TEST_F(FontCoverage, TheIconFontKeepsEverySymbol) {
  ui::fonts::Register();
  for (const char* icon : ui::icons::kAll) {
    const auto code = text::DecodeUtf8(icon);
    ASSERT_EQ(code.size(), 1u);
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code[0]));
    EXPECT_EQ(Missing(icon, ui::fonts::kIcons, false), "") << hex;
  }
}

TEST_F(FontCoverage, EveryFamilyDrawsEveryLanguage) {
  ui::fonts::Register();
  for (std::string_view family : {ui::fonts::kText, ui::fonts::kTitle, std::string_view()}) {
    for (bool bold : {false, true}) {
      for (const Sample& sample : kSamples) {
        engine::TextSettings settings;
        settings.font = std::string(family);
        settings.bold = bold;
        settings.wrap = false;
        const engine::TextLayout layout =
            engine::LayoutText(sample.text, settings, engine::Rect{{0, 0}, {4000, 200}});
        ASSERT_FALSE(layout.glyphs.empty()) << sample.language;
        for (const engine::LaidGlyph& glyph : layout.glyphs) {
          if (glyph.face && glyph.glyph != 0) continue;
          const char32_t c = layout.characters[static_cast<size_t>(glyph.character)].codepoint;
          char hex[16];
          std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
          ADD_FAILURE() << sample.language << " in " << (family.empty() ? "default" : family)
                        << (bold ? " bold" : "") << ": no glyph for " << hex;
        }
      }
    }
  }
}

}  // namespace
}  // namespace quillora
