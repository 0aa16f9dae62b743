// The totals the game advances: each completed card counts once, and the best run of start
// days is kept (never lowered) once the starts are recorded.

#include "storage/game_statistics.h"
#include "storage/game_data.h"
#include "tests/support/test_context.h"

namespace quillora {
namespace {

class GameStatisticsTest : public testing::ContextTest {
 protected:
  // The real store, so the totals outlive a restart.
  testing::TestContextOptions Options() const override {
    testing::TestContextOptions options;
    options.sqlitePrefs = true;
    return options;
  }
  void PinNow(LocalDateTime now) {
    ctx().Clock().SetNowSource([now] { return now; });
  }
  void StartOn(int marchDay) {
    PinNow({2024, 3, marchDay, 20, 0, 0});
    GameData::NewSessionStarting();
  }
};

TEST_F(GameStatisticsTest, EveryCompletedCardCountsAndTheVolumeFollows) {
  EXPECT_EQ(GameData::TotalChallengesPlayed(), 0);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(GameData::ChallengeCompleted(), i);
  EXPECT_EQ(GameData::TotalChallengesPlayed(), 4);
  EXPECT_DOUBLE_EQ(GameData::TotalMillimeters(), 130.0);
  Restart();
  EXPECT_EQ(GameData::ChallengeCompleted(), 5);
  // A counter at the top of the range stays there.
  ctx().Prefs().SetInt(GameData::kTotalChallengeCountKey, 2147483647);
  EXPECT_EQ(GameData::ChallengeCompleted(), 2147483647);
}

TEST_F(GameStatisticsTest, TheBestDayStreakIsKeptAndNeverLowered) {
  StartOn(1);
  EXPECT_EQ(GameData::KeepBestDayStreak(), 1);
  StartOn(2);
  StartOn(3);
  EXPECT_EQ(GameData::KeepBestDayStreak(), 3);
  EXPECT_EQ(GameData::TotalDayStreak(), 3);
  // A later, shorter run does not lower the best.
  Restart();
  StartOn(7);
  EXPECT_EQ(GameData::KeepBestDayStreak(), 3);
  // Nor does a lost start history.
  ctx().Prefs().DeleteKey(GameData::kSessionListKey);
  Restart();
  StartOn(9);
  EXPECT_EQ(GameData::KeepBestDayStreak(), 3);
  EXPECT_EQ(GameData::TotalDayStreak(), 3);
}

}  // namespace
}  // namespace quillora
