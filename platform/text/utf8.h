#pragma once
// UTF-8 decoding and encoding for the text layout and the text input. Malformed sequences
// decode to U+FFFD one byte at a time, so any byte string lays out without throwing.

#include <string>
#include <string_view>

namespace quillora::engine {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point at `pos` and advances `pos` past it.
char32_t DecodeUtf8At(std::string_view text, size_t& pos);
std::u32string DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t codepoint);
std::string EncodeUtf8(std::u32string_view text);
size_t CountCodePoints(std::string_view text);

}  // namespace quillora::engine
