#pragma once
// Comparing text ignoring letter case. Two rules, chosen by name:
//  - EqualsIgnoringCase: names people type (players, custom challenges, languages). Unicode
//    simple case folding from utf8proc, code point by code point: "Ạnh" matches "ạnh",
//    "ǅ" matches "ǆ", "Σ" matches "ς" and "σ"; "ß" stays apart from "ss" and "e" from "é"
//    (a fold never changes the number of characters and never strips accents). Bytes that are
//    not UTF-8 match only the same bytes.
//  - EqualsIgnoringAsciiCase: protocol words that are ASCII by definition (HTTP header names,
//    URL schemes, host names, "true"/"false"); only A-Z and a-z are folded.

#include <string>
#include <string_view>

namespace quillora::text {

// The simple case fold of one code point (Unicode CaseFolding, statuses C and S); a code
// point whose only fold is a longer sequence keeps its simple lower-case form.
char32_t FoldCase(char32_t codePoint);
// The text with every code point folded; malformed bytes are kept as they are.
std::string FoldCase(std::string_view text);

bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace quillora::text
