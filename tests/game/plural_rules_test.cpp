/*
 * Checks plural selection from two sides. The first test compares the category the rules compute
 * for a number and a language name with the one ICU's plural rules select for the matching locale,
 * so a mismatch shows up before any wording is involved. The second feeds whole sentences through
 * the marker resolver and compares the finished text, one table row per run. The two share no
 * state, and ICU serves as the yardstick for the first test alone.
 */
#include "game/plural_rules.h"

#include <gtest/gtest.h>

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>
#include <vector>

namespace quillora {
namespace {

// The 16 languages of the localisation table and their CLDR locales.
struct TableLanguage {
  // Passed as it stands to CategoryOf, so it has to be the spelling the plural rules know.
  const char* name;
  // Read by ICU alone; a locale that doesn't match the name beside it would compare two different
  // languages.
  const char* locale;
};
constexpr TableLanguage kTableLanguages[] = {
    {"English", "en"},  {"French", "fr"},  {"Italian", "it"},   {"Swedish", "sv"},
    {"Danish", "da"},   {"Dutch", "nl"},   {"Finnish", "fi"},   {"Norwegian", "nb"},
    {"Polish", "pl"},   {"Russian", "ru"}, {"Ukrainian", "uk"}, {"Romanian", "ro"},
    {"Croatian", "hr"}, {"Greek", "el"},   {"German", "de"},    {"Spanish", "es"}};

// The built-in rules give every whole number the category ICU's CLDR data gives it: the totals
// a game reaches (0 to 30), the hundreds (100 to 125, where Romanian's "de" and the Slavic
// "101, 111, 121" differ), and a few far ones.
TEST(PluralCategoriesTest, AgreeWithCldrForEveryTableLanguage) {
  // 31 + 26 + 5 = 62 numbers, each tried in all 16 languages.
  std::vector<long long> totals;
  for (long long n = 0; n <= 30; ++n) totals.push_back(n);
  for (long long n = 100; n <= 125; ++n) totals.push_back(n);
  // 211 and 1011 end in 11, so Russian gives them "many", while 1000001 ends in a lone 1 and gets
  // "one". Newer CLDR data also sets exact millions apart in French, Italian and Spanish.
  for (long long n : {211LL, 1011LL, 1000000LL, 2000000LL, 1000001LL}) totals.push_back(n);
  for (const TableLanguage& language : kTableLanguages) {
    // Starts at success for each language, because ICU functions return at once when handed a
    // status that already holds an error.
    UErrorCode status = U_ZERO_ERROR;
    // forLocale hands ownership to the caller, hence the unique_ptr; with no type given it loads
    // the cardinal rules, not the ordinal ones.
    std::unique_ptr<icu::PluralRules> cldr(
        icu::PluralRules::forLocale(icu::Locale(language.locale), status));
    // Stops the whole test here, since the loop below dereferences the rules.
    ASSERT_TRUE(U_SUCCESS(status) && cldr) << language.name;
    for (long long n : totals) {
      // Must be a fresh string for each number: toUTF8String appends, so a reused one would grow
      // to "oneother".
      std::string expected;
      // select is overloaded for int32_t and double, so a bare long long would be ambiguous. The
      // largest total, 2000000, fits in 32 bits.
      cldr->select(static_cast<int32_t>(n)).toUTF8String(expected);
      EXPECT_EQ(PluralRules::CategoryName(PluralRules::CategoryOf(n, language.name)), expected)
          << language.name << " " << n;
    }
  }
}

// An aggregate filled by position, so the order of the fields is the order of the values in every
// row below.
struct PluralCase {
  const char* language;
  const char* text;
  // Chooses the form but isn't written into the text; a row's text spells out its own number,
  // which has to agree with this one.
  int n;
  // Turns on the "stinker" wording, applied in addition to the plural markers.
  bool soft;
  const char* expected;
};

// GoogleTest finds this by argument-dependent lookup and names a failing row with it; otherwise it
// would print the struct's raw bytes.
std::ostream& operator<<(std::ostream& os, const PluralCase& c) {
  return os << c.language << " n=" << c.n << (c.soft ? " soft" : "") << ": " << c.text;
}

class PluralRulesTest : public ::testing::TestWithParam<PluralCase> {};

TEST_P(PluralRulesTest, ResolvesMarkersForTheLanguage) {
  const PluralCase& c = GetParam();
  // With soft on, the wording swap sees the form already chosen: "2 {one:sip|other:strikes}"
  // becomes "2 strikes", then "2 stinkers".
  EXPECT_EQ(PluralRules::Apply(c.text, c.n, c.language, c.soft), c.expected);
}

// Some rows pin down less obvious rules. Romanian 119 leaves 19 after the hundreds and is "few",
// while 20 is "other" and takes "de". In "3 {one:sip|other:sips}, 3 {one:go}" the first marker
// falls back to "other", the second to its last form. "{one:{few:x}}" resolves just the inner
// marker; the "{one:x}" it leaves isn't scanned again, or it would shrink to "x".
INSTANTIATE_TEST_SUITE_P(
    Languages, PluralRulesTest,
    ::testing::Values(
        PluralCase{"English", "Drink 1 sip(s)", 1, false, "Drink 1 sip"},
        PluralCase{"English", "Drink 3 sip(s), then 3 sip(s)", 3, false,
                   "Drink 3 sips, then 3 sips"},
        PluralCase{"English (US)", "2 sip(s)", 2, false, "2 sips"},
        PluralCase{"French", "Bois 2 gorgée(s)", 2, false, "Bois 2 gorgées"},
        PluralCase{"French", "Bois 0 gorgée(s)", 0, false, "Bois 0 gorgée"},
        PluralCase{"Italian", "Bevi 1 sorsata(e)", 1, false, "Bevi 1 sorsata"},
        PluralCase{"Italian", "Bevi 2 sorsata(e)", 2, false, "Bevi 2 sorsate"},
        PluralCase{"Swedish", "2 klunke(ar)", 2, false, "2 klunkar"},
        PluralCase{"Swedish", "1 klunke(ar)", 1, false, "1 klunke"},
        PluralCase{"Danish", "2 tår(fe)", 2, false, "2 tårfe"},
        PluralCase{"Danish", "1 tår(fe)", 1, false, "1 tår"},
        PluralCase{"Dutch", "3 slok(fen)", 3, false, "3 slokfen"},
        PluralCase{"Dutch", "1 slok(fen)", 1, false, "1 slok"},
        PluralCase{"Finnish", "2 huikka(a)", 2, false, "2 huikkaa"},
        PluralCase{"Finnish", "1 huikka(a)", 1, false, "1 huikka"},
        PluralCase{"Norwegian", "1 slurk(e) og slurk(er)", 1, false, "1 slurk og slurk"},
        PluralCase{"Norwegian", "2 slurk(e) og slurk(er)", 2, false, "2 slurker og slurker"},
        PluralCase{"Polish", "1 łyk a(-i/-ów) i a(-i/ów)", 1, false, "1 łyk a i a"},
        PluralCase{"Polish", "2 łyk a(-i/-ów) i a(-i/ów)", 2, false, "2 łyk i i i"},
        PluralCase{"Polish", "4 łyk a(-i/-ów)", 4, false, "4 łyk i"},
        PluralCase{"Polish", "5 łyk a(-i/-ów) i a(-i/ów)", 5, false, "5 łyk ów i ów"},
        PluralCase{"Russian", "Выпей 1 штрафн ых(ую)", 1, false, "Выпей 1 штрафн ую"},
        PluralCase{"Russian", "Выпей 3 штрафн ых(ую)", 3, false, "Выпей 3 штрафн ых"},
        PluralCase{"Ukrainian", "1 штрафни х(ий)", 1, false, "1 штрафни й"},
        PluralCase{"Ukrainian", "2 штрафни х(ий)", 2, false, "2 штрафни х"},
        PluralCase{"Romanian", "2 buline/ă negre/ă", 2, false, "2 buline negre"},
        PluralCase{"Romanian", "1 buline/ă negre/ă", 1, false, "1 bulină negră"},
        PluralCase{"Croatian", "2 gutljaj(a)", 2, false, "2 gutljaja"},
        PluralCase{"Croatian", "1 gutljaj(a)", 1, false, "1 gutljaj"},
        PluralCase{"Greek", "Πάρε 1 βαθμό/ύς ποινής", 1, false, "Πάρε 1 βαθμό ποινής"},
        PluralCase{"Greek", "Πάρε 4 βαθμό/ύς ποινής", 4, false, "Πάρε 4 βαθμούς ποινής"},
        // The first matching language only: Croatian's "(a)" is not Finnish's, and the English
        // marker means nothing in German.
        PluralCase{"German", "2 Schluck(e) (s)", 2, false, "2 Schluck(e) (s)"},
        PluralCase{"Croatian", "2 sip(s) (a)", 2, false, "2 sip(s) a"},
        // Soft wording: French and English only, longest phrases first, exact case.
        PluralCase{"English", "Take an ultimate strike", 1, true, "Take a stinker"},
        PluralCase{"English", "Give the ultimate strike or ultimate strike", 1, true,
                   "Give a stinker or a stinker"},
        PluralCase{"English", "Drink 2 sip(s), ultimate strike", 2, true,
                   "Drink 2 sips, a stinker"},
        PluralCase{"English", "Ultimate strike for Anna", 1, true, "A stinker for Anna"},
        PluralCase{"English", "Two strikes, ULTIMATE STRIKE", 2, true,
                   "Two stinkers, ULTIMATE STRIKE"},
        PluralCase{"French", "Un strike", 1, true, "Un stinker"},
        PluralCase{"English", "Take an ultimate strike", 1, false, "Take an ultimate strike"},
        PluralCase{"Croatian", "strike (a)", 1, true, "strike "},
        // The older markers choose by category: English 0 is plural, Polish 22 is "few",
        // Croatian 21 is singular.
        PluralCase{"English", "0 strike(s)", 0, false, "0 strikes"},
        PluralCase{"Polish", "22 łyk a(-i/-ów)", 22, false, "22 łyk i"},
        PluralCase{"Polish", "12 łyk a(-i/-ów)", 12, false, "12 łyk ów"},
        PluralCase{"Croatian", "21 gutljaj(a)", 21, false, "21 gutljaj"},
        // Forms by category, with "other" (or the last form) for a category left out.
        PluralCase{"Polish", "1 {one:łyk|few:łyki|many:łyków}", 1, false, "1 łyk"},
        PluralCase{"Polish", "22 {one:łyk|few:łyki|many:łyków}", 22, false, "22 łyki"},
        PluralCase{"Polish", "25 {one:łyk|few:łyki|many:łyków}", 25, false, "25 łyków"},
        PluralCase{"Russian", "21 {one:глоток|few:глотка|many:глотков}", 21, false, "21 глоток"},
        PluralCase{"Russian", "0 {one:глоток|few:глотка|many:глотков}", 0, false, "0 глотков"},
        PluralCase{"Romanian", "20 {one:bulină|few:buline|other:de buline}", 20, false,
                   "20 de buline"},
        PluralCase{"Romanian", "119 {one:bulină|few:buline|other:de buline}", 119, false,
                   "119 buline"},
        PluralCase{"French", "0 {one:gorgée|other:gorgées}", 0, false, "0 gorgée"},
        PluralCase{"English", "3 {one:sip|other:sips}, 3 {one:go}", 3, false, "3 sips, 3 go"},
        PluralCase{"English", "2 {one:sip|other:strikes}", 2, true, "2 stinkers"},
        // Braces that are no forms marker stay as they are.
        PluralCase{"Polish", "{Player1} {one:a|two:b} {few:x", 3, false,
                   "{Player1} {one:a|two:b} {few:x"},
        PluralCase{"Polish", "{one:{few:x}}", 3, false, "{one:x}"}));

}  // namespace
}  // namespace quillora
