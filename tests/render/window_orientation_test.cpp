// Turning the window turns the game: the card on the game screen goes full screen when the
// window becomes wider than tall (Ctrl+R, or a resize) and back when it stands up again. The
// orientation comes from the window itself, through the app's own device services.

#include "analytics/ua_manager.h"
#include "config/wheel_color_data.h"
#include "engine/engine.h"
#include "engine/screens/screen_manager.h"
#include "game/game_result.h"
#include "game/game_screen.h"
#include "platform/recording_analytics_service.h"
#include "storage/game_data.h"
#include "tests/render/window_fixture.h"
#include "tests/support/screen_kit.h"

namespace quillora::testing {
namespace {

// How the player turns the window between portrait and landscape.
enum class Turning { CtrlR, Resize };

class WindowOrientationTest : public WindowTest, public ::testing::WithParamInterface<Turning> {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (!_opened) return;
    UAManager::SetService(std::make_unique<RecordingAnalyticsService>(&ctx().Clock()));
    MakeRemoteConfigReady({{"EnableFullScreen", true}});
    WheelColorData::Init();
    GameData::Levels() = {TestPack(12)};
    GameData::SelectedCategories() = GameData::Levels();
    GameData::Players() = {Models::Player("Anna"), Models::Player("Ben"), Models::Player("Cleo")};
    auto& screens = engine::ScreenManager::Current();
    RegisterGameScreen(screens);
    screens.LoadScreen(GameScreen::kName);
    RunFrames(1);
  }
  GameScreen* Game() {
    return dynamic_cast<GameScreen*>(engine::ScreenManager::Current().CurrentScreen());
  }
  // Spins and waits (headless frames, for speed) until the card stands with its Done button.
  GameResult* PlayToTheCard() {
    if (!RunFramesUntil([this] { return Game() && Game()->Game().spinAvailable; }, 10))
      return nullptr;
    Game()->Game().Spin();
    bool settled = RunFramesUntil(
        [] {
          GameResult* card = GameResult::Instance();
          return card && card->DoneShown();
        },
        30);
    return settled ? GameResult::Instance() : nullptr;
  }
  void Turn() {
    if (GetParam() == Turning::CtrlR) {
      PushKey(SDLK_r, KMOD_LCTRL);
    } else {
      // The window dragged into the other shape.
      glm::vec2 size = Window().GetWindow().Size();
      SDL_SetWindowSize(Window().GetWindow().Handle(), int(size.y), int(size.x));
    }
  }
  bool FullScreenShown(GameResult& card) {
    engine::Node* full = card.FullScreen().GetNode();
    return card.IsFullScreen() && full && full->ActiveInHierarchy();
  }
};

TEST_P(WindowOrientationTest, TheCardGoesFullScreenWhenTheWindowLiesDownAndBackWhenItStands) {
  ASSERT_TRUE(_opened);
  GameResult* card = PlayToTheCard();
  ASSERT_NE(card, nullptr) << "no card came";
  RunFrames(2);
  EXPECT_FALSE(FullScreenShown(*card));

  Turn();
  RunFrames(3);
  ASSERT_TRUE(Window().GetWindow().Landscape());
  EXPECT_EQ(ctx().Device().Orientation(), ScreenOrientation::LandscapeLeft);
  EXPECT_TRUE(FullScreenShown(*card)) << "the card stayed as it was in a landscape window";

  Turn();
  RunFrames(3);
  ASSERT_FALSE(Window().GetWindow().Landscape());
  EXPECT_FALSE(FullScreenShown(*card)) << "the full-screen card stayed in a portrait window";
}

INSTANTIATE_TEST_SUITE_P(Turnings, WindowOrientationTest,
                         ::testing::Values(Turning::CtrlR, Turning::Resize),
                         [](const ::testing::TestParamInfo<Turning>& turning) {
                           return std::string(turning.param == Turning::CtrlR ? "CtrlR" : "Resize");
                         });

}  // namespace
}  // namespace quillora::testing
