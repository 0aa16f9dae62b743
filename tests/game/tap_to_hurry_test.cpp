// Tap to hurry: once the wheel has started, a tap anywhere jumps to the next beat of the turn
// (the stop, the name, the card, the card's entrance complete), each jump still moving
// briefly; a tap that comes while a jump still moves is kept for the next beat; untouched, the
// turn keeps its full sequence.

#include <gtest/gtest.h>

#include "engine/scene/button.h"
#include "game/game_result.h"
#include "tests/game/game_screen_fixture.h"
#include "wheel/wheel_controller.h"

namespace quillora::testing {
namespace {

class TapToHurryTest : public GameScreenTest {
 protected:
  GameManager& Game() { return Screen()->Game(); }
  engine::Node* Catcher() { return Screen()->Layout().hurryCatcher.Get(); }
  bool Tap() {
    engine::Node* catcher = Catcher();
    return catcher && catcher->GetComponent<engine::Button>()->Click();
  }
  bool Readable() {
    GameResult* card = Game().Card();
    return card && card->Settled();
  }
  double Now() { return ctx().Clock().Time(); }
  // Presses Spin on the first drawn turn; returns the time of the press.
  double SpinFirstTurn() {
    OpenGame();
    EXPECT_TRUE(UntilSpinReady());
    const double pressed = Now();
    EXPECT_TRUE(Screen()->Layout().spinButton->GetComponent<engine::Button>()->Click());
    return pressed;
  }
};

// From the Spin press to a readable card: the full sequence untouched (0.25 s before the
// turn, 3 s turn, 1 s pose, 1.6 s name, 2.5 s effect, 0.25 s move-out, 1.75 s entrance), and
// well within 4 s however a group taps through it, from a tap every 0.2 s to one a second.
TEST_F(TapToHurryTest, TappedThroughACardIsReadableWithinFourSecondsUntouchedTheFullTurn) {
  struct Row {
    const char* name;
    double every;  // seconds between taps; 0: nobody taps
    double atMost, atLeast;
  };
  const Row rows[] = {
      {"untouched", 0, 10.35 + 1.5 / 60, 10.35 - 1.5 / 60},
      {"a tap every 0.2 s", 0.2, 2.0, 0.8},
      {"a tap every 0.5 s", 0.5, 2.5, 1.0},
      {"a tap a second", 1.0, 4.0, 2.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const double pressed = SpinFirstTurn();
    double nextTap = pressed + row.every;
    int taps = 0;
    const bool readable = RunUntil(
        [&] {
          if (row.every > 0 && Now() >= nextTap - 1e-9) {
            taps += Tap() ? 1 : 0;
            nextTap += row.every;
          }
          return Readable();
        },
        20);
    ASSERT_TRUE(readable);
    const double took = Now() - pressed;
    EXPECT_LE(took, row.atMost);
    EXPECT_GE(took, row.atLeast);
    std::printf("[ hurry ] %s: Spin to a readable card in %.2f s (%d taps taken)\n", row.name, took,
                taps);
    if (row.every == 0) {
      EXPECT_FALSE(Screen()->Wheel().LastSpin().turnHurried);
      EXPECT_FALSE(Screen()->Wheel().LastSpin().poseHurried);
      EXPECT_FALSE(Screen()->Endings().Played().empty()) << "the ending effect played";
    } else {
      EXPECT_TRUE(Screen()->Wheel().LastSpin().turnHurried);
      EXPECT_TRUE(Screen()->Wheel().LastSpin().poseHurried);
    }
    // The card's buttons take the taps once it has settled.
    EXPECT_FALSE(Catcher()->ActiveSelf());
    EXPECT_EQ(Game().CurrentBeat(), GameManager::Beat::None);
  }
}

// Each jump still moves: a tap during the turn lands the wheel where it was going (the same
// slice, the same name) over kHurrySeconds, not in the frame of the tap.
TEST_F(TapToHurryTest, AHurriedTurnLandsOnTheDrawnNameAfterABriefMove) {
  for (int k = 1; k <= 8; ++k) {
    SCOPED_TRACE(::testing::Message() << "a tap " << 0.3 * k << " s into the turn");
    const double pressed = SpinFirstTurn();
    RunFor(0.25 + 0.3 * k);  // into the turn
    ASSERT_EQ(Screen()->Wheel().Stage(), WheelController::SpinStage::Turning);
    ASSERT_TRUE(Tap());
    const double tapped = Now();
    ASSERT_TRUE(RunUntil([&] { return !Screen()->Layout().backButton->ActiveSelf(); }, 2));
    EXPECT_NEAR(Now() - tapped, WheelController::kHurrySeconds, 1.5 / 60);
    engine::Node* chosen = Screen()->Wheel().ActivePiece();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(WheelController::LabelOf(*chosen), Game().currentPlayer);
    EXPECT_LT(Now() - pressed, 0.25 + 3);
  }
}

// A tap is never dropped: one made in the quarter second before the turn, or while a hurried
// jump still moves, is kept and taken by the next beat.
TEST_F(TapToHurryTest, TapsDuringABriefJumpAreKeptForTheNextBeat) {
  const double pressed = SpinFirstTurn();
  RunFor(0.1);
  ASSERT_EQ(Screen()->Wheel().Stage(), WheelController::SpinStage::Delay);
  ASSERT_TRUE(Tap());  // before the turn: kept
  ASSERT_TRUE(RunUntil(
      [&] { return Screen()->Wheel().Stage() == WheelController::SpinStage::Landing; }, 1));
  EXPECT_NEAR(Now() - pressed, 0.25, 1.5 / 60) << "the turn is hurried as it begins";
  ASSERT_TRUE(Tap());  // while it lands: kept for the pose
  ASSERT_TRUE(Tap());  // and one for the name
  ASSERT_TRUE(RunUntil([&] { return Game().Card() != nullptr; }, 2));
  EXPECT_TRUE(Screen()->Wheel().LastSpin().poseHurried);
  EXPECT_LT(Now() - pressed, 0.25 + 3 * WheelController::kHurrySeconds + 0.1);
  ASSERT_TRUE(RunUntil([&] { return Readable(); }, 3));
  EXPECT_LT(Now() - pressed, 1.5);
}

// Skipping the spin: a tap during the move-out brings the card in briefly.
TEST_F(TapToHurryTest, ATapAfterASkipCompletesTheCardsEntrance) {
  OpenGame();
  Game().GameplaySettings.SkipWheelEnable = true;
  Game().ShowHideWheelSkip(true);
  ASSERT_TRUE(UntilSpinReady());
  const double pressed = Now();
  ASSERT_TRUE(Screen()->Layout().skipButton->GetComponent<engine::Button>()->Click());
  Frames(2);
  ASSERT_TRUE(Tap());
  ASSERT_TRUE(RunUntil([&] { return Readable(); }, 3));
  EXPECT_NEAR(Now() - pressed, 0.25 + GameResult::kHurrySeconds, 2.5 / 60);
}

// No turn under way, nothing to hurry: the catcher is out of the way of Spin and the card.
TEST_F(TapToHurryTest, TheCatcherIsOutOfTheWayBetweenTurns) {
  OpenGame();
  ASSERT_TRUE(UntilSpinReady());
  EXPECT_FALSE(Catcher()->ActiveSelf());
  Game().Hurry();  // a stray call does nothing either
  EXPECT_EQ(Game().CurrentBeat(), GameManager::Beat::None);
  ASSERT_TRUE(Screen()->Layout().spinButton->GetComponent<engine::Button>()->Click());
  EXPECT_TRUE(Catcher()->ActiveSelf());
  ASSERT_TRUE(RunUntil([&] { return Readable(); }, 15));
  EXPECT_FALSE(Catcher()->ActiveSelf());
}

}  // namespace
}  // namespace quillora::testing
