// The text rules of the group's own challenges: bold placeholders, the insert buttons' pieces,
// the sip code in both directions, the drink sentence in English and French, and the ids.

#include <set>

#include "custom/custom_challenge_text.h"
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

TEST_F(OwnChallengeTextTest, SipCodeAndDrinkSentenceFollowTheLanguage) {
  EXPECT_EQ(T::SipToAmount("Drink {sips} now, {sips}"), "Drink [strikes] now, [strikes]");
  EXPECT_EQ(T::AmountToSip("Drink [strikes] now, [strikes]"), "Drink {sips} now, {sips}");
  EXPECT_EQ(T::DrinkSentence(1), "Take 1 strike.");
  EXPECT_EQ(T::DrinkSentence(3), "Take 3 strikes.");
  ASSERT_TRUE(ctx().Localization().SetCurrentLanguage("French"));
  EXPECT_EQ(T::SipToAmount("Bois {sips}"), "Bois [gorgées]");
  EXPECT_EQ(T::AmountToSip("Bois [gorgées]"), "Bois {sips}");
  EXPECT_EQ(T::DrinkSentence(1), "Bois 1 gorgée.");
  EXPECT_EQ(T::DrinkSentence(4), "Bois 4 gorgées.");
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
