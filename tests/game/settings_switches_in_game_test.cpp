// The sound and vibration switches of the settings panel, opened with the game screen's own
// button, hold for what the game does next: the spin's start, the wheel's pin ticks, the win
// and the card timer's countdown.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/scene/button.h"
#include "game/game_result.h"
#include "platform/sound_effects.h"
#include "settings/settings_layout.h"
#include "tests/game/game_screen_fixture.h"

namespace quillora::testing {
namespace {

class SettingsSwitchesInGameTest : public GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    engine::ScreenManager::Current().RegisterOverlay(kSettingsOverlayName, BuildSettingsPanel);
    SoundEffects::Current().SetOutput([this](SoundEffect effect) { heard.push_back(effect); });
  }
  void TearDown() override {
    SoundEffects::Current().SetOutput(nullptr);
    GameScreenTest::TearDown();
  }
  GameManager& Game() { return Screen()->Game(); }
  bool Press(engine::Node& root, const char* name) {
    auto* button = root.FindComponent<engine::Button>(name);
    return button && button->Click();
  }
  // Through the game's settings button: taps `switches` in the panel, then closes it.
  void SwitchInPanel(std::vector<const char*> switches) {
    ASSERT_TRUE(UntilSpinReady());
    ASSERT_TRUE(Press(Screen()->Root(), "SettingsButton"));
    Frames(2);
    engine::Node* panel = Screen()->OverlayLayer().Find(kSettingsOverlayName);
    ASSERT_NE(panel, nullptr);
    for (const char* name : switches) EXPECT_TRUE(Press(*panel, name)) << name;
    EXPECT_TRUE(Press(*panel, "ObjClose"));
    Frames(2);
  }
  bool CardDoneShown() { return Game().Card() && Game().Card()->DoneShown(); }
  // Until the card of before has gone and the next one is shown in full.
  bool NextCardShown() {
    return RunUntil([&] { return !CardDoneShown(); }) && RunUntil([&] { return CardDoneShown(); });
  }
  // A spin, until its card is shown, and that card done.
  void SpinToCard() {
    ASSERT_TRUE(UntilSpinReady());
    ASSERT_TRUE(Screen()->Layout().spinButton->GetComponent<engine::Button>()->Click());
    ASSERT_TRUE(NextCardShown());
    DoneCard();
  }
  void DoneCard() {
    const int completed = GameData::QuestionDone();
    Game().Card()->Done();
    ASSERT_TRUE(RunUntil([&] { return GameData::QuestionDone() > completed; }));
  }
  // A card with a 3 s timer (the spin skipped), counted down to 0 and done.
  void TimedCard() {
    ASSERT_TRUE(UntilSpinReady());
    Game().currentChallenge.timer = 3;
    Game().SkipWheelSpinning();
    ASSERT_TRUE(RunUntil([&] { return !CardDoneShown(); }));
    ASSERT_TRUE(
        RunUntil([&] { return Game().Card() && Game().Card()->GetTimer().TimerIsActive(); }));
    Game().Card()->GetTimer().Click();
    ASSERT_TRUE(RunUntil([&] { return Game().Card()->DoneShown(); }, 5));
    DoneCard();
  }
  long Count(SoundEffect e) const { return std::count(heard.begin(), heard.end(), e); }
  void Forget() {
    heard.clear();
    device().vibrations.clear();
  }

  std::vector<SoundEffect> heard;
};

TEST_F(SettingsSwitchesInGameTest, SwitchedOffNothingVibratesOrSoundsAndSwitchedOnAgainBoth) {
  OpenGame();
  Game().maxQuestion = 10;  // no game over within the test's four cards
  // A fresh install: the spin's start and every pin tick vibrate, the wheel ticks and wins.
  SpinToCard();
  EXPECT_GE(Count(SoundEffect::PinTick), 12);
  EXPECT_EQ(Count(SoundEffect::RevealSting), 1);
  EXPECT_GE(device().vibrations.size(), size_t(Count(SoundEffect::PinTick)) + 1);
  Forget();

  SwitchInPanel({"BtnSound", "BtnVibration"});
  ASSERT_EQ(ctx().Prefs().GetInt("SoundIsActive???", -1), 0);
  ASSERT_EQ(ctx().Prefs().GetInt("Vibration", -1), 0);
  SpinToCard();
  TimedCard();
  EXPECT_TRUE(device().vibrations.empty()) << device().vibrations.size() << " vibrations";
  EXPECT_TRUE(heard.empty()) << heard.size() << " sounds";

  SwitchInPanel({"SoundToggle", "VibrationToggle"});
  ASSERT_EQ(ctx().Prefs().GetInt("SoundIsActive???", -1), 1);
  ASSERT_EQ(ctx().Prefs().GetInt("Vibration", -1), 1);
  TimedCard();
  EXPECT_EQ(Count(SoundEffect::TimerTickLast), 4) << "3, 2, 1 and 0";
  EXPECT_GE(device().vibrations.size(), 3u) << "the countdown vibrates";
}

}  // namespace
}  // namespace quillora::testing
