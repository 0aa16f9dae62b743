// The colour-text conversions over any text (colour texts come from the catalogue and the
// remote configuration), the catalogue's colour codes, and any float. A colour text that
// reads is written back as the same digits, in upper case.

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "content/content_loader.h"
#include "fuzz/support/fuzz_support.h"
#include "storage/special.h"

namespace {
using namespace quillora;

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool IsHexPair(std::string_view text) {
  return text.size() == 2 && std::isxdigit(static_cast<unsigned char>(text[0])) &&
         std::isxdigit(static_cast<unsigned char>(text[1]));
}

void CheckColorText(std::string_view text) {
  const auto color = Special::GetColorFromString(text);
  if (!color) return;
  for (float channel : {color->r, color->g, color->b, color->a})
    FUZZ_CHECK(channel >= 0 && channel <= 1, std::string(text));
  const bool withAlpha = text.size() >= 8;
  const std::string back = Special::GetStringFromColor(*color, withAlpha);
  FUZZ_CHECK(back == Upper(text.substr(0, withAlpha ? 8 : 6)), std::string(text) + " -> " + back);
}

// The catalogue's HTML colour codes ("#" and 3, 4, 6 or 8 digits) agree with the colour texts.
void CheckHtmlColor(std::string_view code) {
  const auto color = ContentLoader::ParseHtmlColor(code);
  if (!color) return;
  for (float channel : {color->r, color->g, color->b, color->a})
    FUZZ_CHECK(channel >= 0 && channel <= 1, std::string(code));
  if (code.size() == 7 || code.size() == 9) {
    const auto same = Special::GetColorFromString(code.substr(1));
    FUZZ_CHECK(same && *same == *color, std::string(code));
  }
}

void CheckChannel(std::string_view hex) {
  const auto value = Special::HexToDec(hex);
  if (!value) return;
  // Back to the same digits, without leading zeros beyond two.
  std::string digits = Upper(hex);
  while (digits.size() > 2 && digits.front() == '0') digits.erase(digits.begin());
  if (digits.size() < 2) digits.insert(digits.begin(), '0');
  FUZZ_CHECK(Special::DecToHex(*value) == digits, std::string(hex));
}

void CheckFloat(float value) {
  const std::string hex = Special::FloatNormalizedToHex(value);
  FUZZ_CHECK(IsHexPair(hex), hex);
  const auto back = Special::HexToFloatNormalized(hex);
  FUZZ_CHECK(back.has_value(), hex);
  // The nearest of the 256 steps: never more than half a step away from the clamped value.
  if (!std::isnan(value)) {
    const float clamped = std::fmin(std::fmax(value, 0.0f), 1.0f);
    FUZZ_CHECK(std::fabs(*back - clamped) <= 0.5f / 255.0f + 1e-6f, hex);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::AsText(data, size);
  CheckColorText(input);
  CheckChannel(input);
  CheckHtmlColor(input);
  for (size_t at = 0; at + sizeof(float) <= size; at += sizeof(float)) {
    float value = 0;
    std::memcpy(&value, data + at, sizeof value);
    CheckFloat(value);
  }
  return 0;
}
