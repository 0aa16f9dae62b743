#pragma once
// Paints a pack icon: a rounded tile in the pack colour with a white geometric emblem and a
// shadow in the pack's main colour. Emblems are drawn from simple shapes (polygons, discs,
// rings, strokes), 4x4 supersampled for smooth edges.

#include <cstdint>
#include <string>
#include <vector>

namespace quillora::contenttools {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

// Parses six hexadecimal digits ("5C8D28"); false when the text is not exactly that.
bool ParseHexColor(const std::string& text, Rgb& out);

struct IconStyle {
  std::string emblem;  // one of EmblemNames()
  Rgb background;      // the pack colour
  Rgb shadow;          // the pack's main colour
};

const std::vector<std::string>& EmblemNames();

// RGBA pixels, `size` x `size`, rows top to bottom; empty when the emblem is unknown.
std::vector<uint8_t> PaintIcon(const IconStyle& style, int size);

}  // namespace quillora::contenttools
