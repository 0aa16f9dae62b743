// The back key on every screen and overlay a player passes: each row reaches its place as a
// player would (buttons pressed, the app's own steps run), presses back once through the
// screens' one entry point and looks at what happened. The window's Escape reaches the same
// entry point (tests/render/input_test.cpp).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analytics/ua_manager.h"
#include "config/later_frame.h"
#include "config/remote_services_manager.h"
#include "config/wheel_color_data.h"
#include "custom/custom_challenge_file.h"
#include "custom/own_challenge_layout.h"
#include "engine/engine.h"
#include "engine/scene/button.h"
#include "engine/screens/screen_manager.h"
#include "feedback/bottom_banner_manager.h"
#include "game/game_result.h"
#include "game/game_screen.h"
#include "onboarding/onboarding_manager.h"
#include "platform/memory_remote_config_source.h"
#include "platform/recording_analytics_service.h"
#include "settings/achievements/achievements_layout.h"
#include "settings/settings_layout.h"
#include "startup/app_start.h"
#include "startup/loading_manager.h"
#include "startup/screen_registry.h"
#include "storage/game_data.h"
#include "tests/content/content_fixture.h"
#include "tests/support/screen_kit.h"

namespace quillora::testing {
namespace {
using engine::BackAnswer;
using engine::Node;

// The rows reach their places through the fixture's helpers.
class BackKeyTest : public ContentServerTest {
 public:
  using ContentServerTest::ctx;
  using ContentServerTest::StopServer;

 protected:
  // The base class prepares the context and the content server first; the recorder needs the
  // context's clock.
  void SetUp() override {
    ContentServerTest::SetUp();
    ServeShippedTree();
    UAManager::SetService(std::make_unique<RecordingAnalyticsService>(&ctx().Clock()));
  }

 public:
  engine::ScreenManager& screens() { return engine::ScreenManager::Current(); }
  std::string Active() { return screens().ActiveScreenName(); }
  // Null while another screen is active, so conditions that poll during a load test it before use.
  GameScreen* Game() { return dynamic_cast<GameScreen*>(screens().CurrentScreen()); }
  LoadingManager* Loader() { return dynamic_cast<LoadingManager*>(screens().CurrentScreen()); }

  // The configuration (the built-in one, with `changes`), packs and players a game needs.
  void Ready(nlohmann::json changes = nlohmann::json::object()) {
    // Holds just the changes a row asks for; with none, the reply is an empty object.
    nlohmann::json config = nlohmann::json::object();
    for (auto& [key, value] : changes.items()) config[key] = value;
    auto source = std::make_unique<MemoryRemoteConfigSource>(PostToNextFrame());
    source->lastReply = MemoryRemoteConfigSource::Reply(config);
    // The source must be set before Initialize and GetRemoteConfig run in the task below.
    RemoteServicesManager::SetSource(std::move(source));
    RemoteServicesManager::LoadRemoteConfigJsonInProject();
    // Runs as a task because Initialize has to be awaited before the configuration is requested.
    // The lambda captures nothing, so the coroutine does not depend on the lambda object once
    // Start has returned.
    engine::Current().Start([]() -> engine::Task {
      co_await RemoteServicesManager::Initialize(false);
      RemoteServicesManager::GetRemoteConfig();
    });
    // A failure leaves only Ready. The test body notices it later through HasFatalFailure.
    ASSERT_TRUE(RunUntil([] { return RemoteServicesManager::IsRemoteConfigReady(); }));
    WheelColorData::Init();
    GameData::Levels() = {TestPack(12), TestPack(14)};
    // Both packs are selected, so a game can start without a visit to the pack screen.
    GameData::SelectedCategories() = GameData::Levels();
    GameData::Players() = {Models::Player("Anna"), Models::Player("Ben"), Models::Player("Cleo")};
    RegisterScreens(screens());
  }
  void Open(const std::string& screen) {
    // Loading takes frames, so the helper returns once the screen is really the active one.
    screens().LoadScreen(screen);
    ASSERT_TRUE(RunUntil([&] { return Active() == screen; })) << screen;
  }
  // The top-most shown node called `name`, or null.
  Node* Shown(std::string_view name) {
    Node* found = nullptr;
    // Visits parents before children and siblings in order. Each match replaces the one before, so
    // the last in that order wins. It is a std::function so that it can call itself by name.
    std::function<void(Node&)> walk = [&](Node& node) {
      // Leaving here skips the whole subtree, so checking each node's own flag is enough to rule
      // out nodes under a hidden parent.
      if (!node.ActiveSelf() || node.IsDestroyed()) return;
      if (node.Name() == name) found = &node;
      for (const auto& child : node.Children()) walk(*child);
    };
    // A root may be null, for which the check below stands.
    for (Node* root : screens().Roots())
      if (root) walk(*root);
    return found;
  }
  // Goes through Shown, so a row cannot press a button that the player would not see at that
  // moment.
  void Press(std::string_view name) {
    Node* node = Shown(name);
    ASSERT_NE(node, nullptr) << name << " is not shown";
    auto* button = node->GetComponent<engine::Button>();
    ASSERT_TRUE(button && button->Click()) << name << " is not pressable";
  }
  void Wait(double seconds) { engine::Current().RunFor(seconds); }
  // The rows are free lambdas without access to the fixture's protected members, so the helpers
  // they use are public and wrap the inherited ones.
  bool Until(const std::function<bool()>& done) { return RunUntil(done); }

