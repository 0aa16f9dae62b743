// What the game asks the sound service to play, recorded: the whoosh as the wheel takes off, a
// tick each time a slice passes the pin while it turns, the sting when the chosen slice comes
// close, the ending effect's own sound, the card's flip, a tick for each of a countdown's last
// seconds (the last three in their own sound); and nothing at all while the sound switch is off.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/button.h"
#include "game/game_result.h"
#include "platform/sound_effects.h"
#include "tests/game/game_screen_fixture.h"

namespace quillora::testing {
namespace {

class GameSoundsTest : public GameScreenTest {
 protected:
  struct Played {
    SoundEffect effect;
    double at;
  };
  void SetUp() override {
    GameScreenTest::SetUp();
    SoundEffects::Current().SetOutput([this](SoundEffect effect) {
      played.push_back({effect, ctx().Clock().Time()});
    });
  }
  void TearDown() override {
    SoundEffects::Current().SetOutput(nullptr);
    GameScreenTest::TearDown();
  }
  GameManager& Game() { return Screen()->Game(); }
  size_t Count(SoundEffect effect) const {
    return size_t(std::count_if(played.begin(), played.end(),
                                [&](const Played& p) { return p.effect == effect; }));
  }
  // Presses spin and runs until the card has settled; returns the game time of the press.
  double SpinToCard() {
    EXPECT_TRUE(UntilSpinReady());
    const double pressed = ctx().Clock().Time();
    EXPECT_TRUE(Screen()->Layout().spinButton->GetComponent<engine::Button>()->Click());
    EXPECT_TRUE(RunUntil([&] { return Game().Card() && Game().Card()->DoneShown(); }));
    return pressed;
  }
  // Completes the card and shows a timed one (skipping the spin), counts it down to 0.
  void CountDownATimedCard(int seconds) {
    const int completed = GameData::QuestionDone();
    Game().Card()->Done();
    ASSERT_TRUE(RunUntil([&] { return GameData::QuestionDone() > completed; }));
    ASSERT_TRUE(UntilSpinReady());
    Game().currentChallenge.timer = seconds;
    Game().SkipWheelSpinning();
    ASSERT_TRUE(
        RunUntil([&] { return Game().Card() && Game().Card()->GetTimer().TimerIsActive(); }));
    Game().Card()->GetTimer().Click();
    ASSERT_TRUE(RunUntil([&] { return Game().Card()->DoneShown(); }, seconds + 2));
  }

  std::vector<Played> played;
};

TEST_F(GameSoundsTest, EachMomentOfATurnSoundsInItsOrder) {
  OpenGame();
  const double pressed = SpinToCard();
  EXPECT_EQ(Count(SoundEffect::RevealSting), 1u);
  EXPECT_EQ(Count(SoundEffect::SpinWhoosh), 1u);
  EXPECT_EQ(Count(SoundEffect::CardFlip), 1u);
  // A tick for every slice that enters the pin, as the pin's vibration: three turns of twelve.
  EXPECT_GE(Count(SoundEffect::PinTick), 24u);
  const auto& vibrations = static_cast<DesktopDevice&>(ctx().Device()).vibrations;
  const size_t pinVibrations = size_t(std::count(vibrations.begin(), vibrations.end(), 100)) - 1;
  EXPECT_EQ(Count(SoundEffect::PinTick), pinVibrations) << "the spin press vibrates 100 ms too";
  const auto at = [&](SoundEffect effect) {
    return std::find_if(played.begin(), played.end(),
                        [&](const Played& p) { return p.effect == effect; });
  };
  const auto win = at(SoundEffect::RevealSting);
  ASSERT_NE(win, played.end());
  // The whoosh starts the turn, before its first tick; the ending effect's own sound follows
  // the sting, and the card's flip comes last.
  ASSERT_LT(at(SoundEffect::SpinWhoosh), at(SoundEffect::PinTick));
  const auto effect = std::find_if(played.begin(), played.end(), [](const Played& p) {
    return p.effect >= SoundEffect::EffectSweep && p.effect <= SoundEffect::EffectBurst;
  });
  ASSERT_NE(effect, played.end()) << "the ending effect sounds";
  EXPECT_LT(win, effect);
  EXPECT_LT(effect, at(SoundEffect::CardFlip));
  for (const Played& p : played) {
    if (p.effect != SoundEffect::PinTick) continue;
    // The intro is silent; the ticks come with the turn (0.25 s after the press, 3 s long).
    EXPECT_GE(p.at, pressed + 0.25 - 1e-6);
    EXPECT_LE(p.at, win->at);
  }
  EXPECT_LE(win->at, pressed + 0.25 + 3 + 1.0 + 0.05) << "the close-up follows the 1 s pose";

  played.clear();
  CountDownATimedCard(3);
  // 3, 2, 1 and 0 each pop with the last seconds' tick; a skipped spin neither ticks nor stings.
  EXPECT_EQ(Count(SoundEffect::TimerTickLast), 4u);
  EXPECT_EQ(Count(SoundEffect::TimerTick), 0u);
  EXPECT_EQ(Count(SoundEffect::PinTick), 0u);
  EXPECT_EQ(Count(SoundEffect::RevealSting), 0u);

  played.clear();
  CountDownATimedCard(5);
  EXPECT_EQ(Count(SoundEffect::TimerTick), 2u) << "5 and 4";
  EXPECT_EQ(Count(SoundEffect::TimerTickLast), 4u);
}

TEST_F(GameSoundsTest, NothingPlaysWithTheSoundSwitchOff) {
  GameData::SetSound(false);
  OpenGame();
  SpinToCard();
  CountDownATimedCard(3);
  EXPECT_TRUE(played.empty()) << played.size() << " sounds, the first effect "
                              << int(played.empty() ? SoundEffect::Count : played[0].effect);
  for (int effect = 0; effect < int(SoundEffect::Count); ++effect)
    EXPECT_EQ(SoundEffects::Current().Count(SoundEffect(effect)), 0) << effect;
}

}  // namespace
}  // namespace quillora::testing
