// The text rules of the group's own challenges: bold placeholders, the insert buttons' pieces,
// the codes for names and sips in both directions, the drink sentence in English and French,
// and the ids.

#include <set>

#include "custom/custom_challenge_text.h"
#include "game/string_replacer.h"
#include "platform/random.h"
#include "tests/support/test_context.h"

namespace quillora {
namespace {

using testing::ContextTest;
namespace T = OwnChallengeText;

TEST(OwnChallengeTextRules, BoldPlayersWrapsEachPlaceholderOnce) {
  struct Case {
    const char* name;
    const char* in;
    const char* out;
  } cases[] = {
      {"plain", "{Player1} kisses {Player2}", "<b>{Player1}</b> kisses <b>{Player2}</b>"},
      {"already bold", "<b>{Player1}</b> and <b>{Player2}</b>",
       "<b>{Player1}</b> and <b>{Player2}</b>"},
      {"twice", "{Player1}, {Player1}!", "<b>{Player1}</b>, <b>{Player1}</b>!"},
      {"none", "Everybody drinks", "Everybody drinks"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(T::BoldPlayers(c.in), c.out) << c.name;
    // Saving an edited challenge again changes nothing more.
    EXPECT_EQ(T::BoldPlayers(T::BoldPlayers(c.in)), c.out) << c.name;
  }
}

TEST(OwnChallengeTextRules, InsertPiecesAndPlayerOrder) {
  EXPECT_EQ(T::AppendPiece("", "{Player1}"), "{Player1}");
  EXPECT_EQ(T::AppendPiece("Hello", "{Player1}"), "Hello {Player1}");
  EXPECT_EQ(T::AppendPiece("Hello ", "{Player1}"), "Hello {Player1}");
  EXPECT_EQ(T::NextPlayerPlaceholder("Drink"), "{Player1}");
  EXPECT_EQ(T::NextPlayerPlaceholder("{Player1} drinks"), "{Player2}");
  EXPECT_EQ(T::NextPlayerPlaceholder("{Player2} drinks"), "{Player1}");
  EXPECT_EQ(T::NextPlayerPlaceholder("{Player1} and {Player2}"), "");
  EXPECT_TRUE(T::HasTwoPlayers("<b>{Player2}</b> {Player1}"));
  EXPECT_FALSE(T::HasTwoPlayers("{Player1} {Player1}"));
}

class OwnChallengeTextTest : public ContextTest {};

// The list and the editor show codes a player reads where the card puts names and sips; the
// editor's text goes back to the stored form trimmed, and a blank one is nothing at all.
TEST_F(OwnChallengeTextTest, CodesStandForTheNamesAndSipsTheCardFillsIn) {
  const std::string stored = "<b>{Player1}</b> gives {sips} strike(s) to <b>{Player2}</b>";
  EXPECT_EQ(T::DisplayForm(stored, true),
            "<b>[Player 1]</b> gives [1-4] strike(s) to <b>[Player 2]</b>");
  EXPECT_EQ(T::DisplayForm(stored, false), "[Player 1] gives [1-4] strike(s) to [Player 2]");
  EXPECT_EQ(T::StoredForm("  [Player 1] gives [1-4] strike(s) to [Player 2] "),
            "{Player1} gives {sips} strike(s) to {Player2}");
  EXPECT_EQ(T::BoldPlayers(T::StoredForm(T::DisplayForm(stored, false))), stored);
  EXPECT_EQ(T::StoredForm(" \t  "), "");
  EXPECT_EQ(T::StoredForm("[Player 1]  tells a  joke."), "{Player1} tells a joke.");
  EXPECT_EQ(T::SipToAmount("Drink {sips} now, {sips}"), "Drink [1-4] now, [1-4]");
  EXPECT_EQ(T::AmountToSip("Drink [1-4] now, [1-4]"), "Drink {sips} now, {sips}");
  // The drink sentence keeps the game's number: the card shows the sips the score adds.
  EXPECT_EQ(T::DrinkSentence(), "Take {sips} strike(s).");
  EXPECT_EQ(StringReplacer::GetSipCount(T::DrinkSentence(), 1), "Take 1 strike.");
  EXPECT_EQ(StringReplacer::GetSipCount(T::DrinkSentence(), 3), "Take 3 strikes.");
  ASSERT_TRUE(ctx().Localization().SetCurrentLanguage("French"));
  EXPECT_EQ(T::DisplayForm("{Player1} chante", false), "[Joueur 1] chante");
  EXPECT_EQ(T::StoredForm("[Joueur 2] boit [1-4]"), "{Player2} boit {sips}");
  EXPECT_EQ(T::DrinkSentence(), "Bois {sips} gorgée(s).");
  EXPECT_EQ(StringReplacer::GetSipCount(T::DrinkSentence(), 4), "Bois 4 gorgées.");
}

TEST_F(OwnChallengeTextTest, IdsHaveSixDigitsFromOneToEight) {
  std::set<char> digits;
  for (int i = 0; i < 2000; ++i) {
    const std::string id = std::to_string(T::NewId(ctx().Rng()));
    ASSERT_EQ(id.size(), 6u) << id;
    for (char d : id) {
      ASSERT_TRUE(d >= '1' && d <= '8') << id;
      digits.insert(d);
    }
  }
  EXPECT_EQ(digits.size(), 8u);  // every digit 1-8 turns up
}

TEST(OwnChallengeTextRules, NewUniqueIdDrawsAgainOnACollision) {
  // Two generators with one seed: the list already holds the first id the second will draw.
  Random probe(7), rng(7);
  const int first = T::NewId(probe);
  const std::vector<Models::CustomChallenge> list{{"a", first, 1}};
  const int id = T::NewUniqueId(rng, list);
  EXPECT_NE(id, first);
  EXPECT_EQ(id, T::NewId(probe));  // the very next draw
}

}  // namespace
}  // namespace quillora
