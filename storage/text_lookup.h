#pragma once
// The app's one access to the localisation table: a term's text in the current language or in
// a named one. A missing term answers the empty text and logs why.

#include <string>
#include <string_view>

namespace quillora::TextLookup {

// The text of `key` in the current language; empty (and a "not found" log line naming the
// key) when the term is missing or its text is empty.
std::string GetText(std::string_view key);

// The text of `key` in the enabled language named `language`, whatever the current one.
std::string GetTextByLanguage(std::string_view key, std::string_view language);

}  // namespace quillora::TextLookup
