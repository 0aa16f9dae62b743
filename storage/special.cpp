/*
 * Builds folder paths under the data folder and converts colours to and from hexadecimal text.
 * Reading takes each pair of digits through HexToDec to a channel from 0 to 1; writing clamps,
 * scales and rounds each channel before DecToHex prints it. An invalid digit travels up as
 * nullopt, so one bad pair rejects the whole colour.
 */
#include "storage/special.h"

#include <cmath>
#include <cstdio>

#include "platform/context.h"
#include "platform/hex_digit.h"

namespace quillora::Special {
namespace {

// Rounds to the nearest integer, halves to the even neighbour, whatever the FPU mode says.
int RoundHalfToEven(float v) {
  const float low = std::floor(v);
  const float diff = v - low;
  int result = static_cast<int>(low);
  // 127.5 has the odd floor 127 and goes up to 128, while 126.5 stays at the even 126.
  if (diff > 0.5f || (diff == 0.5f && result % 2 != 0)) ++result;
  return result;
}

}  // namespace

std::string FolderPath(std::string_view folderName) {
  FileSystem& files = Context::Current().Files();
  std::string path = files.DataFolder() + "/" + std::string(folderName) + "/";
  if (!files.FolderExists(path)) files.CreateFolder(path);
  return path;
}

std::optional<int> HexToDec(std::string_view hex) {
  // Eight digits at most: the value must fit 32 bits (as two's complement beyond 7FFFFFFF).
  if (hex.empty() || hex.size() > 8) return std::nullopt;
  // Unsigned arithmetic lets eight digits fill the value without signed overflow: "FFFFFFFF" comes
  // out as -1.
  uint32_t value = 0;
  for (char c : hex) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return static_cast<int>(value);
}

std::string DecToHex(int value) {
  char text[16];
  // The width pads but does not cut: 10 gives "0A" and -1 gives "FFFFFFFF".
  std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(value));
  return text;
}

std::optional<float> HexToFloatNormalized(std::string_view hex) {
  std::optional<int> value = HexToDec(hex);
  if (!value) return std::nullopt;
  return static_cast<float>(*value) / 255.0f;
}

std::string FloatNormalizedToHex(float value) {
  if (std::isnan(value)) value = 0;
  // Clamping first keeps the result within two digits: 0.5 scales to 127.5, rounds to 128 and
  // prints as "80".
  const float scaled = std::fmin(std::fmax(value, 0.0f), 1.0f) * 255.0f;
  return DecToHex(RoundHalfToEven(scaled));
}

std::optional<Color> GetColorFromString(std::string_view hexString) {
  if (hexString.size() < 6) return std::nullopt;
  auto channel = [&](size_t at) { return HexToFloatNormalized(hexString.substr(at, 2)); };
  std::optional<float> r = channel(0), g = channel(2), b = channel(4);
  // With seven characters the last one is ignored and alpha is 1.
  std::optional<float> a = hexString.size() >= 8 ? channel(6) : std::optional<float>(1.0f);
  if (!r || !g || !b || !a) return std::nullopt;
  return Color{*r, *g, *b, *a};
}

std::string GetStringFromColor(float r, float g, float b, float a, bool useAlpha) {
  std::string text = FloatNormalizedToHex(r) + FloatNormalizedToHex(g) + FloatNormalizedToHex(b);
  if (useAlpha) text += FloatNormalizedToHex(a);
  return text;
}

std::string GetStringFromColor(const Color& color, bool useAlpha) {
  return GetStringFromColor(color.r, color.g, color.b, color.a, useAlpha);
}

}  // namespace quillora::Special
