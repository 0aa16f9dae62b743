#pragma once
// The words that follow a number of sips in a challenge text or a game-over total, per
// language, and the soft wording of the penalty word. Pure text rules: the caller supplies the
// language name and the soft-mode flag (StringReplacer takes them from the running app).
//
// A number's form is chosen by the plural category the language gives it (one, few, many,
// other, as the Unicode CLDR defines them for whole numbers): Polish says "1 łyk", "22 łyki",
// "25 łyków"; Russian "21 глоток", "0 глотков"; Romanian "20 de ...". The rules of the 16
// languages of the localisation table are built in (a table, not a library: the web edition
// builds this code too, and a few lines of rules cost less than a Unicode library there); the
// test program checks them against ICU's CLDR data.
//
// A text names the forms of a word in braces, by category: "{sips} {one:łyk|few:łyki|many:łyków}".
// A category the text leaves out takes "other" (or, without it, the last form given). The
// older two-form markers ("strike(s)", "gorgée(s)", "ых(ую)", "a(-i/-ów)" ...) still work:
// their singular is the "one" form, their plural every other.

#include <string>
#include <string_view>

namespace quillora::PluralRules {

enum class Category { One, Few, Many, Other };

// The category of the whole number `n` in `language` (a name of the localisation table; a
// name containing "English" is English; an unknown one counts 1 as "one", the rest "other").
Category CategoryOf(long long n, std::string_view language);

// "one", "few", "many", "other".
std::string_view CategoryName(Category category);

// Resolves the plural forms and markers of `language` in `text` for the number `n`, then, for
// French and English with `soft` on, softens the penalty word.
std::string Apply(std::string_view text, long long n, std::string_view language, bool soft);

// The soft wording alone (English penalty word replaced by the milder one).
void SoftenInPlace(std::string& text);

// Whether `text` holds a well-formed forms marker ("{one:...|other:...}") at `at`, and its
// length in bytes when it does (0 when it does not).
size_t FormsMarkerLength(std::string_view text, size_t at);

}  // namespace quillora::PluralRules
