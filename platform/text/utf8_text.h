#pragma once
// Small UTF-8 text helpers for the challenge text rules: ordinal replace and split, and
// trimming Unicode white space (see utf8.h for decoding and counting, case_fold.h for
// comparisons ignoring case). Challenge texts arrive in every
// shipped language (Cyrillic, Greek, Polish ...), so lengths are never measured in bytes.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillora::text {

// Replaces every occurrence of `from` (ordinal, case-sensitive), scanning left to right and
// never re-reading replaced text. An empty `from` changes nothing.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
void ReplaceAllInPlace(std::string& text, std::string_view from, std::string_view to);

bool Contains(std::string_view text, std::string_view part);

// Splits at every occurrence of `key`; empty pieces are kept, so n occurrences give n + 1
// pieces. An empty key gives the whole text as one piece.
std::vector<std::string_view> Split(std::string_view text, std::string_view key);

// True for the code points the app treats as white space (ASCII controls 9-13, space, NEL,
// no-break space, the Unicode space separators and line/paragraph separators).
bool IsWhiteSpace(char32_t codePoint);

std::string_view TrimEnd(std::string_view text);
std::string_view TrimStart(std::string_view text);
std::string_view Trim(std::string_view text);

}  // namespace quillora::text
