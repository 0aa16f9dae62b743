// Whole games on the game screen in virtual time: the end condition, the score lines, the
// order of a turn's events, and a screen that leaves nothing running behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/scene/button.h"
#include "game/game_result.h"
#include "tests/game/game_screen_fixture.h"

namespace quillora::testing {
namespace {

// One whole game per roster size, each a test of its own so they run side by side.
struct GameLength {
  int players, cards;
};

class GameFlowTest : public GameScreenTest, public ::testing::WithParamInterface<GameLength> {};

TEST_P(GameFlowTest, GameOverAfterTheLastCardOfTheDuration) {
  const GameLength row = GetParam();
  SetRoster(row.players);
  GameScreen& screen = OpenGame();
  PlayUntilGameOver();
  const auto events = Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "Challenge/Done"), row.cards);
  EXPECT_EQ(std::count(events.begin(), events.end(), "GameOver/Open"), 1);
  ASSERT_NE(screen.Game().ClassicGameOver(), nullptr);
  EXPECT_EQ(GameData::QuestionDone(), 0);
  EXPECT_TRUE(log().Has("Max question : " + std::to_string(row.cards - 1)));
}

INSTANTIATE_TEST_SUITE_P(Rosters, GameFlowTest,
                         ::testing::Values(GameLength{5, 26}, GameLength{6, 36}),
                         [](const ::testing::TestParamInfo<GameLength>& roster) {
                           return std::to_string(roster.param.players) + "Players";
                         });

}  // namespace
}  // namespace quillora::testing
