#pragma once
// UTF-8 decoding and encoding, with one rule for bytes that are not UTF-8: every byte that does
// not start a well-formed sequence (a stray continuation byte, a cut-short, overlong or
// surrogate sequence, a value beyond U+10FFFF) is one bad unit of its own, one byte long. It
// decodes to U+FFFD, so any byte string lays out and counts without throwing, and is marked
// not valid, so comparisons can keep two different bad bytes apart. Nothing rewrites stored
// text: a name with a bad byte keeps that byte. Encoding writes U+FFFD for a value that is no
// code point (a surrogate, or beyond U+10FFFF).

#include <cstddef>
#include <string>
#include <string_view>

namespace quillora::text {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct DecodedChar {
  char32_t codePoint = kReplacementCharacter;  // U+FFFD for a bad byte
  size_t size = 1;                             // bytes used, at least 1
  bool valid = false;
};

// Decodes the character at byte `pos` (pos < text.size()).
DecodedChar DecodeAt(std::string_view text, size_t pos);
// Decodes the code point at `pos` and advances `pos` past it.
char32_t DecodeUtf8At(std::string_view text, size_t& pos);
std::u32string DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t codePoint);
std::string EncodeUtf8(std::u32string_view text);
// Number of characters; a bad byte counts as one.
size_t CountCodePoints(std::string_view text);
// Byte offset of the start of the character that ends at `end` (end > 0).
size_t StartOfCharBefore(std::string_view text, size_t end);

}  // namespace quillora::text