  void GameWithWheelReady(nlohmann::json changes = nlohmann::json::object()) {
    Ready(std::move(changes));
    Open("Game");
    // Game() is null until the screen has loaded, so it is tested before the wheel is asked.
    ASSERT_TRUE(Until([&] { return Game() && Game()->Game().spinAvailable; }));
    Wait(1.5);  // the buttons have come in
  }
  void GameWithCard(nlohmann::json changes = nlohmann::json::object()) {
    GameWithWheelReady(std::move(changes));
    // The spin is pressed as a player would, and the wait ends when the card shows its done
    // button.
    Press("SpinButton");
    ASSERT_TRUE(
        Until([] { return GameResult::Instance() && GameResult::Instance()->DoneShown(); }));
  }
  void SettingsOver(const std::string& screen) {
    Ready();
    Open(screen);
    // Opened by its overlay name through the screen manager, which is also how the checks look it
    // up.
    ASSERT_NE(screens().OpenOverlay(kSettingsOverlayName), nullptr);
    engine::Current().RunFrames(2);
  }
  size_t Banners() { return Game() ? Game()->Banners().Banners().size() : 0; }
  // Takes the member function that shows the banner, so the tip and the thanks rows share one
  // path. The game must exist first, as the banner manager belongs to it.
  void GameWithBanner(engine::Task (BottomBannerManager::*show)()) {
    GameWithCard();
    // The brackets around the member access are needed, because the call would otherwise bind
    // before ".*".
    engine::Current().Start((Game()->Banners().*show)());
    Wait(1);
    ASSERT_EQ(Banners(), 1u);
  }
  void ExpectBannerGone() {
    // Leaves the banner time to go away; the game screen must still be there afterwards, so back
    // closed the banner and nothing more.
    Wait(2);
    EXPECT_EQ(Banners(), 0u);
    EXPECT_EQ(Active(), "Game");
  }
  void LanguageConfirmationOpen() {
    SettingsOver("Player");
    Press("LanguageButton");
    Press("Lang_French");
    ASSERT_NE(Shown("ConfirmLanguage"), nullptr);
  }
};

// One place in the app: how to get there, what Back must answer, and what must hold afterwards.
// The steps are stored as functions because they need the running fixture, which does not exist
// when the table is built.
struct Row {
  const char* place;
  std::function<void(BackKeyTest&)> reach;
  // Across the table, Ran goes with a visible change, while Held and Nothing both leave the player
  // where they were.
  BackAnswer answer;
  // What the back did (or that nothing changed).
  std::function<void(BackKeyTest&)> check;
};

// The place names become test names, so they must be unique and made of letters and digits. The
// lambdas take the fixture as their argument and capture nothing from outside.
const Row kRows[] = {
    {"LoaderWhileLoading",
     [](BackKeyTest& t) {
       // Ready would register the screens, but this row needs the loader before anything is
       // loaded, so it registers them itself.
       RegisterScreens(t.screens());
       t.screens().LoadScreen("Loader");
       // Two frames bring the loader up and leave it still at work.
       engine::Current().RunFrames(2);
     },
     BackAnswer::Nothing, [](BackKeyTest& t) { EXPECT_EQ(t.Active(), "Loader"); }},
    {"OnboardingFirstPage",
     [](BackKeyTest& t) {
       StartApp(t.ctx());
       ASSERT_TRUE(t.Until([&] { return t.Loader() && t.Loader()->OnboardingView(); }));
       t.Wait(1);
     },
     BackAnswer::Held,
     [](BackKeyTest& t) {
       auto* manager = t.Loader()->OnboardingView()->GetComponent<OnboardingManager>();
       EXPECT_EQ(manager->CurrentIndex(), 0);
     }},
    {"OnboardingSurvey",
     [](BackKeyTest& t) {
       StartApp(t.ctx());
       ASSERT_TRUE(t.Until([&] { return t.Loader() && t.Loader()->OnboardingView(); }));
       t.Wait(1);
       // Choosing a segment moves on to the survey, so back has a page to return to. The first
       // page has none and holds the key.
       t.Press("Friends");
       t.Wait(1);
     },
     BackAnswer::Ran,
     [](BackKeyTest& t) {
       auto* manager = t.Loader()->OnboardingView()->GetComponent<OnboardingManager>();
       EXPECT_EQ(manager->CurrentIndex(), 0) << "back to the segment page";
     }},
    {"OnboardingPlayers",
     [](BackKeyTest& t) {
       StartApp(t.ctx());
       ASSERT_TRUE(t.Until([&] { return t.Loader() && t.Loader()->OnboardingView(); }));
       t.Wait(1);
       t.Press("Friends");
       t.Wait(1);
       // Both questions are answered before Continue, which leads to the page after the survey.
       t.Press("Survey1Choice2");
       t.Press("Survey2Choice1");
       t.Press("Continue");
       t.Wait(1);
     },
     BackAnswer::Ran,
     [](BackKeyTest& t) {
       auto* manager = t.Loader()->OnboardingView()->GetComponent<OnboardingManager>();
       EXPECT_EQ(manager->CurrentIndex(), 1) << "back to the survey";
     }},
    {"LoaderNoConnection",
     [](BackKeyTest& t) {
       // The server must be gone before the app starts, or the loader could fetch its content.
       t.StopServer();
       // Marks the onboarding as done, so the loader goes on to the connection instead of stopping
       // at the first page.
       t.ctx().Prefs().SetInt(LoadingManager::kFinishedOnboardingKey, 1);
       StartApp(t.ctx());
       ASSERT_TRUE(t.Until(
           [&] { return t.Loader() && t.Loader()->State() == LoadingManager::Stage::FatalError; }));
     },
     BackAnswer::Nothing,
     [](BackKeyTest& t) { EXPECT_TRUE(t.Loader()->Views().fatalError->ActiveSelf()); }},
    {"LoaderForcedUpdate",
     [](BackKeyTest& t) {
       t.ctx().Prefs().SetInt(LoadingManager::kFinishedOnboardingKey, 1);
       auto source = std::make_unique<MemoryRemoteConfigSource>(PostToNextFrame());
       // A minimum of 999.0 lies above the running version, which brings the loader to its
       // ForcedUpdate stage.
       source->lastReply =
           MemoryRemoteConfigSource::Reply({{"MinimumVersionForForceUpdateAndroid", "999.0"}});
       RemoteServicesManager::SetSource(std::move(source));
       RegisterScreens(t.screens());
       t.screens().LoadScreen("Loader");
       ASSERT_TRUE(t.Until([&] {
         return t.Loader() && t.Loader()->State() == LoadingManager::Stage::ForcedUpdate;
       }));
     },
     BackAnswer::Nothing,
     [](BackKeyTest& t) { EXPECT_TRUE(t.Loader()->Views().objForceUpdate->ActiveSelf()); }},
    {"Players",
     [](BackKeyTest& t) {
       // The player screen is where back from the packs and from both game over views ends; from
       // here it leads no further.
       t.Ready();
       t.Open("Player");
     },
     BackAnswer::Nothing, [](BackKeyTest& t) { EXPECT_EQ(t.Active(), "Player"); }},
    {"Packs",
     [](BackKeyTest& t) {
       t.Ready();
       t.Open("Level");
       t.Wait(2);
     },
     BackAnswer::Ran, [](BackKeyTest& t) { EXPECT_EQ(t.Active(), "Player"); }},
    {"GameWheel", [](BackKeyTest& t) { t.GameWithWheelReady(); }, BackAnswer::Ran,
     [](BackKeyTest& t) { EXPECT_EQ(t.Active(), "Level"); }},
    {"GameCard", [](BackKeyTest& t) { t.GameWithCard(); }, BackAnswer::Held,
     [](BackKeyTest& t) {
       EXPECT_EQ(t.Active(), "Game");
       // The assertion guards the next line, which would otherwise go through a null pointer.
       ASSERT_NE(GameResult::Instance(), nullptr);
       EXPECT_TRUE(GameResult::Instance()->Shown());
     }},
    {"GameCardFullScreen",
     [](BackKeyTest& t) {
       // The full screen button is switched on through the configuration, so the change has to be
       // in the reply before the game opens.
       t.GameWithCard({{"EnableFullScreen", true}});
       t.Press("FullScreenButton");
       ASSERT_TRUE(GameResult::Instance()->IsFullScreen());
     },
     BackAnswer::Ran,
     [](BackKeyTest& t) {
       // Back undoes the full screen first; the game is not left.
       EXPECT_FALSE(GameResult::Instance()->IsFullScreen());
       EXPECT_EQ(t.Active(), "Game");
     }},
    {"GameTipBanner",
     [](BackKeyTest& t) { t.GameWithBanner(&BottomBannerManager::ShowNeverLikeBanner); },
     BackAnswer::Ran, [](BackKeyTest& t) { t.ExpectBannerGone(); }},
    {"GameThanksBanner",
     [](BackKeyTest& t) { t.GameWithBanner(&BottomBannerManager::ShowLikeThanks); },
     BackAnswer::Ran, [](BackKeyTest& t) { t.ExpectBannerGone(); }},
    {"GameOverClassic",
     [](BackKeyTest& t) {
       t.GameWithWheelReady();
       // Ends the game directly rather than playing it through; the configuration decides which of
       // the two views appears.
       t.Game()->Game().GameOver();
       t.Wait(2);
       ASSERT_NE(t.Game()->Game().ClassicGameOver(), nullptr);
     },
     BackAnswer::Ran, [](BackKeyTest& t) { EXPECT_EQ(t.Active(), "Player"); }},
    {"GameOverList",
     [](BackKeyTest& t) {
       // Without this change the same steps lead to the classic view, as in the row before.
       t.GameWithWheelReady({{"GameOverType", "list"}});
       t.Game()->Game().GameOver();
       t.Wait(2);
       ASSERT_NE(t.Game()->Game().ListGameOver(), nullptr);
     },
     BackAnswer::Ran, [](BackKeyTest& t) { EXPECT_EQ(t.Active(), "Player"); }},
    {"SettingsOverPacks", [](BackKeyTest& t) { t.SettingsOver("Level"); }, BackAnswer::Ran,
     [](BackKeyTest& t) {
       // Closing takes a moment, so the overlay is looked up after a short wait.
       t.Wait(0.1);
       EXPECT_EQ(t.screens().FindOverlay(kSettingsOverlayName), nullptr);
       EXPECT_EQ(t.Active(), "Level");
     }},
    {"SettingsOverGame",
     [](BackKeyTest& t) {
       t.GameWithWheelReady();
       // Opens the panel with the game's own button, where the row before opens it by name.
       t.Press("SettingsButton");
       engine::Current().RunFrames(2);
       ASSERT_NE(t.screens().FindOverlay(kSettingsOverlayName), nullptr);
     },
     BackAnswer::Ran,
     [](BackKeyTest& t) {
       t.Wait(0.1);
       EXPECT_EQ(t.screens().FindOverlay(kSettingsOverlayName), nullptr);
       EXPECT_EQ(t.Active(), "Game");
     }},
    {"LanguageList",
     [](BackKeyTest& t) {
       t.SettingsOver("Player");
       t.Press("LanguageButton");
     },
     BackAnswer::Ran,
     [](BackKeyTest& t) {
       EXPECT_EQ(t.Shown("ObjLanguage"), nullptr);
       EXPECT_NE(t.Shown("ObjClose"), nullptr);
       // Back closes one layer at a time: the list goes, the panel under it stays for the next
       // press.
       EXPECT_NE(t.screens().FindOverlay(kSettingsOverlayName), nullptr) << "the panel stays";
     }},
    {"LanguageConfirmation", [](BackKeyTest& t) { t.LanguageConfirmationOpen(); }, BackAnswer::Ran,
     [](BackKeyTest& t) {
       EXPECT_EQ(t.Shown("ConfirmLanguage"), nullptr) << "back cancels";
       EXPECT_EQ(t.ctx().Localization().CurrentLanguage(), "English");
       EXPECT_NE(t.screens().FindOverlay(kSettingsOverlayName), nullptr);
     }},
    {"LanguageChangeUnderWay",
     [](BackKeyTest& t) {
       t.LanguageConfirmationOpen();
       // From here the change cannot be stopped. The app quits two seconds after the confirmation,
       // and the check runs only a few frames after it.
       t.Press("BtnConfirmChangeLanguage");
     },
     BackAnswer::Held,
     [](BackKeyTest& t) {
       EXPECT_NE(t.Shown("ObjBlockAfterConfirm"), nullptr);
       EXPECT_NE(t.screens().FindOverlay(kSettingsOverlayName), nullptr);
     }},
    {"OwnChallengesList",
     [](BackKeyTest& t) {
       ASSERT_TRUE(CustomChallengeFile::Save({{"<b>{Player1}</b> sings.", 123456, 1}}));
       t.SettingsOver("Level");
       t.Press("BtnCustom");
       t.Wait(1);
       // With a challenge already saved the panel opens on its list; an open editor would make
       // this the case of the next row.
       ASSERT_EQ(t.Shown("Edition"), nullptr);
     },
     BackAnswer::Ran,
     [](BackKeyTest& t) {
       EXPECT_EQ(t.Shown(kOwnChallengePanelName), nullptr);
       EXPECT_NE(t.screens().FindOverlay(kSettingsOverlayName), nullptr) << "the settings stay";
     }},
    {"OwnChallengeEditor",
     [](BackKeyTest& t) {
       ASSERT_TRUE(CustomChallengeFile::Save({{"<b>{Player1}</b> sings.", 123456, 1}}));
       t.SettingsOver("Level");
       t.Press("BtnCustom");
       t.Wait(1);
       t.Press("BtnNew");
       ASSERT_NE(t.Shown("Edition"), nullptr);
     },
     BackAnswer::Ran,
     [](BackKeyTest& t) {
       EXPECT_EQ(t.Shown("Edition"), nullptr) << "back discards";
       EXPECT_NE(t.Shown(kOwnChallengePanelName), nullptr) << "the list stays";
       // Only the challenge saved at the start is on disk, so the new one was not written.
       EXPECT_EQ(CustomChallengeFile::Load().size(), 1u);
     }},
    {"Achievements",
     [](BackKeyTest& t) {
       t.SettingsOver("Level");
       t.Press("BtnAchievements");
       ASSERT_NE(t.Shown(kAchievementsPanelName), nullptr);
     },
     BackAnswer::Ran,
     [](BackKeyTest& t) {
       t.Wait(0.1);
       EXPECT_EQ(t.Shown(kAchievementsPanelName), nullptr);
       EXPECT_NE(t.screens().FindOverlay(kSettingsOverlayName), nullptr);
     }},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Row.
// Failures then show the place instead of raw bytes.
void PrintTo(const Row& row, std::ostream* out) {
  *out << row.place;
}

// Joins the helpers with the row parameter, so the rows can be handed the test itself.
class BackKeyRows : public BackKeyTest, public ::testing::WithParamInterface<Row> {};

TEST_P(BackKeyRows, BackDoesWhatThisPlaceDeclares) {
  const Row& row = GetParam();
  row.reach(*this);
  // An assertion that fails inside a helper or lambda ends only that function. Without this line
  // back would be pressed in the wrong place and the check could go through null pointers.
  if (HasFatalFailure()) return;
  EXPECT_EQ(screens().Back(), row.answer);
  // Lets a requested screen change or closing take effect before the check; rows that need longer
  // wait on their own.
  engine::Current().RunFrames(2);
  row.check(*this);
}

INSTANTIATE_TEST_SUITE_P(Places, BackKeyRows, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& row) {
                           // Names each test after its place, so a single row can be picked with a
                           // filter.
                           return std::string(row.param.place);
                         });

}  // namespace
}  // namespace quillora::testing
