#include "engine/text/text_layout.h"

#include <algorithm>
#include <cmath>
#include <glm/vec3.hpp>

#include "engine/text/font_face.h"
#include "engine/text/font_library.h"
#include "engine/text/rich_text.h"

namespace quillora::engine {
namespace {

// Slack for rounding, used both when wrapping and in Fits, so that a text exactly as large as the
// rectangle is not turned away by a last-digit error.
constexpr float kEpsilon = 0.01f;
// A picture is as wide as its font size: at size 40 it moves the pen by 40.
constexpr float kSpriteAdvanceEm = 1.0f;

// A character measured in em, before any font size is chosen.
struct MeasuredChar {
  char32_t codepoint = 0;
  int sprite = -1;
  const FontFace* face = nullptr;
  TextStyle style;
  float advanceEm = 0;
  int firstGlyph = 0, glyphCount = 0;
  bool space = false, newline = false, breakAfter = false, visible = false;
  bool hidden = false;  // no font draws it: it takes no room and shows nothing
  bool rtl = false;     // shaped right to left (its glyphs are kept from the right)
};

struct Measured {
  std::vector<MeasuredChar> chars;
  std::vector<ShapedGlyph> glyphs;  // em; cluster holds the index into chars
  std::vector<FontRef> faces;       // every face the characters use, each once
};

bool IsSpace(char32_t c) {
  return c == ' ' || c == '\t' || c == 0x3000;
}
// Characters that belong to the emoji before them: the joiner of a sequence, the variation
// selectors, the skin tones, the keycap mark and the tag letters of a flag.
bool IsEmojiPart(char32_t c) {
  return c == 0x200D || c == 0xFE0F || c == 0xFE0E || c == 0x20E3 ||
         (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F);
}
bool IsZeroWidth(char32_t c) {
  return c == 0x200B || c == 0xFEFF || c == 0x200C || IsEmojiPart(c);
}

// The direction a character gives the text around it (the strong types of the bidirectional
// algorithm, for the scripts the fonts draw): Hebrew and Arabic letters run right to left,
// other letters and digits left to right, and spaces and punctuation take the direction of
// their neighbours.
enum class Strength { Left, Right, Neutral };
Strength StrengthOf(const MeasuredChar& c) {
  if (c.sprite >= 0) return Strength::Left;
  const char32_t u = c.codepoint;
  if ((u >= 0x0590 && u <= 0x08FF) || (u >= 0xFB1D && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF))
    return (u >= 0x0660 && u <= 0x0669) || (u >= 0x06F0 && u <= 0x06F9) ? Strength::Left
                                                                        : Strength::Right;
  if (u == 0x200F) return Strength::Right;
  if (u == 0x200E) return Strength::Left;
  if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
    return Strength::Left;
  if (u < 0xC0 || (u >= 0x2000 && u <= 0x2BFF) || (u >= 0x3000 && u <= 0x303F) ||
      (u >= 0xFE00 && u <= 0xFE6F) || (u >= 0x1F000 && u <= 0x1FAFF))
    return Strength::Neutral;
  return Strength::Left;
}

// The order the characters [first, first + count) stand in from the left: each run of the
// other direction than the text's (the direction of its first strong character) is turned
// round, and in a right-to-left text the whole line too, after its left-to-right runs were
// (the bidirectional algorithm's levels 0 to 2, which names and cards need; no embeddings).
std::vector<int> VisualOrder(const std::vector<MeasuredChar>& chars, int first, int count,
                             bool rtlText) {
  std::vector<int> levels(static_cast<size_t>(count));
  const int textLevel = rtlText ? 1 : 0;
  for (int k = 0; k < count; ++k) {
    const Strength s = StrengthOf(chars[first + k]);
    if (s == Strength::Right)
      levels[k] = 1;
    else if (s == Strength::Left)
      levels[k] = rtlText ? 2 : 0;
    else
      levels[k] = -1;
  }
  // Neutrals between two strong characters of one direction take it, others the text's.
  for (int k = 0; k < count;) {
    if (levels[k] >= 0) {
      ++k;
      continue;
    }
    int end = k;
    while (end < count && levels[end] < 0) ++end;
    const int before = k > 0 ? levels[k - 1] : textLevel;
    const int after = end < count ? levels[end] : textLevel;
    const int level = before == after ? before : textLevel;
    // Spaces at the end of the line stand at the text's level.
    for (int j = k; j < end; ++j) levels[j] = end == count ? textLevel : level;
    k = end;
  }
  std::vector<int> order(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) order[k] = first + k;
  for (int level = 2; level >= 1; --level) {
    for (int k = 0; k < count;) {
      if (levels[k] < level) {
        ++k;
        continue;
      }
      int end = k;
      while (end < count && levels[end] >= level) ++end;
      std::reverse(order.begin() + k, order.begin() + end);
      std::reverse(levels.begin() + k, levels.begin() + end);
      k = end;
    }
  }
  return order;
}

Measured Measure(FontLibrary& fonts, std::string_view text, const TextSettings& settings) {
  RichText rich = ParseRichText(text, settings.richText);
  Measured m;
  m.chars.reserve(rich.characters.size());
  const FontRef* previous = nullptr;  // the face of the character before
  for (size_t k = 0; k < rich.characters.size(); ++k) {
    const RichCharacter& rc = rich.characters[k];
    if (rc.sprite < 0 && rc.codepoint < 0x20 && rc.codepoint != '\n' && rc.codepoint != '\t')
      continue;  // other control characters draw nothing
    MeasuredChar c;
    c.codepoint = rc.codepoint;
    c.sprite = rc.sprite;
    c.style = rc.style;
    const std::string& family = rc.style.font == 0 ? settings.font : rich.fonts[rc.style.font];
    const bool bold = settings.bold || rc.style.bold;
    const FontRef* chosen = &fonts.FaceRef(family, bold);
    // A letter the label's family lacks comes from the default family or the emoji font; the
    // parts of an emoji sequence stay with their emoji (so they shape into one picture), and
    // take no room where no font would draw them (they stay characters, so a text input's
    // caret still counts them).
    bool hidden = false;
    if (rc.sprite < 0 && rc.codepoint >= 0x80 && !IsSpace(rc.codepoint)) {
      if (IsEmojiPart(rc.codepoint)) {
        const bool afterEmoji = previous && (*previous)->Name() == FontLibrary::kEmojiFamily;
        if (afterEmoji && (*previous)->GlyphIndex(rc.codepoint) != 0)
          chosen = previous;
        else
          hidden = rc.codepoint != 0x200D || (*chosen)->GlyphIndex(rc.codepoint) == 0;
      } else {
        const bool asEmoji = k + 1 < rich.characters.size() && rich.characters[k + 1].sprite < 0 &&
                             rich.characters[k + 1].codepoint == 0xFE0F;
        chosen = &fonts.FaceFor(*chosen, rc.codepoint, bold, asEmoji);
      }
    }
    const FontRef& face = *chosen;
    if (!hidden) previous = chosen;
    c.face = face.get();
    if (std::find(m.faces.begin(), m.faces.end(), face) == m.faces.end()) m.faces.push_back(face);
    c.newline = rc.sprite < 0 && rc.codepoint == '\n';
    c.space = rc.sprite < 0 && IsSpace(rc.codepoint);
    c.breakAfter = c.space || (rc.sprite < 0 && (rc.codepoint == '-' || rc.codepoint == 0x200B));
    c.visible = rc.sprite >= 0 || (!c.space && !c.newline && !IsZeroWidth(rc.codepoint));
    c.hidden = hidden;
    if (c.sprite >= 0) c.advanceEm = kSpriteAdvanceEm;
    m.chars.push_back(c);
  }
  // Shape runs of letters that share a face, split at spaces, so that each word is one cached
  // piece whatever text it appears in.
  std::u32string piece;
  size_t i = 0;
  while (i < m.chars.size()) {
    const MeasuredChar& first = m.chars[i];
    if (first.newline || first.sprite >= 0 || first.hidden) {
      ++i;
      continue;
    }
    size_t end = i;
    piece.clear();
    while (end < m.chars.size() && m.chars[end].face == first.face && !m.chars[end].newline &&
           m.chars[end].sprite < 0 && !m.chars[end].hidden && m.chars[end].space == first.space) {
      piece.push_back(m.chars[end].codepoint == '\t' ? U' ' : m.chars[end].codepoint);
      ++end;
    }
    const std::vector<ShapedGlyph>& shaped = fonts.Shape(*first.face, piece);
    // A piece shaped right to left gives its glyphs from its end; they are kept in character
    // order like every other piece's, and placed from the right again (Place).
    const bool rtl = shaped.size() > 1 && shaped.front().cluster > shaped.back().cluster;
    const size_t from = m.glyphs.size();
    for (const ShapedGlyph& g : shaped) {
      ShapedGlyph copy = g;
      copy.cluster = static_cast<uint32_t>(i) + g.cluster;
      m.glyphs.push_back(copy);
    }
    if (rtl) {
      std::reverse(m.glyphs.begin() + static_cast<std::ptrdiff_t>(from), m.glyphs.end());
      for (size_t k = i; k < end; ++k) m.chars[k].rtl = true;
    }
    i = end;
  }
  // Glyphs come in character order (left to right); give each character its range.
  size_t g = 0;
  for (size_t c = 0; c < m.chars.size(); ++c) {
    while (g < m.glyphs.size() && m.glyphs[g].cluster < c) ++g;
    m.chars[c].firstGlyph = static_cast<int>(g);
    size_t start = g;
    while (g < m.glyphs.size() && m.glyphs[g].cluster == c) {
      m.chars[c].advanceEm += m.glyphs[g].advance;
      ++g;
    }
    m.chars[c].glyphCount = static_cast<int>(g - start);
  }
  return m;
}

// A run of characters including its trailing spaces and line break, with lengths at the evaluated
// size rather than in em.
struct LineSpan {
  int first = 0, count = 0;
  float width = 0;
  float ascent = 0, descent = 0, gap = 0;
};

struct Evaluation {
  std::vector<LineSpan> lines;
  std::vector<float> advances;  // baseline to next baseline, one per line but the last
  float width = 0, height = 0;
  bool cut = false;  // a word had to be split, or one letter is wider than the line
};

float CharSize(const MeasuredChar& c, float base) {
  return c.style.SizeFor(base);
}

// Width is updated only at characters that are neither space nor break, so trailing spaces drop
// out while inner ones count. Three characters of 0.5 em at size 20, the last a space, move the
// pen to 30 but give width 20. metricsChar lends its metrics to a line without characters; -1
// means none.
void MeasureLine(const Measured& m, float base, LineSpan& line, int metricsChar) {
  line.width = 0;
  float pen = 0;
  for (int k = line.first; k < line.first + line.count; ++k) {
    const MeasuredChar& c = m.chars[k];
    float s = CharSize(c, base);
    pen += c.advanceEm * s;
    if (!c.space && !c.newline) line.width = pen;
  }
  auto take = [&](const MeasuredChar& c) {
    float s = CharSize(c, base);
    line.ascent = std::max(line.ascent, c.face->Ascender() * s);
    // Descender is negated to give a distance below the baseline. The fields start at 0, so max
    // also keeps them from going negative.
    line.descent = std::max(line.descent, -c.face->Descender() * s);
    line.gap = std::max(line.gap, c.face->LineGap() * s);
  };
  for (int k = line.first; k < line.first + line.count; ++k) take(m.chars[k]);
  if (line.count == 0 && metricsChar >= 0) take(m.chars[metricsChar]);
}

// Fills each line greedily. Without wrap, maxWidth is ignored and only line breaks in the text end
// a line.
Evaluation Evaluate(const Measured& m, float base, float maxWidth, bool wrap) {
  Evaluation e;
  const int n = static_cast<int>(m.chars.size());
  int lineStart = 0;
  while (lineStart < n) {
    float pen = 0;
    int lastBreak = -1;
    int end = -1;  // last character of this line
    for (int i = lineStart; i < n; ++i) {
      const MeasuredChar& c = m.chars[i];
      if (c.newline) {
        end = i;
        break;
      }
      pen += c.advanceEm * CharSize(c, base);
      // Spaces may run past the edge without forcing a wrap. The next letter is what overflows,
      // and the line then ends at those spaces.
      if (wrap && !c.space && pen > maxWidth + kEpsilon) {
        if (lastBreak >= lineStart) {
          end = lastBreak;
        } else if (i > lineStart) {
          // The line offers no break, so the word is split before the overflowing letter. The
          // check on i leaves at least one character here, so the outer loop moves forward.
          end = i - 1;
          e.cut = true;
        } else {
          end = i;  // one letter wider than the line: it stands alone
          e.cut = true;
        }
        break;
      }
      if (c.breakAfter) lastBreak = i;
    }
    // The scan ran out of text: the rest is the last line.
    if (end < 0) end = n - 1;
    // Spaces at a wrap stay at the end of the line they follow.
    if (!m.chars[end].newline)
      while (end + 1 < n && m.chars[end + 1].space) ++end;
    LineSpan line{lineStart, end - lineStart + 1};
    MeasureLine(m, base, line, -1);
    e.lines.push_back(line);
    lineStart = end + 1;
  }
  // A text that ends with a line break has an empty last line.
  if (n > 0 && m.chars[n - 1].newline) {
    LineSpan line{n, 0};
    MeasureLine(m, base, line, n - 1);
    e.lines.push_back(line);
  }
  for (size_t k = 0; k < e.lines.size(); ++k) {
    const LineSpan& line = e.lines[k];
    e.width = std::max(e.width, line.width);
    if (k + 1 == e.lines.size()) break;
    const LineSpan& next = e.lines[k + 1];
    const MeasuredChar& breakChar = m.chars[line.first + line.count - 1];
    // Descent 5, gap 2 and a next ascent of 18 give 25. A line-height on the line's last character
    // replaces that sum: 0.5 with a natural height of 1.2 em at size 20 gives 12.
    float advance = line.descent + line.gap + next.ascent;
    if (breakChar.style.lineHeight > 0)
      advance =
          breakChar.style.lineHeight * breakChar.face->LineHeight() * CharSize(breakChar, base);
    e.advances.push_back(advance);
  }
  if (!e.lines.empty()) {
    // The gap after the last line is not counted: ascent 18, one advance of 25 and descent 5 make
    // 48.
    e.height = e.lines.front().ascent + e.lines.back().descent;
    for (float a : e.advances) e.height += a;
  }
  return e;
}

Color CharacterColor(const LaidCharacter& c, const Color& label) {
  if (!c.hasMarkupColor) return label;
  return Color(glm::vec3(c.markupColor), c.markupColor.a * label.a);
}

// With wrapping the width needs no test, since apart from trailing spaces a line passes the edge
// only when cut is set.
bool Fits(const Evaluation& e, const Rect& area, bool wrap) {
  if (e.cut) return false;
  if (e.height > area.size.y + kEpsilon) return false;
  return wrap || e.width <= area.size.x + kEpsilon;
}

TextLayout Place(const Measured& m, const Evaluation& e, float base, const TextSettings& settings,
                 const Rect& area) {
  TextLayout out;
  out.faces = m.faces;
  out.fontSize = base;
  out.fits = Fits(e, area, settings.wrap);
  out.size = {e.width, e.height};
  float top = area.Max().y;
  if (settings.vertical == VerticalAlignment::Middle)
    top = area.Center().y + e.height * 0.5f;
  else if (settings.vertical == VerticalAlignment::Bottom)
    top = area.min.y + e.height;
  out.characters.reserve(m.chars.size());
  out.glyphs.reserve(m.glyphs.size());
  float baseline = top - (e.lines.empty() ? 0 : e.lines.front().ascent);
  // The text's direction: its first strong character's.
  bool rtlText = false;
  for (const MeasuredChar& c : m.chars) {
    const Strength s = StrengthOf(c);
    if (s == Strength::Neutral) continue;
    rtlText = s == Strength::Right;
    break;
  }
  for (size_t k = 0; k < e.lines.size(); ++k) {
    const LineSpan& span = e.lines[k];
    if (k > 0) baseline -= e.advances[k - 1];
    LaidLine line;
    line.baseline = baseline;
    line.ascent = span.ascent;
    line.descent = span.descent;
    line.width = span.width;
    line.left = area.min.x;
    if (settings.horizontal == HorizontalAlignment::Center)
      line.left = area.Center().x - span.width * 0.5f;
    else if (settings.horizontal == HorizontalAlignment::Right)
      line.left = area.Max().x - span.width;
    line.firstCharacter = static_cast<int>(out.characters.size());
    line.characterCount = span.count;
    // Where each character stands: in reading order for a line of one direction, runs of the
    // other turned round (characters stay in the order they are written).
    std::vector<float> left(static_cast<size_t>(span.count));
    {
      float x = line.left;
      for (int i : VisualOrder(m.chars, span.first, span.count, rtlText)) {
        left[static_cast<size_t>(i - span.first)] = x;
        x += m.chars[i].advanceEm * CharSize(m.chars[i], base);
      }
    }
    for (int i = span.first; i < span.first + span.count; ++i) {
      const MeasuredChar& c = m.chars[i];
      float s = CharSize(c, base);
      const float pen = left[static_cast<size_t>(i - span.first)];
      LaidCharacter lc;
      lc.codepoint = c.codepoint;
      lc.sprite = c.sprite;
      lc.line = static_cast<int>(k);
      lc.origin = {pen, baseline};
      lc.advance = c.advanceEm * s;
      lc.size = s;
      lc.hasMarkupColor = c.style.hasColor;
      lc.markupColor = c.style.color;
      lc.color = CharacterColor(lc, settings.color);
      if (c.visible) lc.visibleIndex = out.visibleCount++;
      lc.firstGlyph = static_cast<int>(out.glyphs.size());
      int characterIndex = static_cast<int>(out.characters.size());
      if (c.sprite >= 0) {
        LaidGlyph g;
        g.sprite = c.sprite;
        g.origin = lc.origin;
        g.size = s;
        g.color = Color(1, 1, 1, settings.color.a);
        g.character = characterIndex;
        out.glyphs.push_back(g);
      } else if (!c.newline && !c.space) {
        float glyphPen = pen;
        for (int n = 0; n < c.glyphCount; ++n) {
          const int gi = c.rtl ? c.firstGlyph + c.glyphCount - 1 - n : c.firstGlyph + n;
          const ShapedGlyph& sg = m.glyphs[gi];
          LaidGlyph g;
          g.face = c.face;
          g.glyph = sg.glyph;
          g.origin = {glyphPen + sg.offsetX * s, baseline + sg.offsetY * s};
          g.size = s;
          g.color = lc.color;
          g.italic = c.style.italic;
          g.character = characterIndex;
          out.glyphs.push_back(g);
          glyphPen += sg.advance * s;
        }
      }
      lc.glyphCount = static_cast<int>(out.glyphs.size()) - lc.firstGlyph;
      out.characters.push_back(lc);
    }
    out.lines.push_back(line);
  }
  return out;
}

}  // namespace

TextLayout LayoutText(FontLibrary& fonts, std::string_view text, const TextSettings& settings,
                      const Rect& area) {
  Measured m = Measure(fonts, text, settings);
  float maxWidth = area.size.x;
  if (!settings.autoSize) {
    float base = std::max(0.0f, settings.fontSize);
    return Place(m, Evaluate(m, base, maxWidth, settings.wrap), base, settings, area);
  }
  // Crossed limits collapse to one candidate: minSize 40 with maxSize 20 gives lo and hi of 20.
  float lo = std::max(0.0f, std::min(settings.minSize, settings.maxSize));
  float hi = std::max(lo, settings.maxSize);
  float step = settings.sizeStep > 0 ? settings.sizeStep : 0.5f;
  // Candidate k is lo + k * step, the last one capped at hi.
  int last = static_cast<int>(std::ceil((hi - lo) / step - 1e-4f));
  auto sizeAt = [&](int k) { return std::min(hi, lo + float(k) * step); };
  auto fitsAt = [&](int k) {
    return Fits(Evaluate(m, sizeAt(k), maxWidth, settings.wrap), area, settings.wrap);
  };
  // Stays 0 when even the smallest size does not fit; the layout then has fits set to false.
  int chosen = 0;
  if (fitsAt(last)) {
    chosen = last;
  } else if (fitsAt(0)) {
    // Invariant: lo fits, hi does not.
    int good = 0, bad = last;
    // Relies on every size below a fitting one fitting as well. With last at 108, seven
    // evaluations at most settle it.
    while (bad - good > 1) {
      int mid = (good + bad) / 2;
      (fitsAt(mid) ? good : bad) = mid;
    }
    chosen = good;
  }
  float base = sizeAt(chosen);
  return Place(m, Evaluate(m, base, maxWidth, settings.wrap), base, settings, area);
}

// Starts from the stored markup colour rather than the current one, so repeated calls do not
// compound the alpha.
void Recolor(TextLayout& layout, const Color& color) {
  for (LaidCharacter& c : layout.characters) {
    c.color = CharacterColor(c, color);
    for (int g = c.firstGlyph; g < c.firstGlyph + c.glyphCount; ++g)
      layout.glyphs[g].color = c.sprite >= 0 ? Color(1, 1, 1, color.a) : c.color;
  }
}

TextLayout LayoutText(std::string_view text, const TextSettings& settings, const Rect& area) {
  return LayoutText(FontLibrary::Current(), text, settings, area);
}

float PreferredWidth(std::string_view text, const TextSettings& settings) {
  Measured m = Measure(FontLibrary::Current(), text, settings);
  // With wrap off the 0 passed as maxWidth has no effect. Trailing spaces are not part of the
  // result.
  return Evaluate(m, settings.fontSize, 0, false).width;
}

}  // namespace quillora::engine
