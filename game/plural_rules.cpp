/*
 * Fits the words of a text to a number. Apply is the way in: CategoryOf turns the number and
 * language into a plural category, ApplyFormsMarkers resolves the markers in braces with it, and
 * then the older markers of that language are replaced. FormsMarkerLength decides what counts as a
 * marker in braces, and ChooseForm relies on that check. The tables are constant and no state is
 * kept between calls.
 */
#include "game/plural_rules.h"

#include <array>

#include "platform/text/utf8_text.h"

namespace quillora::PluralRules {
namespace {

// The CLDR rule families of the table's languages, for whole numbers.
enum class Family {
  OneOther,      // English, German, Dutch, the Nordic languages, Greek: 1 / the rest
  OneManyOther,  // Italian, Spanish: 1 / whole millions / the rest
  French,        // 0 and 1 / whole millions / the rest
  Slavic,        // Russian, Ukrainian: 1, 21, 31 / 2-4, 22-24 / 0, 5-20, 25-30 ...
  Polish,        // 1 / 2-4, 22-24 / 0, 5-21, 25-31 ...
  Croatian,      // 1, 21 / 2-4, 22-24 / the rest
  Romanian,      // 1 / 0, 2-19, 101-119 ... / 20-100, 120-200 ... (with "de")
};

struct LanguageFamily {
  std::string_view language;
  Family family;
};

// Names are matched exactly. A language with no row here falls back to OneOther.
constexpr std::array<LanguageFamily, 15> kFamilies{{
    {"French", Family::French},
    {"Italian", Family::OneManyOther},
    {"Swedish", Family::OneOther},
    {"Danish", Family::OneOther},
    {"Dutch", Family::OneOther},
    {"Finnish", Family::OneOther},
    {"Norwegian", Family::OneOther},
    {"Polish", Family::Polish},
    {"Russian", Family::Slavic},
    {"Ukrainian", Family::Slavic},
    {"Romanian", Family::Romanian},
    {"Croatian", Family::Croatian},
    {"Greek", Family::OneOther},
    {"German", Family::OneOther},
    {"Spanish", Family::OneManyOther},
}};

Family FamilyOf(std::string_view language) {
  for (const LanguageFamily& f : kFamilies)
    if (f.language == language) return f.family;
  return Family::OneOther;  // English, and any language the table does not have
}

// Zero is shut out because 0 % 1000000 is also 0. So 2000000 is whole millions, but 0 and 1500000
// are not.
bool WholeMillions(long long i) {
  return i != 0 && i % 1000000 == 0;
}

// A two-form marker of the older content format: its singular is the "one" form.
struct Marker {
  std::string_view text;
  std::string_view plural;
  std::string_view singular;
};

// `markerCount` tells how many slots of `markers` are filled. The slots after them hold empty
// texts and must not be searched for.
struct LanguageMarkers {
  std::string_view language;
  std::array<Marker, 2> markers;
  int markerCount;
};

// A marker's text takes in the letters that change, not just the brackets: Swedish "e(ar)" becomes
// "e" or "ar". French, English and Polish are handled in Apply before this table is read.
constexpr std::array<LanguageMarkers, 11> kMarkers{{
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

// The older Polish marker names its three endings: 1, the "few" numbers, the rest.
std::string_view PolishEnding(Category c) {
  switch (c) {
    case Category::One:
      return "a";
    case Category::Few:
      return "i";
    default:
      return "ów";
  }
}

// An index here is cast to Category and back, so the order must match the enum's. A label outside
// this list keeps the whole marker from being recognised.
constexpr std::array<std::string_view, 4> kCategoryNames{"one", "few", "many", "other"};

// The category named at the start of `part` ("few:" -> Few), with the length of its name and
// colon; 0 when `part` starts with none.
size_t CategoryPrefix(std::string_view part, Category& category) {
  for (size_t k = 0; k < kCategoryNames.size(); ++k) {
    const std::string_view name = kCategoryNames[k];
    // The size must be greater than the name's, not equal, so that reading the colon's place stays
    // in range.
    if (part.size() > name.size() && part.compare(0, name.size(), name) == 0 &&
        part[name.size()] == ':') {
      category = static_cast<Category>(k);
      return name.size() + 1;
    }
  }
  return 0;
}

// The form of a marker "{one:a|few:b|other:c}" (given whole, braces included) for `wanted`.
std::string_view ChooseForm(std::string_view marker, Category wanted) {
  std::string_view body = marker.substr(1, marker.size() - 2);
  std::string_view other;
  std::string_view last;
  bool haveOther = false;
  while (true) {
    const size_t bar = body.find('|');
    // In the last part `bar` is npos, and substr then takes all that is left.
    const std::string_view part = body.substr(0, bar);
    Category c = Category::Other;
    const size_t prefix = CategoryPrefix(part, c);
    const std::string_view form = part.substr(prefix);
    if (c == wanted) return form;
    if (c == Category::Other) {
      other = form;
      haveOther = true;
    }
    last = form;
    if (bar == std::string_view::npos) break;
    body.remove_prefix(bar + 1);
  }
  return haveOther ? other : last;
}

void ApplyFormsMarkers(std::string& text, Category category) {
  if (text.find('{') == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const size_t length = text[at] == '{' ? FormsMarkerLength(text, at) : 0;
    if (length == 0) {
      // A brace that opens no valid marker, as in "{name}", is copied like any other character.
      out += text[at++];
      continue;
    }
    // The chosen form is a view into `text`, so the result grows in `out` and replaces `text` only
    // at the end. Forms already written are not scanned again.
    out += ChooseForm(std::string_view(text).substr(at, length), category);
    at += length;
  }
  text = std::move(out);
}

}  // namespace

Category CategoryOf(long long n, std::string_view language) {
  // The sign is dropped in unsigned arithmetic, because negating the lowest long long would
  // overflow. -1 counts as 1.
  const unsigned long long i =
      n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  const unsigned long long d10 = i % 10;
  const unsigned long long d100 = i % 100;
  // Looks at the last two digits, so 22 and 102 pass while 12 and 112 do not.
  const bool fewEnding = d10 >= 2 && d10 <= 4 && !(d100 >= 12 && d100 <= 14);
  switch (FamilyOf(text::Contains(language, "English") ? "English" : language)) {
    case Family::OneOther:
      return i == 1 ? Category::One : Category::Other;
    case Family::OneManyOther:
      if (i == 1) return Category::One;
      return WholeMillions(static_cast<long long>(i)) ? Category::Many : Category::Other;
    case Family::French:
      if (i <= 1) return Category::One;
      return WholeMillions(static_cast<long long>(i)) ? Category::Many : Category::Other;
    case Family::Slavic:
      // 21 and 101 are One; 11 and 111 are not, and end up as Many.
      if (d10 == 1 && d100 != 11) return Category::One;
      return fewEnding ? Category::Few : Category::Many;
    case Family::Polish:
      // Only 1 itself is One in Polish, so 21 goes on to Many, unlike in Russian.
      if (i == 1) return Category::One;
      return fewEnding ? Category::Few : Category::Many;
    case Family::Croatian:
      if (d10 == 1 && d100 != 11) return Category::One;
      return fewEnding ? Category::Few : Category::Other;
    case Family::Romanian:
      if (i == 1) return Category::One;
      // 101 leaves 1 and 119 leaves 19, so both are Few; 20, 100 and 120 are Other.
      return i == 0 || (d100 >= 1 && d100 <= 19) ? Category::Few : Category::Other;
  }
  return Category::Other;
}

std::string_view CategoryName(Category category) {
  return kCategoryNames[static_cast<size_t>(category)];
}

// Gives the marker's length with both braces, 15 for "{one:a|other:b}", or 0 when there is no
// valid marker at `at`. Each part needs a label, though its form may be empty; a nested or
// unclosed brace rejects the whole.
size_t FormsMarkerLength(std::string_view text, size_t at) {
  if (at >= text.size() || text[at] != '{') return 0;
  size_t pos = at + 1;
  while (true) {
    Category c = Category::Other;
    // `pos` can equal the text's size here, where substr still gives an empty view, which has no
    // label.
    const size_t prefix = CategoryPrefix(text.substr(pos), c);
    if (prefix == 0) return 0;
    pos += prefix;
    while (pos < text.size() && text[pos] != '|' && text[pos] != '}' && text[pos] != '{') ++pos;
    if (pos >= text.size() || text[pos] == '{') return 0;
    if (text[pos] == '}') return pos + 1 - at;
    ++pos;  // past '|'
  }
}

void SoftenInPlace(std::string& text) {
  // Longer phrases first, so the article in front of the word is fixed along with it.
  text::ReplaceAllInPlace(text, "an ultimate strike", "a stinker");
  text::ReplaceAllInPlace(text, "the ultimate strike", "a stinker");
  text::ReplaceAllInPlace(text, "or ultimate strike", "or a stinker");
  text::ReplaceAllInPlace(text, ", ultimate strike", ", a stinker");
  text::ReplaceAllInPlace(text, "Ultimate strike", "A stinker");
  // Must come last: the phrases above contain this word and would no longer match after it.
  text::ReplaceAllInPlace(text, "strike", "stinker");
}

std::string Apply(std::string_view text, long long n, std::string_view language, bool soft) {
  std::string out(text);
  const Category category = CategoryOf(n, language);
  // Runs before the older markers, so a "(s)" inside a chosen form is still resolved below.
  ApplyFormsMarkers(out, category);
  const bool singular = category == Category::One;
  if (language == "French" || text::Contains(language, "English")) {
    // Zero differs by language: French 0 is One and drops the "s", English 0 keeps it.
    text::ReplaceAllInPlace(out, "(s)", singular ? "" : "s");
    if (soft) SoftenInPlace(out);
    return out;
  }
  if (language == "Polish") {
    // The marker includes the "a" of the singular, so the ending replaces it: "a" for 1, "i" for
    // 3, "ów" for 5.
    text::ReplaceAllInPlace(out, "a(-i/-ów)", PolishEnding(category));
    text::ReplaceAllInPlace(out, "a(-i/ów)", PolishEnding(category));
    return out;
  }
  for (const LanguageMarkers& rule : kMarkers) {
    if (rule.language != language) continue;
    for (int k = 0; k < rule.markerCount; ++k) {
      const Marker& m = rule.markers[static_cast<size_t>(k)];
      // Only One takes the singular: in Russian 21 gives "ую", while 3 (Few) and 5 (Many) both
      // give "ых".
      text::ReplaceAllInPlace(out, m.text, singular ? m.singular : m.plural);
    }
    break;
  }
  return out;
}

}  // namespace quillora::PluralRules
