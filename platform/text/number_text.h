#pragma once
// Floating-point numbers to and from text, with std::from_chars / std::to_chars semantics: no
// locale, no leading spaces or '+', decimal only (digits, an optional fraction and exponent;
// "inf", "infinity" and "nan" in any case), the shortest text that reads back as the same
// float. The web edition's standard library (libc++ 13) has these only for integers; there the
// same grammar is checked here and the C library converts.

#include <string>
#include <string_view>
#include <system_error>

namespace quillora::text {

struct ParsedNumber {
  const char* end;  // one past the last character read; `first` when nothing was read
  std::errc error;  // std::errc() on success, invalid_argument, or result_out_of_range
};

// Reads the longest number at the start of [first, last), as std::from_chars does.
ParsedNumber ParseFloatPrefix(const char* first, const char* last, float& value);
ParsedNumber ParseFloatPrefix(const char* first, const char* last, double& value);

// The shortest decimal text that reads back as `value` (as std::to_chars(first, last, value)).
std::string ShortestText(float value);

namespace detail {
// What the functions above do where the standard library lacks the conversions; compiled
// everywhere, so the tests hold it against std::from_chars and std::to_chars.
ParsedNumber PortableParseFloatPrefix(const char* first, const char* last, float& value);
ParsedNumber PortableParseFloatPrefix(const char* first, const char* last, double& value);
std::string PortableShortestText(float value);
}  // namespace detail

}  // namespace quillora::text
