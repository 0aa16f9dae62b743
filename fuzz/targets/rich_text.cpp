// Rich-text markup and text layout over any text (challenge texts come from the content
// server, names are typed by players). Parsing keeps every character of a literal text and
// gives finite, non-negative sizes; the layout accounts for every glyph exactly once and puts
// everything at finite positions.
// Input: one byte of flags (bit 0 markup off, bit 1 automatic sizing, bit 2 no wrapping), one
// byte for the width of the rectangle, then the text.

#include <cmath>
#include <string>

#include "engine/text/rich_text.h"
#include "engine/text/text_layout.h"
#include "fuzz/support/fuzz_support.h"
#include "platform/text/utf8.h"

namespace {
using namespace quillora;
using namespace quillora::engine;

bool Finite(glm::vec2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}

void CheckParse(std::string_view text) {
  const RichText literal = ParseRichText(text, false);
  size_t returns = 0;
  for (size_t pos = 0; pos < text.size();)
    if (text::DecodeUtf8At(text, pos) == '\r') ++returns;
  FUZZ_CHECK(literal.characters.size() + returns == text::CountCodePoints(text),
             std::to_string(literal.characters.size()));

  const RichText rich = ParseRichText(text);
  for (const RichCharacter& c : rich.characters) {
    FUZZ_CHECK(c.style.font < rich.fonts.size(), std::to_string(c.style.font));
    const float size = c.style.SizeFor(36);
    FUZZ_CHECK(std::isfinite(size) && size >= 0, std::to_string(size));
    FUZZ_CHECK(std::isfinite(c.style.lineHeight), std::to_string(c.style.lineHeight));
    FUZZ_CHECK(c.sprite >= -1, std::to_string(c.sprite));
  }
  const std::string stripped = StripRichText(text);
  FUZZ_CHECK(text::CountCodePoints(stripped) <= rich.characters.size(), stripped);
}

void CheckLayout(std::string_view text, uint8_t flags, uint8_t width) {
  TextSettings settings;
  settings.richText = !(flags & 1);
  settings.autoSize = flags & 2;
  settings.wrap = !(flags & 4);
  const Rect area{{0, 0}, {20.0f + 4.0f * width, 300}};
  const TextLayout layout = LayoutText(text, settings, area);

  FUZZ_CHECK(std::isfinite(layout.fontSize) && Finite(layout.size), "layout size");
  size_t glyphs = 0;
  for (size_t i = 0; i < layout.characters.size(); ++i) {
    const LaidCharacter& c = layout.characters[i];
    FUZZ_CHECK(c.firstGlyph >= 0 && c.glyphCount >= 0, "glyph range");
    FUZZ_CHECK(static_cast<size_t>(c.firstGlyph) == glyphs, "glyph ranges overlap or skip");
    glyphs += static_cast<size_t>(c.glyphCount);
    FUZZ_CHECK(glyphs <= layout.glyphs.size(), "glyph range past the end");
    for (int g = c.firstGlyph; g < c.firstGlyph + c.glyphCount; ++g)
      FUZZ_CHECK(layout.glyphs[static_cast<size_t>(g)].character == static_cast<int>(i),
                 "glyph of another character");
    FUZZ_CHECK(Finite(c.origin) && std::isfinite(c.advance) && std::isfinite(c.size),
               "character position");
  }
  FUZZ_CHECK(glyphs == layout.glyphs.size(), "glyphs no character owns");
  for (const LaidGlyph& g : layout.glyphs)
    FUZZ_CHECK(Finite(g.origin) && std::isfinite(g.size), "glyph position");
  size_t next = 0;
  for (const LaidLine& line : layout.lines) {
    FUZZ_CHECK(line.firstCharacter >= 0 && static_cast<size_t>(line.firstCharacter) == next,
               "line ranges");
    next += static_cast<size_t>(line.characterCount);
    FUZZ_CHECK(std::isfinite(line.baseline) && std::isfinite(line.width), "line position");
  }
  FUZZ_CHECK(next == layout.characters.size(), "characters no line holds");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  fuzz::SharedContext();
  const std::string_view text = fuzz::AsText(data + 2, size - 2);
  CheckParse(text);
  CheckLayout(text, data[0], data[1]);
  return 0;
}
