#pragma once
// Rich-text markup as the app's texts carry it: <b>, <i>, <color=#7CB342>, <size=77%>,
// <line-height=50%>, <font="Name">, <sprite=12>, <br> and their closing tags, and <lt> for a
// '<' that starts no tag (what EscapeRichText puts in a text taken as typed). Parsing turns a
// marked-up UTF-8 text into characters with their style; a tag that is not understood (or
// not closed with '>') stays in the text as typed, and a closing tag with nothing open is
// dropped.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"

namespace quillora::engine {

struct TextStyle {
  uint16_t font = 0;  // index into RichText::fonts; 0 is the label's own font
  bool bold = false;
  bool italic = false;
  bool hasColor = false;
  Color color{1, 1, 1, 1};
  // The character's size: absolute when sizeAbsolute > 0, else base * sizeScale + sizeAdd.
  float sizeScale = 1;
  float sizeAdd = 0;
  float sizeAbsolute = 0;
  // Line advance after a break at this character, as a fraction of the natural line height;
  // 0 keeps the natural advance.
  float lineHeight = 0;

  float SizeFor(float baseSize) const {
    float size = sizeAbsolute > 0 ? sizeAbsolute : baseSize * sizeScale + sizeAdd;
    return size > 0 ? size : 0;
  }
};

struct RichCharacter {
  char32_t codepoint = 0;
  int sprite = -1;  // >= 0: an inline picture instead of a letter
  TextStyle style;
};

struct RichText {
  std::vector<RichCharacter> characters;
  std::vector<std::string> fonts{""};  // font names named by <font> tags; [0] is the default
};

// With `tags` false the text is taken literally.
RichText ParseRichText(std::string_view text, bool tags = true);
// `text` as markup that shows it exactly as it is: every '<' becomes <lt>.
std::string EscapeRichText(std::string_view text);
// The text without its markup (pictures dropped).
std::string StripRichText(std::string_view text);

}  // namespace quillora::engine
