#pragma once
// Percent-encoding of text put into a URL (RFC 3986): the unreserved characters
// A-Z a-z 0-9 - . _ ~ stay, every other byte becomes %XX (upper-case hex digits), so text
// from content or settings can never add a segment, a query or a fragment. Whether "/" stays
// is the caller's choice, by name:
//   Slash::Encode  one segment or value: a language name, an icon name, an environment
//   Slash::Keep    a path of several segments: a folder put into a file:// URL

#include <string>
#include <string_view>

namespace quillora::text {

enum class Slash { Encode, Keep };

std::string PercentEncode(std::string_view text, Slash slash);

// Decodes every %XX; a "%" not followed by two hex digits stays as it is.
std::string PercentDecode(std::string_view text);

}  // namespace quillora::text
