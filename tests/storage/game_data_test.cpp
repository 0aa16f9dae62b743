// GameData: switches and statistics over the preference store, app starts, the day streak,
// the device identifier and the run's shared state.

#include <gtest/gtest.h>

#include <set>

#include "storage/game_data.h"
#include "storage/vibration.h"
#include "tests/support/test_context.h"

namespace quillora {
namespace {

using testing::ContextTest;

// Runs against the real SQLite store, so a restart sees what the previous run stored.
class GameDataTest : public ContextTest {
 protected:
  testing::TestContextOptions Options() const override {
    testing::TestContextOptions options;
    options.sqlitePrefs = true;
    return options;
  }
  // The lambda holds its own copy of the moment, so the clock stands still until the next call.
  // The tests pin it again after a Restart before recording another start.
  void PinNow(LocalDateTime now) {
    ctx().Clock().SetNowSource([now] { return now; });
  }
};

// Sound and vibration are on while their keys are missing, whereas the couple switch is off, so a
// missing key does not mean the same as a stored 0 for every switch.
TEST_F(GameDataTest, FreshInstallDefaults) {
  EXPECT_TRUE(GameData::Sound());
  EXPECT_TRUE(GameData::Vibration());
  EXPECT_FALSE(GameData::IsCouple());
  EXPECT_EQ(GameData::TotalGamePlayed(), 0);
  EXPECT_EQ(GameData::TotalChallengesPlayed(), 0);
  EXPECT_EQ(GameData::TotalMillimeters(), 0.0);
  EXPECT_EQ(GameData::TotalDayStreak(), 0);
  EXPECT_EQ(GameData::SessionCount(), 0);
  EXPECT_EQ(GameData::PackSelectionType(), Models::PackSelectionType::MultiSelection);
  EXPECT_TRUE(GameData::CanSelectMultiplePack());
  EXPECT_EQ(GameData::LastTimeLevelAnimationShown(), GameData::kEarliestDate);
  EXPECT_FALSE(GameData::SoftModeConfig());
}

TEST_F(GameDataTest, SwitchesStoreOneOrZeroAndOnlyOneMeansOn) {
  GameData::SetSound(false);
  GameData::SetIsCouple(true);
  // The fallback of -1 separates a stored 0 from a key that was not written at all.
  EXPECT_EQ(ctx().Prefs().GetInt(GameData::kSoundKey, -1), 0);
  EXPECT_EQ(ctx().Prefs().GetInt(GameData::kIsCoupleKey, -1), 1);
  Restart();
  EXPECT_FALSE(GameData::Sound());
  EXPECT_TRUE(GameData::IsCouple());
  // A 2 is neither of the stored forms. It reads as off, even though the vibration switch is on
  // when its key is missing.
  ctx().Prefs().SetInt(GameData::kVibrationKey, 2);
  EXPECT_FALSE(GameData::Vibration());
}

TEST_F(GameDataTest, VibrationsReachTheDeviceOnlyWhileTheSwitchIsOn) {
  Vibration::Vibrate(40);
  GameData::SetVibration(false);
  // Vibrations asked for while the switch is off are dropped and not queued: the device sees only
  // the 40 from before and the 15 from after.
  for (int ms : {1, 40, 500}) Vibration::Vibrate(ms);
  GameData::SetVibration(true);
  Vibration::Vibrate(15);
  EXPECT_EQ(device().vibrations, (std::vector<int>{40, 15}));
}

TEST_F(GameDataTest, StatisticsReadTheirKeys) {
  ctx().Prefs().SetInt(GameData::kGameFinishedKey, 3);
  ctx().Prefs().SetInt(GameData::kTotalChallengeCountKey, 4);
  EXPECT_EQ(GameData::TotalGamePlayed(), 3);
  EXPECT_EQ(GameData::TotalChallengesPlayed(), 4);
  // No volume is stored here. It follows from the challenge count, where 4 gives 130.0.
  EXPECT_DOUBLE_EQ(GameData::TotalMillimeters(), 130.0);
  GameData::SaveNewDayStreak(6);
  EXPECT_EQ(GameData::TotalDayStreak(), 6);
}

TEST_F(GameDataTest, AppStartsAccumulateAcrossRuns) {
  // The single-digit month, day, hour, minute and second show the zero padding of the stored form.
  PinNow({2024, 3, 1, 9, 5, 7});
  GameData::NewSessionStarting();
  EXPECT_EQ(ctx().Prefs().GetString(GameData::kSessionListKey),
            R"({"array":["2024-03-01 09:05:07"]})");
  EXPECT_TRUE(log().Has("Session : 1"));

  Restart();
  PinNow({2024, 3, 2, 23, 59, 0});
  GameData::NewSessionStarting();
  EXPECT_EQ(GameData::SessionCount(), 2);
  EXPECT_EQ(GameData::SessionList(),
            (std::vector<std::string>{"2024-03-01 09:05:07", "2024-03-02 23:59:00"}));
  // The start days belong to the run and began empty after the restart, while the session list
  // came from the store. The start appended a day for each of the two sessions; with the first
  // run's day kept there would be three entries.
  EXPECT_EQ(GameData::StartDays(), (std::vector<std::string>{"2024-03-01", "2024-03-02"}));
  EXPECT_TRUE(log().Has("Session : 2"));

  // Another start in the same run appends every day again: the start days only grow.
  GameData::NewSessionStarting();
  // Two days were there, and the third session makes the start append three more, 2 + 3 = 5. Code
  // that reads this list must cope with repeats and with days out of order.
  EXPECT_EQ(GameData::StartDays(),
            (std::vector<std::string>{"2024-03-01", "2024-03-02", "2024-03-01", "2024-03-02",
                                      "2024-03-02"}));
}

TEST_F(GameDataTest, UnreadableStoredStartsAreReplacedByTodaysStart) {
  // The text lacks its closing bracket and brace. The list then counts as empty, and the new start
  // is written over it, so the earlier start is gone and the session count is 1.
  ctx().Prefs().SetString(GameData::kSessionListKey, R"({"array":["2024-03-01 09:05:07")");
  PinNow({2024, 3, 4, 12, 0, 0});
  GameData::NewSessionStarting();
  EXPECT_TRUE(log().Contains("Parse error : "));
  EXPECT_EQ(ctx().Prefs().GetString(GameData::kSessionListKey),
            R"({"array":["2024-03-04 12:00:00"]})");
  EXPECT_EQ(GameData::SessionCount(), 1);
}

struct StreakCase {
  const char* name;
  std::vector<int> marchDays;  // days of March 2024 with an app start
  int longest;
};
// GoogleTest finds this function through the type's namespace and prints the case name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const StreakCase& c, std::ostream* out) {
  *out << c.name;
}

class DayStreak : public GameDataTest, public ::testing::WithParamInterface<StreakCase> {};

// The starts all happen in one run, so the start days pile up with repeats: for TwoPairs they are
// 1, 1 2, 1 2 4, 1 2 4 5, and the result must still be 2. Today is then pinned to March 10, which
// must not matter: a run that ended days ago counts as much as one that reaches yesterday or
// today.
TEST_P(DayStreak, IsTheLongestRunOverTheWholeHistory) {
  for (int day : GetParam().marchDays) {
    PinNow({2024, 3, day, 20, 30, 0});
    GameData::NewSessionStarting();
  }
  PinNow({2024, 3, 10, 8, 0, 0});
  EXPECT_EQ(GameData::RecalculateDayStreak(), GetParam().longest);
  EXPECT_TRUE(log().Has("In a row " + std::to_string(GetParam().longest)));
}

// The last argument turns each case name into part of the test name, so the names have to be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Starts, DayStreak,
                         ::testing::Values(StreakCase{"TwoPairs", {1, 2, 4, 5}, 2},
                                           StreakCase{"EarlierRunIsLonger", {1, 2, 3, 5, 9}, 3},
                                           StreakCase{"RunUpToYesterday", {7, 8, 9}, 3},
                                           StreakCase{"SeveralStartsOneDay", {4, 4, 4}, 1},
                                           StreakCase{"TodayCountsOnceItBegan", {9, 10}, 2},
                                           StreakCase{"NoStarts", {}, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

// There are two runs of three days, December 30 to January 1 and February 28 to March 1, with
// February 29 between because 2024 is a leap year. The gap in January and February keeps them from
// joining, so the longest is 3 and not 6.
TEST_F(GameDataTest, DayStreakCrossesMonthAndYearEnds) {
  for (LocalDateTime day : {LocalDateTime{2023, 12, 30, 10}, LocalDateTime{2023, 12, 31, 10},
                            LocalDateTime{2024, 1, 1, 10}, LocalDateTime{2024, 2, 28, 10},
                            LocalDateTime{2024, 2, 29, 10}, LocalDateTime{2024, 3, 1, 10}}) {
    PinNow(day);
    GameData::NewSessionStarting();
  }
  PinNow({2024, 6, 1, 0, 0, 0});
  EXPECT_EQ(GameData::RecalculateDayStreak(), 3);
}

// With digits from 0 to 8 the largest identifier is nineteen eights, which still fits a signed
// 64-bit integer. Leading zeros count towards the nineteen, since the identifier is kept as text.
TEST_F(GameDataTest, WriterIdIsNineteenDigitsBelowNineAndStable) {
  const std::string id = GameData::WriterId();
  ASSERT_EQ(id.size(), 19u);
  EXPECT_EQ(ctx().Prefs().GetString(GameData::kWriterIdKey), id);
  EXPECT_EQ(GameData::WriterId(), id);
  Restart();
  EXPECT_EQ(GameData::WriterId(), id);

  // Across many fresh identifiers every digit 0-8 occurs and 9 never does.
  std::set<char> digits;
  // Deleting the key makes the next call draw a new identifier. Sixty of them give 60 x 19 = 1140
  // digits, enough that a missing digit points to the generator and not to chance.
  for (int i = 0; i < 60; ++i) {
    ctx().Prefs().DeleteKey(GameData::kWriterIdKey);
    for (char c : GameData::WriterId()) digits.insert(c);
  }
  EXPECT_EQ(digits, (std::set<char>{'0', '1', '2', '3', '4', '5', '6', '7', '8'}));
}

// The accessors return references into the run's state, so the test writes through them. Although
// the preference store survives the restart here, none of these values is written to it.
TEST_F(GameDataTest, RunStateStartsOverWithAFreshContext) {
  GameData::Players().emplace_back("Anna");
  GameData::QuestionDone() = 7;
  GameData::Soft() = true;
  EXPECT_EQ(GameData::Players().size(), 1u);
  Restart();
  EXPECT_TRUE(GameData::Players().empty());
  EXPECT_EQ(GameData::QuestionDone(), 0);
  EXPECT_FALSE(GameData::Soft());
}

}  // namespace
}  // namespace quillora
