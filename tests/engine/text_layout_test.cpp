#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/text_label.h"
#include "engine/text/font_face.h"
#include "engine/text/font_library.h"
#include "engine/text/text_layout.h"
#include "platform/text/utf8.h"
#include "tests/support/test_context.h"
#include "ui/fonts.h"

namespace quillora::testing {
namespace {

using namespace engine;

class TextLayoutTest : public ContextTest {
 protected:
  // Alignment, font name and bold stay at their defaults; the tests that use this helper alone
  // therefore count on top-left placement and the default family.
  static TextSettings Sized(float size) {
    TextSettings s;
    s.fontSize = size;
    return s;
  }
  // The text of each laid-out line, trailing spaces and breaks dropped.
  static std::vector<std::string> LineTexts(const TextLayout& layout) {
    std::vector<std::string> lines;
    for (const LaidLine& line : layout.lines) {
      std::u32string text;
      // A line names its characters as a start index and a count into layout.characters, where
      // tags are already gone. Breaks are skipped here, so an empty line comes out as an empty
      // string and still counts as a line.
      for (int i = line.firstCharacter; i < line.firstCharacter + line.characterCount; ++i)
        if (layout.characters[i].codepoint != U'\n') text.push_back(layout.characters[i].codepoint);
      while (!text.empty() && text.back() == U' ') text.pop_back();
      lines.push_back(text::EncodeUtf8(text));
    }
    return lines;
  }
  // Tags in the text are parsed, so a width can be taken for bold text or for a picture as well as
  // for plain letters.
  static float Width(std::string_view text, float size) {
    return PreferredWidth(text, Sized(size));
  }
};

TEST_F(TextLayoutTest, ShipsTheFontAndCoversLatinCyrillicAndGreek) {
  const FontFace& regular = FontLibrary::Current().Face("", false);
  const FontFace& bold = FontLibrary::Current().Face("", true);
  ASSERT_FALSE(regular.IsStandIn()) << "NotoSans-Regular.ttf missing from the build's assets";
  ASSERT_FALSE(bold.IsStandIn());
  // Glyph index 0 is a font's "missing glyph", so a nonzero index shows the face has its own shape
  // for the letter.
  for (char32_t c : std::u32string(U"AzЖяΔωέ€"))
    EXPECT_NE(regular.GlyphIndex(c), 0u) << uint32_t(c);
  EXPECT_GT(Width("<b>Sips</b>", 40), Width("Sips", 40)) << "<b> takes the bold face";
  // A and V lean into each other, so the kerned pair must measure less than the two letters
  // measured apart.
  EXPECT_LT(Width("AV", 100), Width("A", 100) + Width("V", 100)) << "kerning is applied";
  EXPECT_FLOAT_EQ(Width("Sips", 80), 2 * Width("Sips", 40)) << "em measures scale linearly";
}

// Typed names in Arabic and Hebrew draw in a font that has their letters (no boxes), right to
// left, and Arabic letters in their joined forms; a line that mixes them with Latin keeps each
// word's own direction.
TEST_F(TextLayoutTest, ArabicAndHebrewNamesDrawRightToLeftAndArabicJoined) {
  auto laid = [](std::string_view text) {
    return LayoutText(text, Sized(40), {{0, 0}, {2000, 200}});
  };
  auto x = [](const TextLayout& layout, int character) {
    return layout.characters[character].origin.x;
  };
  for (std::string_view name : {"דוד", "محمد", "ليلى", "דוד כהן", "محمد علي"}) {
    SCOPED_TRACE(std::string(name));
    const TextLayout layout = laid(name);
    ASSERT_GE(layout.characters.size(), 3u);
    for (const LaidGlyph& g : layout.glyphs) EXPECT_NE(g.glyph, 0u) << "drawn as a box";
    EXPECT_FALSE(layout.glyphs.empty());
    for (size_t i = 0; i + 1 < layout.characters.size(); ++i) {
      if (layout.characters[i + 1].glyphCount > 0) {
        EXPECT_GT(x(layout, int(i)), x(layout, int(i + 1))) << "character " << i;
      }
    }
  }
  // The first letter of a word takes its initial form, not the letter standing alone.
  const TextLayout alone = laid("م");
  const TextLayout word = laid("محمد");
  ASSERT_FALSE(alone.glyphs.empty());
  ASSERT_FALSE(word.glyphs.empty());
  const LaidCharacter& first = word.characters[0];
  ASSERT_GT(first.glyphCount, 0);
  EXPECT_NE(word.glyphs[first.firstGlyph].glyph, alone.glyphs[0].glyph) << "letters not joined";

  // "Anna דוד": Anna first from the left, then the Hebrew word read from its right end.
  const TextLayout mixed = laid("Anna דוד");
  ASSERT_EQ(mixed.characters.size(), 8u);
  EXPECT_LT(x(mixed, 0), x(mixed, 3));
  EXPECT_LT(x(mixed, 3), x(mixed, 7));
  EXPECT_GT(x(mixed, 5), x(mixed, 7));
  // A Hebrew line with a Latin name in it: the Hebrew words right to left, the Latin one as
  // written.
  const TextLayout rtl = laid("דוד Anna");
  EXPECT_GT(x(rtl, 0), x(rtl, 4)) << "the Hebrew word first from the right";
  EXPECT_LT(x(rtl, 4), x(rtl, 7));
}

TEST_F(TextLayoutTest, WrapsGreedilyAtSpacesWithinTheWidth) {
  const std::string text =
      "Take two sips if you have ever sung in the shower and three more if it was today";
  const float width = 420, size = 40;
  TextLayout layout = LayoutText(text, Sized(size), {{0, 0}, {width, 1000}});
  std::vector<std::string> lines = LineTexts(layout);
  ASSERT_GT(lines.size(), 2u);
  std::string joined;
  // LineTexts has dropped the space at each break, so joining with one space undoes the wrapping.
  // A lost, doubled or split word makes the result differ from the source.
  for (const std::string& line : lines) joined += (joined.empty() ? "" : " ") + line;
  EXPECT_EQ(joined, text) << "no word is lost or split";
  for (size_t k = 0; k < lines.size(); ++k) {
    EXPECT_LE(layout.lines[k].width, width + 0.01f) << lines[k];
    // The right side measures the trimmed line, so this also requires that a line's width leaves
    // out the space it was broken at.
    EXPECT_NEAR(layout.lines[k].width, Width(lines[k], size), 0.01f);
    if (k + 1 == lines.size()) break;
    // Greedy: the next line's first word would not have fitted on this one.
    std::string nextWord = lines[k + 1].substr(0, lines[k + 1].find(' '));
    EXPECT_GT(Width(lines[k] + " " + nextWord, size), width) << lines[k] << " | " << nextWord;
  }
  EXPECT_TRUE(layout.fits);
  // Baselines step down by the font's line height.
  const FontFace& face = FontLibrary::Current().Face("", false);
  // The y axis points up, so the first baseline has the larger value and the difference is
  // positive. LineHeight is in ems and is multiplied by the font size to get layout units.
  EXPECT_NEAR(layout.lines[0].baseline - layout.lines[1].baseline, face.LineHeight() * size, 0.01f);
}

TEST_F(TextLayoutTest, LineBreaksLongWordsAndEmptyText) {
  Rect area{{0, 0}, {200, 1000}};
  EXPECT_EQ(LineTexts(LayoutText("one\n\ntwo", Sized(30), area)),
            (std::vector<std::string>{"one", "", "two"}));
  // A break at the very end opens one more, empty line. Empty text is different: it gives no lines
  // at all, as checked further down.
  EXPECT_EQ(LineTexts(LayoutText("end\n", Sized(30), area)), (std::vector<std::string>{"end", ""}));
  EXPECT_EQ(LineTexts(LayoutText("well-known", Sized(60), area)).front(), "well-")
      << "a hyphen is a place to break";
  // The word has no space or hyphen and is wider than 200 at size 40, so it is cut between
  // letters. The pieces stay within the width, yet fits is false, which lets automatic sizing
  // reject this size and take a smaller one.
  TextLayout cut = LayoutText("Pneumonoultramicroscopic", Sized(40), area);
  EXPECT_FALSE(cut.fits) << "a word cut in two does not fit";
  EXPECT_GT(cut.lines.size(), 1u);
  for (const LaidLine& line : cut.lines) EXPECT_LE(line.width, 200.01f);
  TextLayout empty = LayoutText("", Sized(30), area);
  EXPECT_TRUE(empty.lines.empty());
  EXPECT_TRUE(empty.fits);
}

TEST_F(TextLayoutTest, AlignmentPlacesLinesInTheRectangle) {
  // A Rect is its lower left corner and its size: this one runs from -250 to 250 across and from
  // -100 to 100 upwards, with its centre at the origin. The expected positions below follow from
  // those edges.
  Rect area{{-250, -100}, {500, 200}};
  TextSettings s = Sized(40);
  s.horizontal = HorizontalAlignment::Center;
  s.vertical = VerticalAlignment::Middle;
  TextLayout centred = LayoutText("Anna", s, area);
  const LaidLine& line = centred.lines.at(0);
  // Centring puts the line's midpoint on x = 0, whatever the text's width is.
  EXPECT_NEAR(line.left + line.width / 2, 0, 0.01f);
  // Baseline plus ascent is the top of the line. With the rectangle's centre at y = 0, the text
  // block's top lies half its height above zero.
  EXPECT_NEAR(line.baseline + line.ascent, centred.size.y / 2, 0.01f);
  EXPECT_NEAR(centred.characters.at(0).origin.x, line.left, 0.001f);
  s.horizontal = HorizontalAlignment::Right;
  s.vertical = VerticalAlignment::Bottom;
  TextLayout right = LayoutText("Anna", s, area);
  EXPECT_NEAR(right.lines[0].left + right.lines[0].width, 250, 0.01f);
  // Descent is a positive distance below the baseline, so it is subtracted to reach the bottom
  // edge at -100.
  EXPECT_NEAR(right.lines[0].baseline - right.lines[0].descent, -100, 0.01f);
  TextLayout left = LayoutText("Anna", Sized(40), area);
  EXPECT_NEAR(left.lines[0].left, -250, 0.01f);
  EXPECT_NEAR(left.lines[0].baseline + left.lines[0].ascent, 100, 0.01f);
}

TEST_F(TextLayoutTest, MarkupChangesSizesLineHeightsColoursAndAddsPictures) {
  Rect area{{0, 0}, {1000, 1000}};
  // The two breaks make three lines: "Body", an empty one, and "Last", a space, the picture and
  // "!". The first break is inside the line-height tag and the second is after it, so just the
  // first step is halved.
  TextLayout t = LayoutText(
      "Body<line-height=50%>\n</line-height>\n"
      "<color=#7CB342><size=77%>Last</size></color> <sprite=12>!",
      Sized(40), area);
  ASSERT_EQ(t.lines.size(), 3u);
  const FontFace& face = FontLibrary::Current().Face("", false);
  float lineHeight = face.LineHeight() * 40;
  EXPECT_NEAR(t.lines[0].baseline - t.lines[1].baseline, 0.5f * lineHeight, 0.01f)
      << "the half-height break";
  const LaidCharacter& last = t.characters.at(t.lines[2].firstCharacter);
  EXPECT_EQ(last.codepoint, U'L');
  // The percentage is taken of the settings' size: 77% of 40 is 30.8.
  EXPECT_FLOAT_EQ(last.size, 0.77f * 40);
  EXPECT_NEAR(last.color.g, 0xB3 / 255.f, 1e-5f);
  // "Body" + "Last" + the picture + "!" are visible; spaces and breaks are not.
  EXPECT_EQ(t.visibleCount, 10);
  int pictures = 0;
  for (const LaidGlyph& g : t.glyphs)
    if (g.sprite == 12) {
      // A picture travels in the same glyph list as letters but has no face, so code that walks
      // the glyphs must test face before using it. Its size is the full 40 because the size tag
      // closed before it.
      ++pictures;
      EXPECT_EQ(g.face, nullptr);
      EXPECT_FLOAT_EQ(g.size, 40);
    }
  EXPECT_EQ(pictures, 1);
  // An em is 40 at this size; asking for more than 39 leaves one unit of slack.
  EXPECT_GT(Width("a<sprite=1>b", 40), Width("ab", 40) + 39) << "a picture takes an em";
}

TEST_F(TextLayoutTest, UnknownFontFallsBackToTheShippedOneWithOneLogLine) {
  TextSettings s = Sized(40);
  s.font = "Oscine Regular  SDF";
  float fallback = PreferredWidth("Sips", s);
  // The same unknown name arrives a second time, now through a tag instead of the settings. The
  // log must still hold a single line about it, so the report is made once per name, not once per
  // use.
  PreferredWidth("<font=\"Oscine Regular  SDF\">Sips</font>", Sized(40));
  EXPECT_FLOAT_EQ(fallback, Width("Sips", 40));
  int lines = 0;
  for (const std::string& line : log().Lines())
    if (line.find("Oscine Regular  SDF") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
}

// Emoji in names: the label's family has none, so each comes from the colour emoji font as one
// glyph of its own; the parts of a sequence stay with their picture or, where the shipped subset
// has no picture for them (a skin tone), take no room rather than draw as a box; every code
// point stays a character, so a text input's caret counts them all.
TEST_F(TextLayoutTest, EmojiComeFromTheColourFontAndTheirPartsNeverDrawAsBoxes) {
  ui::fonts::Register();
  const FontFace& emoji = FontLibrary::Current().Face(FontLibrary::kEmojiFamily, false);
  ASSERT_FALSE(emoji.IsStandIn()) << "NotoColorEmoji.ttf missing from the build's assets";
  struct Case {
    const char* name;
    const char* text;
    int emojiGlyphs;  // glyphs drawn from the emoji font
    int letters;      // glyphs drawn from the label's family
  };
  const Case cases[] = {
      {"after a name", "Anna 🎉", 1, 4},
      {"before a name", "🐱 Ben", 1, 3},
      {"two in a row", "🍕🍺Max", 2, 3},
      {"with the emoji variation selector", "❤️ Lea", 1, 3},
      {"with a skin tone the subset lacks", "Zoë 👍🏽", 1, 3},
      {"joined by a zero-width joiner", "😂\u200d🔥", 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* family : {"Inter", "Comfortaa", ""}) {
      TextSettings s = Sized(40);
      s.font = family;
      s.bold = true;
      TextLayout layout = LayoutText(c.text, s, {{0, 0}, {2000, 200}});
      int fromEmoji = 0, letters = 0;
      for (const LaidGlyph& g : layout.glyphs) {
        ASSERT_NE(g.face, nullptr);
        EXPECT_NE(g.glyph, 0u) << "a box in " << family;
        if (g.face->Name() == FontLibrary::kEmojiFamily)
          ++fromEmoji;
        else if (g.glyph != 0)
          ++letters;
      }
      EXPECT_EQ(fromEmoji, c.emojiGlyphs) << family;
      EXPECT_EQ(letters, c.letters) << family;
      EXPECT_EQ(layout.characters.size(), text::DecodeUtf8(c.text).size()) << family;
    }
  }
}

// Automatic sizing must pick the largest size on the step grid at which the text fits; the
// check lays the text out at every candidate size.
TEST_F(TextLayoutTest, AutoSizePicksTheLargestSizeThatFits) {
  struct Case {
    const char* what;
    std::string text;
    glm::vec2 area;
    // Sizes tried are minSize, minSize + step and so on up to maxSize: 30 to 90 in steps of 0.5
    // makes 121 candidates.
    float minSize, maxSize, step;
  };
  const Case cases[] = {
      {"English card",
       "Everyone who has ever lied about their age drinks 2 sips. The oldest drinks 3.",
       {860, 420},
       30,
       90,
       0.5f},
      {"Russian card",
       "Игрок, который последним был в отпуске, пьёт 3 глотка. Остальные пьют по одному.",
       {860, 420},
       30,
       90,
       0.5f},
      {"Greek card",
       "Όποιος έχει ξεχάσει γενέθλια φίλου πίνει 2 γουλιές. Οι υπόλοιποι χειροκροτούν!",
       {860, 420},
       30,
       90,
       0.5f},
      {"rich card with pictures",
       "<sprite=3> Name a song with a colour in its title <sprite=12>\n<size=77%><color=#7CB342>Or "
       "drink 2 sips</color></size>",
       {860, 420},
       30,
       90,
       0.5f},
      {"long name on a slice", "Alexandra-Marie", {180, 60}, 10, 48, 1},
      {"short name on a slice", "Jo", {180, 60}, 10, 48, 1},  // the maximum fits
      {"integer steps, Cyrillic", "Александра", {150, 50}, 8, 60, 1},
      {"nothing fits", "Ώ Ж", {5, 5}, 20, 40, 0.5f},  // stays at the minimum
  };
  for (const Case& c : cases) {
    TextSettings s;
    s.autoSize = true;
    s.minSize = c.minSize;
    s.maxSize = c.maxSize;
    s.sizeStep = c.step;
    Rect area{{0, 0}, c.area};
    TextLayout chosen = LayoutText(c.text, s, area);
    // Starting at the minimum gives the expected answer when no size fits: the layout keeps
    // minSize and reports fits as false.
    float best = c.minSize;
    bool anyFits = false;
    // The small allowance keeps maxSize among the candidates should the repeated float additions
    // end slightly above it.
    for (float size = c.minSize; size <= c.maxSize + 1e-4f; size += c.step) {
      // The copy differs from the automatic settings in the sizing fields alone, so both layouts
      // wrap and align by the same rules.
      TextSettings fixed = s;
      fixed.autoSize = false;
      fixed.fontSize = size;
      if (LayoutText(c.text, fixed, area).fits) {
        // Later sizes overwrite earlier ones, so best ends as the largest that fits even if some
        // smaller size did not.
        best = size;
        anyFits = true;
      }
    }
    EXPECT_FLOAT_EQ(chosen.fontSize, best) << c.what;
    EXPECT_EQ(chosen.fits, anyFits) << c.what;
    EXPECT_GE(chosen.fontSize, c.minSize) << c.what;
    EXPECT_LE(chosen.fontSize, c.maxSize) << c.what;
    for (const LaidGlyph& g : chosen.glyphs) {
      // Pictures have no face and are passed over.
      if (g.face) {
        EXPECT_NE(g.glyph, 0u) << c.what << ": a letter the font lacks";
      }
    }
  }
}

TEST_F(TextLayoutTest, LabelKeepsItsLayoutUntilTextOrRectangleChange) {
  Node node("Label");
  node.SetSize({400, 80});
  auto& label = node.AddComponent<Text>("<color=#FF0000>Hot</color> take");
  label.SetAutoSize(true);
  label.SetAutoSizeRange(10, 72);
  // Reading the size returns the one that automatic sizing chose for the 400 by 80 rectangle,
  // somewhere within 10 to 72.
  float wide = label.FontSize();
  EXPECT_GT(wide, 10);
  node.SetWidth(150);
  EXPECT_LT(label.FontSize(), wide) << "a narrower rectangle lays out again";
  // "Hot take" has eight characters, and the space is not counted as visible.
  EXPECT_EQ(label.VisibleCharacterCount(), 7);

  label.SetColor({0, 0, 1, 0.5f});
  const TextLayout& layout = label.Layout();
  // The colour tag replaces red, green and blue, while alpha still comes from the label, so fading
  // a label fades its tagged letters too. Index 4 below is the "t" of "take", outside the tag,
  // which takes the label's blue.
  EXPECT_EQ(layout.characters[0].color, Color(1, 0, 0, 0.5f)) << "tagged colour, label's alpha";
  EXPECT_EQ(layout.characters[4].color, Color(0, 0, 1, 0.5f));
  EXPECT_EQ(layout.glyphs[0].color, Color(1, 0, 0, 0.5f));

  // The smallest size among labels, then fixed: what the wheel does to its slice labels.
  label.SetAutoSize(false);
  label.SetFontSize(20);
  EXPECT_EQ(label.FontSize(), 20);
  // The label's text still holds its tags, yet it measures the same as the plain words because a
  // colour adds no width.
  EXPECT_NEAR(label.PreferredWidth(), Width("Hot take", 20), 0.01f);
}

// The app's fonts registered again (a second window, a test that registers them itself) are
// the same families: faces, shapes and laid-out labels stay, so nothing is rasterised anew.
TEST_F(TextLayoutTest, RegisteringTheSameFilesAgainKeepsFacesShapesAndLayouts) {
  FontLibrary& fonts = FontLibrary::Current();
  ui::fonts::Register();
  Node canvas("Canvas");
  canvas.SetSize({1000, 200});
  Text& label = canvas.AddComponent<Text>("Wheel of sips");
  label.SetFont(std::string(ui::fonts::kTitle));
  const FontFace* face = label.Layout().glyphs.at(0).face;
  const uint64_t id = face->Id(), generation = fonts.Generation();
  const size_t shapes = fonts.CachedShapes();

  ui::fonts::Register();
  EXPECT_EQ(fonts.Face(ui::fonts::kTitle, false).Id(), id);
  EXPECT_EQ(fonts.Generation(), generation);
  EXPECT_EQ(fonts.CachedShapes(), shapes);
  EXPECT_EQ(label.Layout().glyphs.at(0).face, face);
}

// The web edition fetches the fonts its first screens do not need after its first frame. Until
// one arrives its families draw with the fallbacks and nothing warns; when it comes, labels lay
// out again with it; one that never comes is a missing file, said once.
TEST_F(TextLayoutTest, AFontOnItsWayIsQuietUntilItArrivesAndLabelsThenLayOutAgain) {
  FontLibrary& fonts = FontLibrary::Current();
  const std::string shipped = fonts.Folder();
  const std::string later = dataDir() + "/fonts-later";
  std::filesystem::create_directories(later);
  fonts.SetFolder(later);
  const std::vector<std::string> missing = fonts.MissingFiles();
  EXPECT_EQ(missing,
            (std::vector<std::string>{"NotoColorEmoji.ttf", "NotoSans-Bold.ttf",
                                      "NotoSans-Regular.ttf", "NotoSansArabic-Regular.ttf",
                                      "NotoSansHebrew-Bold.ttf", "NotoSansHebrew-Regular.ttf"}));
  for (const std::string& file : missing) fonts.ExpectFile(file);

  Node canvas("Canvas");
  canvas.SetSize({1000, 200});
  Text& label = canvas.AddComponent<Text>("Sips <b>Sips</b> \xF0\x9F\x8E\x89");
  ASSERT_FALSE(label.Layout().glyphs.empty());
  EXPECT_TRUE(label.Layout().glyphs[0].face->IsStandIn());
  const float before = label.PreferredWidth();

  std::filesystem::copy_file(shipped + "/NotoSans-Regular.ttf", later + "/NotoSans-Regular.ttf");
  fonts.FileArrived("NotoSans-Regular.ttf");
  EXPECT_FALSE(fonts.Expecting("NotoSans-Regular.ttf"));
  ASSERT_FALSE(label.Layout().glyphs.empty());
  EXPECT_FALSE(label.Layout().glyphs[0].face->IsStandIn()) << "the label took the arrived face";
  EXPECT_NE(label.PreferredWidth(), before);
  EXPECT_EQ(fonts.MissingFiles(),
            (std::vector<std::string>{"NotoColorEmoji.ttf", "NotoSans-Bold.ttf",
                                      "NotoSansArabic-Regular.ttf", "NotoSansHebrew-Bold.ttf",
                                      "NotoSansHebrew-Regular.ttf"}));
  for (const std::string& line : log().Lines())
    EXPECT_EQ(line.find("Font file not found"), std::string::npos) << line;

  // The bold face never came: the regular one draws it, and the missing file is said once.
  fonts.FileArrived("NotoSans-Bold.ttf");
  EXPECT_FALSE(fonts.Face("", true).IsStandIn());
  PreferredWidth("<b>Sips</b>", Sized(40));
  int warnings = 0;
  for (const std::string& line : log().Lines())
    if (line.find("Font file not found: " + later + "/NotoSans-Bold.ttf") != std::string::npos)
      ++warnings;
  EXPECT_EQ(warnings, 1);
}

TEST_F(TextLayoutTest, RegisteringAFamilyAgainWhileLabelsHoldLayoutsIsSafe) {
  // A family re-pointed at another file while a label and a copied layout still hold faces of
  // the old one: the held layouts keep their faces alive (ASan sees any use after free), the
  // shaping cache cannot hand back the old face's shapes, and the label lays out again.
  FontLibrary& fonts = FontLibrary::Current();
  fonts.RegisterFamily("Title", "NotoSans-Regular.ttf", "NotoSans-Regular.ttf");
  Node canvas("Canvas");
  canvas.SetSize({1000, 200});
  Text& label = canvas.AddComponent<Text>("Wheel of sips");
  label.SetFont("Title");
  const TextLayout held = label.Layout();
  ASSERT_FALSE(held.glyphs.empty());
  const FontFace* oldFace = held.glyphs[0].face;
  const uint64_t oldId = oldFace->Id();
  const float regularWidth = label.PreferredWidth();

  for (const char* file : {"NotoSans-Bold.ttf", "NotoSans-Regular.ttf", "NotoSans-Bold.ttf"}) {
    // Each round frees the library's faces of the family; the held layout's stay.
    fonts.RegisterFamily("Title", file, file);
    EXPECT_NE(fonts.Face("Title", false).Id(), oldId);
  }
  for (const LaidGlyph& g : held.glyphs) {
    ASSERT_EQ(g.face, oldFace);
    EXPECT_NE(g.face->GlyphIndex(U'W'), 0u);  // reads the old face's FreeType data
    EXPECT_GT(g.face->Ascender(), 0);
  }
  const TextLayout& relaid = label.Layout();
  ASSERT_FALSE(relaid.glyphs.empty());
  EXPECT_EQ(relaid.glyphs[0].face, &fonts.Face("Title", false)) << "the label took the new face";
  EXPECT_GT(label.PreferredWidth(), regularWidth) << "bold shapes, not cached regular ones";

  // The layout may even outlive the library and the context that made it.
  TextLayout survivor = label.Layout();
  Context::Uninstall();
  EXPECT_GT(survivor.glyphs[0].face->LineHeight(), 0);
  EXPECT_NE(survivor.glyphs[0].face->GlyphIndex(U'W'), 0u);
  InstallTestContext(dataDir());
}

}  // namespace
}  // namespace quillora::testing
