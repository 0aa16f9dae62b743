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

class GameFlowTest : public GameScreenTest {};

TEST_F(GameFlowTest, GameOverAfterTheLastCardOfTheDuration) {
  struct Row {
    int players, cards;
  };
  for (Row row : {Row{5, 26}, Row{6, 36}}) {
    SCOPED_TRACE(row.players);
    SetRoster(row.players);
    GameScreen& screen = OpenGame();
    PlayUntilGameOver();
    const auto events = Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "Challenge/Done"), row.cards);
    EXPECT_EQ(std::count(events.begin(), events.end(), "GameOver/Open"), 1);
    ASSERT_NE(screen.Game().ClassicGameOver(), nullptr);
    EXPECT_EQ(GameData::QuestionDone(), 0);
    EXPECT_TRUE(log().Has("Max question : " + std::to_string(row.cards - 1)));
    _analytics->events.clear();
  }
}

}  // namespace
}  // namespace quillora::testing
