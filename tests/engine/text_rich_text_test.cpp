/*
 * Checks the rich text parser, the colour reader and the UTF-8 functions with fixed inputs and
 * expected results, without fonts or a context. ParseRichText gives a list of characters that
 * carry their own style, and StripRichText gives the bare text. Malformed input is never an error
 * here: a bad tag stays as text, a bad colour gives nullopt, and bad bytes become U+FFFD.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/text/rich_text.h"
#include "platform/text/utf8.h"

namespace quillora::testing {
namespace {

using namespace engine;

TEST(TextRichText, TagsAreRemovedAndUnknownOrBrokenOnesStayAsTyped) {
  struct Case {
    const char* in;
    const char* plain;
  };
  // A tag is removed when its name is known and its value can be read; otherwise its "<" is
  // ordinary text and reading goes on after it, which is how "<<b>x</b>" becomes "<x". Pictures
  // leave nothing in the plain text.
  const Case cases[] = {
      {"<b>Bold</b> plain", "Bold plain"},
      {"<color=#7CB342>green</color>", "green"},
      {"<COLOR=\"#7CB342\">quoted</color>", "quoted"},
      {"<size=77%>small</size>", "small"},
      {"<line-height=50%>\n</line-height>\n", "\n\n"},
      {"<font=\"Oscine Regular  SDF\">font</font>", "font"},
      {"a<sprite=12>b<sprite index=3>", "ab"},
      {"one<br>two", "one\ntwo"},
      {"</b></color>stray closings", "stray closings"},
      {"<u>under</u>", "<u>under</u>"},
      {"<color=#ZZZ>bad colour", "<color=#ZZZ>bad colour"},
      {"<size=>empty", "<size=>empty"},
      {"3 < 4 and 5 > 2", "3 < 4 and 5 > 2"},
      {"<b unclosed", "<b unclosed"},
      {"<<b>x</b>", "<x"},
      {"Drink {sips} sip(s)", "Drink {sips} sip(s)"},
      {"Line\r\nbreak", "Line\nbreak"},
  };
  for (const Case& c : cases) EXPECT_EQ(StripRichText(c.in), c.plain) << c.in;
}

TEST(TextRichText, StylesNestAndCloseInnermostFirst) {
  // Indices used below: r, g, r are 0 to 2, n is 3, the two B are 4 and 5, n is 6, s, S, p are 7
  // to 9, the break is 10, f is 11 and the picture is 12.
  RichText r = ParseRichText(
      "<color=#FF0000>r<color=#00FF00>g</color>r</color>n<b><b>B</b>B</b>n"
      "<size=77%>s<size=40>S</size></size><size=+10>p</size>"
      "<line-height=50%>\n</line-height><font=\"Oscine Regular  SDF\">f</font><sprite=7>");
  auto at = [&](size_t i) -> const RichCharacter& { return r.characters.at(i); };
  ASSERT_EQ(r.characters.size(), 13u);
  EXPECT_EQ(at(0).style.color, Color(1, 0, 0, 1));
  EXPECT_EQ(at(1).style.color, Color(0, 1, 0, 1));
  EXPECT_EQ(at(2).style.color, Color(1, 0, 0, 1));
  EXPECT_FALSE(at(3).style.hasColor);
  EXPECT_TRUE(at(4).style.bold);
  EXPECT_TRUE(at(5).style.bold) << "one </b> of two <b> keeps bold on";
  EXPECT_FALSE(at(6).style.bold);
  EXPECT_FLOAT_EQ(at(7).style.SizeFor(100), 77);
  EXPECT_FLOAT_EQ(at(8).style.SizeFor(100), 40) << "an absolute size";
  // A signed size is added to the base: 100 + 10.
  EXPECT_FLOAT_EQ(at(9).style.SizeFor(100), 110);
  EXPECT_EQ(at(10).codepoint, U'\n');
  EXPECT_FLOAT_EQ(at(10).style.lineHeight, 0.5f);
  // A style stores its font as an index into r.fonts, not as a name.
  EXPECT_EQ(r.fonts.at(at(11).style.font), "Oscine Regular  SDF");
  EXPECT_EQ(at(12).sprite, 7);
  EXPECT_EQ(at(12).codepoint, U'\uFFFC');
  EXPECT_EQ(ParseRichText("<b>x</b>", /*tags=*/false).characters.size(), 8u) << "taken literally";
}

TEST(TextRichText, ColourValues) {
  struct Case {
    const char* in;
    std::optional<Color> want;
  };
  // Short forms double each digit, so the final 8 of "#f008" means 0x88. Five digits or a missing
  // "#" are refused.
  const Case cases[] = {
      {"#7CB342", Color(0x7C / 255.f, 0xB3 / 255.f, 0x42 / 255.f, 1)},
      {"#4F2C6480", Color(0x4F / 255.f, 0x2C / 255.f, 0x64 / 255.f, 0x80 / 255.f)},
      {"#F00", Color(1, 0, 0, 1)},
      {"#f008", Color(1, 0, 0, 0x88 / 255.f)},
      {"7CB342", std::nullopt},
      {"#7CB34", std::nullopt},
      {"#GGGGGG", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ColorFromHex(c.in), c.want) << c.in;
}

TEST(TextRichText, Utf8DecodesLettersAndReplacesBrokenBytes) {
  EXPECT_EQ(text::DecodeUtf8("Жд Δέ €😀"), U"Жд Δέ €😀");
  EXPECT_EQ(text::EncodeUtf8(text::DecodeUtf8("Жд Δέ €😀")), "Жд Δέ €😀");
  // A lone continuation byte, a cut sequence, an overlong '/', a surrogate: each bad byte
  // becomes one replacement character and decoding goes on.
  EXPECT_EQ(text::DecodeUtf8("a\x80"
                             "b"),
            U"a\uFFFDb");
  EXPECT_EQ(text::DecodeUtf8("a\xD0"), U"a\uFFFD");
  EXPECT_EQ(text::DecodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD");
  EXPECT_EQ(text::DecodeUtf8("\xED\xA0\x80z"), U"\uFFFD\uFFFD\uFFFDz");
  // Counts letters, not bytes: these four Cyrillic letters take eight bytes.
  EXPECT_EQ(text::CountCodePoints("Женя"), 4u);
}

}  // namespace
}  // namespace quillora::testing
