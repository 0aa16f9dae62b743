// The names preference values are stored under are part of the stored form: an update must
// find what an older build wrote. Each is pinned here as the product defines it, through the
// operation that writes or reads it where that is cheap, else through the screen's own name.

#include <gtest/gtest.h>

#include "game/challenge_selector.h"
#include "packs/level_manager.h"
#include "packs/personalized_pack_order.h"
#include "players/player_manager.h"
#include "settings/settings_manager.h"
#include "settings/special_pages.h"
#include "startup/loading_manager.h"
#include "storage/game_data.h"
#include "storage/roster_storage.h"
#include "tests/support/test_context.h"

namespace quillora {
namespace {

class PreferenceKeysTest : public testing::ContextTest {
 protected:
  PreferenceStore& Prefs() { return ctx().Prefs(); }
};

// Setters are checked by reading the raw key and readers by planting a raw value first, so a
// renamed key fails in whichever direction it was changed.
TEST_F(PreferenceKeysTest, GameDataWritesAndReadsItsKeysByTheirNames) {
  GameData::SetSound(false);
  // A default of -1 is neither stored value, so a missing key cannot pass for a sound that is off.
  EXPECT_EQ(Prefs().GetInt("SoundIsActive???", -1), 0);
  GameData::SetVibration(false);
  EXPECT_EQ(Prefs().GetInt("Vibration", -1), 0);
  GameData::SetIsCouple(true);
  EXPECT_EQ(Prefs().GetInt("IsCouple", -1), 1);
  GameData::NewSessionStarting();
  EXPECT_TRUE(Prefs().HasKey("SessionListDate"));
  GameData::SaveNewDayStreak(7);
  EXPECT_EQ(Prefs().GetInt("DayStreakMax", -1), 7);
  const std::string id = GameData::WriterId();
  EXPECT_EQ(Prefs().GetString("KavorloWriterId"), id);
  GameData::Players() = {Models::Player("Ana")};
  GameData::SavePlayerList();
  // Only the name is looked for, which pins the key without fixing the layout of the stored
  // roster.
  EXPECT_NE(Prefs().GetString("PlayerList").find("Ana"), std::string::npos);

  Prefs().SetInt("GameFinished", 3);
  EXPECT_EQ(GameData::TotalGamePlayed(), 3);
  Prefs().SetInt("TotalChallengeCount", 4);
  EXPECT_EQ(GameData::TotalChallengesPlayed(), 4);
  // SetSound(false) left 0 under this key, so a true Sound() shows that it reads the same key the
  // setter writes.
  Prefs().SetInt("SoundIsActive???", 1);
  EXPECT_TRUE(GameData::Sound());
}

TEST_F(PreferenceKeysTest, ThePlayerScreenReadsTheSegmentTheOnboardingStored) {
  // Nothing is stored yet, and that must give None.
  EXPECT_EQ(PlayerManager::LoadSavedSegment(), Models::SegmentType::None);
  Prefs().SetString("PLAYERPREFS_SEGMENT_TYPE", "Couple");
  EXPECT_EQ(PlayerManager::LoadSavedSegment(), Models::SegmentType::Couple);
}

TEST_F(PreferenceKeysTest, SeenAndDislikedListsUseThePackNumberInTheirNames) {
  Models::Category pack;
  // The pack number 12 and the challenge id 17 differ so that a swap would show: the key ends in
  // 12 and the value is 17.
  pack.main_category = 12;
  Models::Challenge challenge;
  challenge.id = 17;
  ChallengeSelector selector;
  // The flag picks the list: false adds the id to the seen one, true to the disliked one.
  selector.SaveListId(challenge, pack, false);
  selector.SaveListId(challenge, pack, true);
  EXPECT_EQ(Prefs().GetString("Ids_KVL_Seen_12"), "17");
  EXPECT_EQ(Prefs().GetString("Ids_KVL_Disliked_12"), "17");
}

// Only constants are compared, so no context is installed.
TEST(PreferenceKeys, TheScreensNameTheirKeysAsStored) {
  struct Case {
    std::string_view inCode;
    std::string_view stored;
  };
  const Case cases[] = {
      {LevelManager::kCategoriesSelectedKey, "CategoriesSelected"},
      {PersonalizedPackOrder::kSurveyAnswerKey, "ONBOARDING_SURVEY_2_ANS"},
      {PersonalizedPackOrder::kHadFinishOnboardingKey, "KEY_HadFinishOnBoarding"},
      {PersonalizedPackOrder::kFinishAtFriendSegmentKey, "PLAYERPREFS_FINISH_AT_FRIEND_SEGMENT"},
      {LoadingManager::kFinishedOnboardingKey, "IsFinishedOnboarding"},
      {LoadingManager::kChangingLanguageKey, "ChangingLanguage"},
      {SettingsManager::kChangingLanguageKey, "ChangingLanguage"},
      {GameData::kSegmentTypeKey, "PLAYERPREFS_SEGMENT_TYPE"},
      {Special::kRateClickedCounter, "RateClicked"},
  };
  // Both sides are string_view, so == compares the characters and not the addresses of the
  // literals.
  for (const Case& c : cases) EXPECT_EQ(c.inCode, c.stored);
}

}  // namespace
}  // namespace quillora
