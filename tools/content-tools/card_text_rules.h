#pragma once
// The writing rules of one challenge text, as the game fills it in and as the house style asks:
// - the only placeholders are {Player1}, {Player2}, {sips} and {AtoZ}, beside the forms markers
//   of the plural rules ("{one:łyk|few:łyki|many:łyków}", game/plural_rules.h), which name a form
//   for every category the language gives a count (or an "other"); the only markup is
//   <sprite=N> with N from 0 to 59 (the card strips exactly those before finding the last
//   sentence);
// - "{sips}" is followed by the language's plural marker where the language has one ("(s)" in
//   English and French: "{sips} strike(s)") or a forms marker, and "(s)" appears nowhere else
//   (without {sips} it is shown as typed);
// - no plural pronoun refers back to the sips ("take them yourself" reads wrong at 1);
// - in English the penalty word "strike" is a whole lower-case word and "ultimate strike" only
//   comes in the phrases soft mode rewrites, and the spelling is British;
// - in French a non-breaking space stands before ? ! : ; and inside « ».
// - a {AtoZ} task works for every letter the game draws: a word containing the letter, never
//   one starting with it.

#include <string>
#include <vector>

namespace quillora::contenttools {

// Every rule the text breaks, one readable line each; empty when it is well-formed.
// `languageName` is the language's name in the localisation table ("English", "French",
// "Russian", ...): it decides the plural marker, as the game resolves it.
std::vector<std::string> TextProblems(const std::string& text, const std::string& languageName);

// The plural markers the game resolves after "{sips}" in `languageName`; empty when the language
// has none.
std::vector<std::string> PluralMarkers(const std::string& languageName);

// The house rules of a card, read on its English text (every card has one, and the other
// languages say the same): nobody takes sips whatever happens; a rule that lasts caps the
// strikes its slips cost; a no never makes anyone else take sips; a card works for every
// group size it can be dealt to (`playersMin` and up; an "intimate" card to two alone, and a
// card with touch in it must be one); no prop is assumed that a group may not have.
std::vector<std::string> HouseRuleProblems(const std::string& englishText, int playersMin,
                                           const std::string& tags);

// Words that mark a drink in `language` (English, French, Russian, Polish, Greek; none in
// another): a family-clean (soft) card uses none of them.
std::vector<std::string> DrinkWordsIn(const std::string& text,
                                      const std::string& language = "English");

// The word pairs of a text's task, hashed and sorted: the text without names, numbers, letter
// case and its closing penalty. Computed once per text, compared with every other.
struct TextFingerprint {
  std::vector<size_t> pairs;
};
TextFingerprint Fingerprint(const std::string& text);

// How alike two texts of one language read, from 0 (nothing shared) to 1 (the same words in the
// same order).
double Similarity(const TextFingerprint& a, const TextFingerprint& b);
double TextSimilarity(const std::string& a, const std::string& b);

// Two cards at or above this similarity are near-duplicates.
inline constexpr double kNearDuplicate = 0.6;

}  // namespace quillora::contenttools
