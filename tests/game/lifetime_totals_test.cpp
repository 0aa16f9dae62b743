// A played game advances the lifetime totals the achievements read: every completed card one
// challenge (and its millilitres), the game over one finished game.

#include "settings/achievements/achievements.h"
#include "storage/game_data.h"
#include "tests/game/game_screen_fixture.h"

namespace quillora::testing {
namespace {

class LifetimeTotalsTest : public GameScreenTest {};

TEST_F(LifetimeTotalsTest, EveryCompletedCardAndTheGameOverCount) {
  SetRoster(5);
  OpenGame();
  const int cards = PlayUntilGameOver();
  ASSERT_GT(cards, 0);
  const auto events = Events();
  EXPECT_EQ(GameData::TotalChallengesPlayed(),
            std::count(events.begin(), events.end(), "Challenge/Done"));
  EXPECT_EQ(GameData::TotalChallengesPlayed(), cards);
  EXPECT_DOUBLE_EQ(GameData::TotalMillimeters(), cards * 32.5);
  EXPECT_EQ(GameData::TotalGamePlayed(), 1);
  // A first game of 26 cards reaches the first game and the first 25 challenges.
  for (const auto& a : Achievements::achievements()) {
    if (a.id == "FirstGame" || a.id == "TwentyFiveChallenges") {
      EXPECT_TRUE(a.IsAchieved()) << a.id;
    }
    if (a.id == "FiveGames" || a.id == "FiftyChallenges") {
      EXPECT_FALSE(a.IsAchieved()) << a.id;
    }
  }
}

}  // namespace
}  // namespace quillora::testing
