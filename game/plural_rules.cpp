/*
 * Resolves number-dependent endings in a challenge text by plain replacement. Apply takes one of
 * three branches: French and English share "(s)" and are alone in getting the soft wording, Polish
 * picks among three endings, and other languages look up a row of kRules by exact name. A language
 * without a row keeps its text as it was.
 */
#include "game/plural_rules.h"

#include <array>

#include "platform/text/utf8_text.h"

namespace quillora::PluralRules {
namespace {

struct Marker {
  std::string_view text;
  std::string_view plural;
  std::string_view singular;
};

// One row per language; markers are replaced in the order listed.
struct LanguageRule {
  std::string_view language;
  std::array<Marker, 2> markers;
  // A one-marker row leaves the second Marker with an empty search text, and this count keeps
  // Apply from reaching it.
  int markerCount;
};

constexpr std::array<LanguageRule, 11> kRules{{
    {"Italian", {{{"a(e)", "e", "a"}}}, 1},
    {"Swedish", {{{"e(ar)", "ar", "e"}}}, 1},
    {"Danish", {{{"(fe)", "fe", ""}}}, 1},
    {"Dutch", {{{"(fen)", "fen", ""}}}, 1},
    {"Finnish", {{{"(a)", "a", ""}}}, 1},
    {"Norwegian", {{{"(e)", "er", ""}, {"(er)", "er", ""}}}, 2},
    {"Russian", {{{"ых(ую)", "ых", "ую"}}}, 1},
    {"Ukrainian", {{{"х(ий)", "х", "й"}}}, 1},
    {"Romanian", {{{"buline/ă negre/ă", "buline negre", "bulină negră"}}}, 1},
    {"Croatian", {{{"(a)", "a", ""}}}, 1},
    {"Greek", {{{"βαθμό/ύς ποινής", "βαθμούς ποινής", "βαθμό ποινής"}}}, 1},
}};

// Polish has three forms: 1, 2 to 4, 5 and more.
std::string_view PolishEnding(int n) {
  if (n >= 5) return "ów";
  if (n >= 2) return "i";
  return "a";
}

}  // namespace

void SoftenInPlace(std::string& text) {
  // Longer phrases first, so the article in front of the word is fixed along with it.
  text::ReplaceAllInPlace(text, "an ultimate strike", "a stinker");
  text::ReplaceAllInPlace(text, "the ultimate strike", "a stinker");
  text::ReplaceAllInPlace(text, "or ultimate strike", "or a stinker");
  text::ReplaceAllInPlace(text, ", ultimate strike", ", a stinker");
  text::ReplaceAllInPlace(text, "Ultimate strike", "A stinker");
  // Has to come last: run first, it would turn "an ultimate strike" into "an ultimate stinker",
  // which none of the phrases above match.
  text::ReplaceAllInPlace(text, "strike", "stinker");
}

std::string Apply(std::string_view text, int n, std::string_view language, bool soft) {
  std::string out(text);
  const bool plural = n >= 2;
  if (language == "French" || text::Contains(language, "English")) {
    text::ReplaceAllInPlace(out, "(s)", plural ? "s" : "");
    // Runs on resolved markers: for n = 3, "strike(s)" is first "strikes" and then "stinkers".
    if (soft) SoftenInPlace(out);
    return out;
  }
  if (language == "Polish") {
    // The marker may be spelled with or without a hyphen before "ów"; for n = 3 both become "i".
    text::ReplaceAllInPlace(out, "a(-i/-ów)", PolishEnding(n));
    text::ReplaceAllInPlace(out, "a(-i/ów)", PolishEnding(n));
    return out;
  }
  for (const LanguageRule& rule : kRules) {
    if (rule.language != language) continue;
    for (int k = 0; k < rule.markerCount; ++k) {
      const Marker& m = rule.markers[static_cast<size_t>(k)];
      text::ReplaceAllInPlace(out, m.text, plural ? m.plural : m.singular);
    }
    break;
  }
  return out;
}

}  // namespace quillora::PluralRules
