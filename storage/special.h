#pragma once
// Special: small shared helpers. Here the data-folder path and the colour-text conversions
// (hexadecimal colour texts without "#", "RRGGBB" or "RRGGBBAA"). A namespace, so the features
// that own further helpers of Special add them beside their own code.

#include <optional>
#include <string>
#include <string_view>

#include "platform/color.h"

namespace quillora::Special {

// The data folder + "/" + folderName + "/"; the folder is created when missing.
std::string FolderPath(std::string_view folderName);

// Red, green and blue from characters 1-6 as hexadecimal pairs, alpha from characters 7-8 when
// the text has at least 8 characters, else 1. Nullopt for a text shorter than six characters
// or a pair that is not hexadecimal.
std::optional<Color> GetColorFromString(std::string_view hexString);

// Each channel x 255 rounded to the nearest integer, halves to even, as two upper-case digits;
// the alpha pair only when `useAlpha`. Channels outside 0..1 are clamped into it.
std::string GetStringFromColor(float r, float g, float b, float a, bool useAlpha);
std::string GetStringFromColor(const Color& color, bool useAlpha);

// One channel: base-16 text to its value (nullopt when it is not hexadecimal or too long).
std::optional<int> HexToDec(std::string_view hex);
// A value as at least two upper-case hexadecimal digits ("X2").
std::string DecToHex(int value);
std::optional<float> HexToFloatNormalized(std::string_view hex);
// value x 255, rounded halves to even and clamped to 0..255, as "X2".
std::string FloatNormalizedToHex(float value);

}  // namespace quillora::Special
