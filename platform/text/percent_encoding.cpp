/*
 * Turns bytes into URL-ready text and back, working on single bytes, so a multi-byte UTF-8
 * character becomes several %XX groups.
 */
#include "platform/text/percent_encoding.h"

#include "platform/hex_digit.h"

namespace quillora::text {
namespace {
bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}
}  // namespace

std::string PercentEncode(std::string_view text, Slash slash) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Bytes from 0x80 up are negative where char is signed, and c >> 4 would then index before
    // kHex.
    const auto c = static_cast<unsigned char>(ch);
    if (Unreserved(c) || (c == '/' && slash == Slash::Keep)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::string PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        // The loop's own step skips the third byte; decoded text is not read again, so "%2541"
        // gives "%41".
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace quillora::text
