// Every shipped challenge text follows the authoring rules; the rules themselves are checked on
// a table of typical mistakes first, so a silent rule cannot pass the shipped content.

#include <gtest/gtest.h>

#include "tests/content_tree/content_tree.h"
#include "tests/content_tree/text_rules.h"

namespace quillora::testing::content {
namespace {

struct RuleCase {
  const char* text;
  const char* language;
  bool wellFormed;
};

TEST(TextRules, FlagEachAuthoringMistake) {
  const RuleCase cases[] = {
      {"{Player1}, take {sips} strike(s).", "en", true},
      {"Everyone with {AtoZ} in their name takes a strike. <sprite=59>", "en", true},
      {"{Player1}, answer {Player2} or take an ultimate strike.", "en", true},
      {"Ultimate strike for {Player1}, or the ultimate strike for {Player2}!", "en", true},
      {"{Player1}, bois {sips} gorgée(s) avec {Player2}.", "fr", true},
      {"{Player3} takes {sips} strike(s).", "en", false},      // unknown placeholder
      {"{Player1, take {sips} strike(s).", "en", false},       // unclosed brace
      {"Player1}, take {sips} strike(s).", "en", false},       // stray brace
      {"{Player1}, take {sips} strikes.", "en", false},        // plural fixed, no marker
      {"{Player1}, take a strike(s).", "en", false},           // marker without {sips}
      {"<sprite=60> {Player1}, take a strike.", "en", false},  // the card strips 0..59 only
      {"<sprite=x> {Player1}, take a strike.", "en", false},
      {"<b>{Player1}</b>, take a strike.", "en", false},  // markup we do not ship
      {"{Player1}, take a strike >:)", "en", false},
      {"Everyone in a strikeout pose takes a strike.", "en", false},  // soft: "stinkerout"
      {"{Player1}, take ultimate strike now.", "en", false},          // soft: "ultimate stinker"
      {"Strike for {Player1}!", "en", false},                         // soft mode misses capitals
      {"Bois {sips} gorgée(s) avec ton voisin(e).", "fr", false},     // French resolves (s) only
      {" {Player1}, take a strike.", "en", false},
  };
  for (const RuleCase& c : cases) {
    const auto problems = TextProblems(c.text, c.language);
    EXPECT_EQ(problems.empty(), c.wellFormed)
        << c.text << (problems.empty() ? "" : " -> " + problems.front());
  }
}

void ExpectWellFormed(const Json& challenges, const std::string& where, const Language& language) {
  ASSERT_TRUE(challenges.is_array()) << where;
  for (const Json& challenge : challenges) {
    const std::string text = challenge.value("text", "");
    for (const std::string& problem : TextProblems(text, language.code))
      ADD_FAILURE() << where << " challenge " << challenge.value("id", 0) << ": " << problem
                    << "\n  " << text;
    // Titles and answers are shown as written: nothing in them is ever filled in.
    for (const char* shownAsIs : {"title", "text_over"}) {
      const std::string value = challenge.value(shownAsIs, "");
      EXPECT_EQ(value.find_first_of("{}<>"), std::string::npos)
          << where << " challenge " << challenge.value("id", 0) << " " << shownAsIs << ": "
          << value;
    }
  }
}

TEST(TextRules, HoldForEveryShippedChallenge) {
  const auto files = ServedChallengeFiles();
  ASSERT_FALSE(files.empty());
  for (const ChallengeFile& file : files) {
    ExpectWellFormed(file.body.value("challenges", Json()),
                     file.language.code + "/" + std::to_string(file.mainCategory), file.language);
  }
  for (const Language& language : Languages()) {
    const Json catalogue = ReadJson(CataloguePath(language, "android"));
    ExpectWellFormed(catalogue.value("top_challenges", Json()), language.name + " top_challenges",
                     language);
  }
}

}  // namespace
}  // namespace quillora::testing::content
