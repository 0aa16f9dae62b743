// The sound switch of the settings panel, in the real window: taps through SDL's event queue
// on the panel the app opens by name, and what reaches the sound output (a recorder in place
// of the audio device) afterwards.

#include <vector>

#include "engine/scene/node.h"
#include "engine/screens/screen_manager.h"
#include "platform/sound_effects.h"
#include "startup/screen_registry.h"
#include "storage/sound.h"
#include "tests/render/window_fixture.h"

namespace quillora::testing {
namespace {

class SoundSwitchTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (!_opened) return;
    // What the window's audio would be handed, recorded instead of played.
    SoundEffects::Current().SetOutput([this](SoundEffect effect) { heard.push_back(effect); });
    RegisterScreens(engine::ScreenManager::Current());
  }
  void TearDown() override {
    if (_opened) SoundEffects::Current().SetOutput(nullptr);
    WindowTest::TearDown();
  }
  // A player's tap on the middle of the node called `name`.
  void TapOn(engine::Node& root, const std::string& name) {
    engine::Node* node = root.Find(name);
    ASSERT_NE(node, nullptr) << name;
    ASSERT_TRUE(node->ActiveInHierarchy()) << name;
    auto corners = node->WorldCorners();
    Window().PushTap((glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f);
    RunFrames(3);
  }
  int Stored() { return ctx().Prefs().GetInt("SoundIsActive???", -1); }

  std::vector<SoundEffect> heard;
};

TEST_F(SoundSwitchTest, TheSwitchInTheSettingsPanelSilencesTheGameAndASecondTapBringsItBack) {
  using E = SoundEffect;
  engine::Node* panel = engine::ScreenManager::Current().OpenOverlay("Settings");
  ASSERT_NE(panel, nullptr);
  RunFrames(30);  // the panel is in place
  ASSERT_EQ(Stored(), -1) << "a fresh install has sound on by default";

  // The tap that switches sound off is already silent; so are the game's sounds after it.
  TapOn(*panel, "BtnSound");
  EXPECT_EQ(Stored(), 0);
  TapOn(*panel, "LanguageButton");  // any other button of the panel
  TapOn(*panel, "BtnLanguageBack");
  Sound::Play(E::PinTick);  // as the wheel asks for a tick at its pin
  Sound::Play(E::TimerTick);
  RunFrames(2);
  EXPECT_EQ(heard, std::vector<E>{});

  // Switched on again: that very tap sounds, and so does everything after it.
  TapOn(*panel, "SoundToggle");
  EXPECT_EQ(Stored(), 1);
  EXPECT_EQ(heard, std::vector<E>{E::ButtonTap});
  TapOn(*panel, "LanguageButton");
  Sound::Play(E::PinTick);
  EXPECT_EQ(heard, (std::vector<E>{E::ButtonTap, E::ButtonTap, E::PinTick}));
}

}  // namespace
}  // namespace quillora::testing
