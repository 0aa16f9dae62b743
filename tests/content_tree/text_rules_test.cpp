// Every shipped challenge text follows the authoring rules the assembler applies; the rules
// themselves are checked on a table of typical mistakes first, so a silent rule cannot pass
// the shipped content.

#include <gtest/gtest.h>

#include "tests/content_tree/content_tree.h"
#include "tools/content-tools/card_text_rules.h"

namespace quillora::testing::content {
namespace {

using contenttools::TextProblems;
using contenttools::TextSimilarity;

// One row of the table. TextProblems runs on the text, and only whether it reports anything is
// compared with the row, not which rule spoke. A row for a mistake should therefore break a single
// rule, or a second rule could hide that the intended one is silent.
struct RuleCase {
  const char* text;
  // The language's name ("English"), not its content code ("en"), just as ExpectWellFormed passes
  // it.
  const char* language;
  bool wellFormed;
};

TEST(TextRules, FlagEachAuthoringMistake) {
  // Many rows differ from a neighbour in one detail: "take {sips} strike(s)." passes, while "take
  // {sips} strikes." and "take a strike(s)." fail. The well-formed rows catch a rule that has
  // become too strict.
  const RuleCase cases[] = {
      {"{Player1}, take {sips} strike(s).", "English", true},
      {"Everyone with {AtoZ} in their name takes a strike. <sprite=9>", "English", true},
      {"<sprite=0> Everyone raises a glass and takes a strike.", "English", true},
      {"{Player1}, answer {Player2} or take an ultimate strike.", "English", true},
      {"Ultimate strike for {Player1}, or the ultimate strike for {Player2}!", "English", true},
      {"{Player1}, bois {sips} gorgée(s) avec {Player2}.", "French", true},
      {"{Player1}, raté\u00a0? Bois {sips} gorgée(s)\u202f!", "French", true},
      {"Dis «\u00a0bonjour\u00a0» à 10:30.", "French", true},
      {"{Player1}, пей {sips} глотк ых(ую).", "Russian", true},
      {"{Player1}, пей {sips} глотка.", "Russian", false},  // no Russian marker
      {"{Player1}, wypij {sips} łyk a(-i/-ów).", "Polish", true},
      {"{Player1}, drink {sips}.", "Klingon", true},            // a language without one
      {"{Player3} takes {sips} strike(s).", "English", false},  // unknown placeholder
      {"{Player1, take {sips} strike(s).", "English", false},   // unclosed brace
      {"Player1}, take {sips} strike(s).", "English", false},   // stray brace
      {"{Player1}, take {sips} strikes.", "English", false},    // plural fixed, no marker
      {"{Player1}, take a strike(s).", "English", false},       // marker without {sips}
      {"<sprite=60> {Player1}, take a strike.", "English", false},
      {"<sprite=59> {Player1}, take a strike.", "English", false},  // no picture: an empty box
      {"<sprite=12> {Player1}, take a strike.", "English", false},
      {"<sprite=x> {Player1}, take a strike.", "English", false},
      {"<b>{Player1}</b>, take a strike.", "English", false},  // markup we do not ship
      {"{Player1}, take a strike >:)", "English", false},
      {"Everyone in a strikeout pose takes a strike.", "English", false},  // soft: "stinkerout"
      {"{Player1}, take ultimate strike now.", "English", false},      // soft: "ultimate stinker"
      {"Strike for {Player1}!", "English", false},                     // soft mode misses capitals
      {"Bois {sips} gorgée(s) avec ton voisin(e).", "French", false},  // French resolves (s) only
      {" {Player1}, take a strike.", "English", false},
      {"{Player1}, hand out {sips} strike(s). If not, take them yourself.", "English", false},
      {"{Player1}, distribue {sips} gorgée(s). Sinon, bois-les.", "French", false},
      {"{Player1}, raté ? Bois {sips} gorgée(s).", "French", false},  // plain space before ?
      {"{Player1}, raté? Bois {sips} gorgée(s).", "French", false},
      {"Dis « bonjour » et bois {sips} gorgée(s).", "French", false},
      {"Dis \"bonjour\" et bois {sips} gorgée(s).", "French", false},
      {"{Player1}, name a city starting with {AtoZ}.", "English", false},
      {"{Player1}, cite une ville qui commence par {AtoZ}.", "French", false},
      {"{Player1}, name a word containing the letter {AtoZ}.", "English", true},
      {"{Player1}, name your favorite color.", "English", false},  // one spelling: British
  };
  for (const RuleCase& c : cases) {
    const auto problems = TextProblems(c.text, c.language);
    // Comparing the two flags tests both directions at once. The first problem is read only when
    // there is one, since front() on an empty vector is undefined.
    EXPECT_EQ(problems.empty(), c.wellFormed)
        << c.text << (problems.empty() ? "" : " -> " + problems.front());
  }
}

// A higher score means more alike. The first two pairs must reach kNearDuplicate, and the last two
// must stay below their limits.
TEST(TextRules, SimilarityIgnoresThePenaltyAndNamesButNotTheTask) {
  const std::string a =
      "Thumb war! Pair up with the player on your left. Losers take {sips} "
      "strike(s).";
  // Left against right and "Losers take" against "The loser takes" are too small a change to make
  // a new card.
  EXPECT_GE(TextSimilarity(a,
                           "Thumb war! Pair up with the player on your right. The loser "
                           "takes {sips} strike(s)."),
            contenttools::kNearDuplicate);
  // Only the placeholder differs, so the same song task for another player still counts as a
  // duplicate.
  EXPECT_GE(TextSimilarity("{Player1}, sing a song. Or take {sips} strike(s).",
                           "{Player2}, sing a song. Or take {sips} strike(s)."),
            contenttools::kNearDuplicate);
  // Both questions share their frame and penalty; hearts and octopus against strings and violin
  // must be enough to keep them apart.
  EXPECT_LT(TextSimilarity("{Player1}, how many hearts does an octopus have? Wrong: {sips} "
                           "strike(s).",
                           "{Player1}, how many strings does a violin have? Wrong: {sips} "
                           "strike(s)."),
            contenttools::kNearDuplicate);
  // The two texts have little in common beyond the penalty. The fixed bound of 0.1 would expose a
  // score that counted those shared words.
  EXPECT_LT(TextSimilarity(a, "{Player1}, hum a tune for the group. Take {sips} strike(s)."), 0.1);
}

// Reports each problem without stopping, so one run lists all the broken texts. The ASSERT leaves
// only this helper, and the caller goes on to its next list.
void ExpectWellFormed(const Json& challenges, const std::string& where, const Language& language) {
  // Callers pass a null value when the key is absent; this turns a missing list into a failure
  // instead of a loop over nothing.
  ASSERT_TRUE(challenges.is_array()) << where;
  for (const Json& challenge : challenges) {
    const std::string text = challenge.value("text", "");
    for (const std::string& problem : TextProblems(text, language.name))
      ADD_FAILURE() << where << " challenge " << challenge.value("id", 0) << ": " << problem
                    << "\n  " << text;
  }
}

TEST(TextRules, HoldForEveryShippedChallenge) {
  const auto files = ServedChallengeFiles();
  // With no files the loop below would check nothing and still pass.
  ASSERT_FALSE(files.empty());
  for (const ChallengeFile& file : files) {
    ExpectWellFormed(file.body.value("challenges", Json()),
                     file.language.code + "/" + std::to_string(file.mainCategory), file.language);
  }
  for (const Language& language : Languages()) {
    // A missing or unparsable catalogue comes back as a discarded value, on which value() throws,
    // so the test fails rather than skipping that language.
    const Json catalogue = ReadJson(CataloguePath(language, "android"));
    ExpectWellFormed(catalogue.value("top_challenges", Json()), language.name + " top_challenges",
                     language);
  }
}

}  // namespace
}  // namespace quillora::testing::content
