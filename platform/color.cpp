/*
 * Parses hex colour text into float channels, refusing the whole text on a bad length or digit.
 */
#include "platform/color.h"

#include "platform/hex_digit.h"

namespace quillora {

std::optional<Color> ColorFromHex(std::string_view text) {
  if (text.empty() || text[0] != '#') return std::nullopt;
  text.remove_prefix(1);
  int digits[8];
  if (text.size() != 3 && text.size() != 4 && text.size() != 6 && text.size() != 8)
    return std::nullopt;
  for (size_t i = 0; i < text.size(); ++i)
    if ((digits[i] = HexDigit(text[i])) < 0) return std::nullopt;
  // Alpha stays 1 when the text gives none.
  float channels[4] = {1, 1, 1, 1};
  if (text.size() <= 4) {
    // Times 17 doubles the digit: 8 gives 136 (0x88), so "#F80" equals "#FF8800".
    for (size_t i = 0; i < text.size(); ++i) channels[i] = float(digits[i] * 17) / 255.0f;
  } else {
    for (size_t i = 0; i < text.size() / 2; ++i)
      channels[i] = float(digits[2 * i] * 16 + digits[2 * i + 1]) / 255.0f;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace quillora
