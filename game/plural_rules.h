#pragma once
// The singular/plural endings that follow a number of sips in a challenge text, per language,
// and the soft wording of the penalty word. Pure text rules: the caller supplies the language
// name and the soft-mode flag (StringReplacer takes them from the running app).

#include <string>
#include <string_view>

namespace quillora::PluralRules {

// Resolves the plural markers of `language` in `text` for the number `n` (plural when n >= 2),
// then, for French and English with `soft` on, softens the penalty word. Languages without a
// rule come back unchanged.
std::string Apply(std::string_view text, int n, std::string_view language, bool soft);

// The soft wording alone (English penalty word replaced by the milder one).
void SoftenInPlace(std::string& text);

}  // namespace quillora::PluralRules
