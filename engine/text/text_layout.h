#pragma once
// Lays out a (rich) text in a rectangle: shaping, word wrapping, line metrics, alignment and
// automatic font sizing. The result holds every character's and glyph's position, so the
// renderer draws exactly what headless runs measured.

#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/rect.h"

namespace quillora::engine {

class FontFace;
class FontLibrary;

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };

struct TextSettings {
  std::string font;  // family; empty is the default family
  float fontSize = 36;
  // Automatic sizing: the largest size in [minSize, maxSize], on steps of sizeStep from
  // minSize, at which the text fits the rectangle.
  bool autoSize = false;
  float minSize = 18;
  float maxSize = 72;
  float sizeStep = 0.5f;
  bool bold = false;
  bool wrap = true;
  bool richText = true;
  HorizontalAlignment horizontal = HorizontalAlignment::Left;
  VerticalAlignment vertical = VerticalAlignment::Top;
  Color color{1, 1, 1, 1};
};

struct LaidGlyph {
  // Null for an inline picture. Kept alive by TextLayout::faces as long as the layout lives;
  // caches outside the layout key on face->Id(), never on the address.
  const FontFace* face = nullptr;
  uint32_t glyph = 0;
  int sprite = -1;
  glm::vec2 origin{0, 0};  // pen position on the baseline, in the rectangle's space (y up)
  float size = 0;
  Color color{1, 1, 1, 1};
  bool italic = false;
  int character = 0;  // index into TextLayout::characters
};

struct LaidCharacter {
  char32_t codepoint = 0;
  int sprite = -1;
  // Index among the visible characters (letters and pictures; not spaces or line breaks), or -1.
  int visibleIndex = -1;
  int line = 0;
  glm::vec2 origin{0, 0};  // pen position on the baseline
  float advance = 0;
  float size = 0;
  Color color{1, 1, 1, 1};
  // A <color> tag's colour; its alpha is multiplied by the label's.
  bool hasMarkupColor = false;
  Color markupColor{1, 1, 1, 1};
  int firstGlyph = 0, glyphCount = 0;
};

struct LaidLine {
  float baseline = 0;
  float ascent = 0, descent = 0;  // above and below the baseline, both >= 0
  float left = 0, width = 0;      // width without trailing spaces
  int firstCharacter = 0, characterCount = 0;
};

struct TextLayout {
  // The faces the glyphs draw with: the layout keeps them, so a font family registered again
  // while the layout is held cannot free them.
  std::vector<std::shared_ptr<const FontFace>> faces;
  float fontSize = 0;    // the base size used (the chosen one with automatic sizing)
  bool fits = true;      // inside the rectangle with no word cut
  glm::vec2 size{0, 0};  // widest line and total height
  std::vector<LaidLine> lines;
  std::vector<LaidCharacter> characters;
  std::vector<LaidGlyph> glyphs;
  int visibleCount = 0;
};

TextLayout LayoutText(FontLibrary& fonts, std::string_view text, const TextSettings& settings,
                      const Rect& area);
// Gives a laid-out text a new label colour without laying it out again.
void Recolor(TextLayout& layout, const Color& color);
// With the current context's font library.
TextLayout LayoutText(std::string_view text, const TextSettings& settings, const Rect& area);
// The width of the widest line at settings.fontSize with no wrapping.
float PreferredWidth(std::string_view text, const TextSettings& settings);

}  // namespace quillora::engine
