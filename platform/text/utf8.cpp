/*
 * Converts between UTF-8 bytes and code points. DecodeAt does all the checking; the other readers
 * step through the text by the size it returns, which is at least 1, so their loops end on any
 * input. A bad byte that is decoded and encoded again comes out as the three bytes of U+FFFD.
 */
#include "platform/text/utf8.h"

namespace quillora::text {
namespace {
bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// Length of the sequence a lead byte announces, or 0 for a byte that cannot start one.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 could only start overlong forms of values below 0x80.
  if ((lead & 0xE0) == 0xC0 && lead >= 0xC2) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  // 0xF5 to 0xF7 would start values above U+10FFFF.
  if ((lead & 0xF8) == 0xF0 && lead <= 0xF4) return 4;
  return 0;
}
}  // namespace

DecodedChar DecodeAt(std::string_view text, size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  const size_t need = SequenceLength(lead);
  if (need == 1) return {lead, 1, true};
  const DecodedChar bad;
  if (need == 0 || pos + need > text.size()) return bad;
  // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. For C3
  // A9 that is 3, and (3 << 6) | 0x29 gives 0xE9, "é".
  char32_t cp = lead & (0x7F >> need);
  for (size_t k = 1; k < need; ++k) {
    const auto c = static_cast<unsigned char>(text[pos + k]);
    if (!IsContinuation(c)) return bad;
    cp = (cp << 6) | (c & 0x3F);
  }
  // Only the shortest form of a code point is well-formed: an overlong "A" or "/" must not
  // pass for the character.
  static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kShortest[need] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return bad;
  return {cp, need, true};
}

char32_t DecodeUtf8At(std::string_view text, size_t& pos) {
  const DecodedChar d = DecodeAt(text, pos);
  pos += d.size;
  return d.codePoint;
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) out.push_back(DecodeUtf8At(text, pos));
  return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementCharacter;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text) AppendUtf8(out, cp);
  return out;
}

size_t CountCodePoints(std::string_view text) {
  size_t count = 0;
  for (size_t pos = 0; pos < text.size(); ++count) pos += DecodeAt(text, pos).size;
  return count;
}

// Steps back over continuation bytes to a possible lead, then decodes forward to check that the
// character really ends at `end`. In "aé" with end 3 it tries 2, then 1, and returns 1. In "a"
// followed by a stray A9, with end 2, the decode at 0 stops at 1, so the stray byte stands alone
// and 1 is returned. An `end` of 0 would wrap around.
size_t StartOfCharBefore(std::string_view text, size_t end) {
  // A well-formed character is at most 4 bytes; anything else ends in a one-byte bad unit.
  for (size_t start = end - 1;; --start) {
    if (!IsContinuation(static_cast<unsigned char>(text[start])) || start == 0 ||
        end - start == 4) {
      const DecodedChar d = DecodeAt(text, start);
      return start + d.size == end ? start : end - 1;
    }
  }
}

}  // namespace quillora::text
