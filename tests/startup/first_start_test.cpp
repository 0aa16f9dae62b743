// Whole starts of the app against the reference server, driven as a group would: the first
// start walks the onboarding (segment, survey, typed player names) to the pack screen and into
// a game; the next start opens the Player screen with the roster. Analytics reach the server's
// collector in the order they happened.

#include <gtest/gtest.h>

#include <httplib.h>
#include <algorithm>

#include <nlohmann/json.hpp>

#include "analytics/ua_manager.h"
#include "engine/engine.h"
#include "engine/scene/button.h"
#include "engine/screens/screen_manager.h"
#include "net/http_host.h"
#include "onboarding/onboarding_manager.h"
#include "packs/level_item.h"
#include "packs/level_manager.h"
#include "players/player_item.h"
#include "players/player_manager.h"
#include "players/player_ui.h"
#include "startup/app_start.h"
#include "startup/loading_manager.h"
#include "storage/game_data.h"
#include "tests/content/content_fixture.h"
#include "tests/support/screen_kit.h"

namespace quillora::testing {
namespace {
using nlohmann::json;
using Steps = std::vector<std::string>;

class Blank : public engine::Screen {};

class FirstStartTest : public ContentServerTest {
 protected:
  void Configure(AppSettings& s) override {
    s.analyticsCollector = Server().BaseUrl() + "/analytics/batch";
  }
  bool DurablePrefs() const override { return true; }

  engine::ScreenManager& screens() { return engine::ScreenManager::Current(); }
  std::string Active() { return screens().ActiveScreenName(); }
  LoadingManager* Loader() { return dynamic_cast<LoadingManager*>(screens().CurrentScreen()); }
  // Starts the app; "Game" belongs to the game screen's folder, a stand-in takes its place
  // where it is not registered.
  void Start() {
    StartApp(ctx());
    if (!screens().IsRegistered("Game"))
      screens().Register("Game", [] { return std::make_unique<Blank>(); });
  }
  void Press(engine::Node& root, std::string_view name) {
    engine::Node* node = root.Find(name);
    ASSERT_NE(node, nullptr) << name;
    ASSERT_TRUE(node->GetComponent<engine::Button>()->Click()) << name << " is not pressable";
  }
  void Wait(double seconds) {
    RunUntil([&, end = ctx().Clock().Time() + seconds] { return ctx().Clock().Time() >= end; });
  }
  // Every event the collector holds, as "name/actionName", in arrival order.
  Steps Delivered() {
    httplib::Client client("127.0.0.1", Server().Port());
    auto res = client.Get("/analytics/events");
    Steps steps;
    if (!res || res->status != 200) return steps;
    const json body = json::parse(res->body);
    for (const json& e : body["events"]) {
      std::string step = e["name"].get<std::string>();
      const json& params = e["parameters"];
      if (params.contains("actionName")) {
        const json& action = params["actionName"];
        step += "/" + (action.is_string() ? action.get<std::string>() : action.dump());
      }
      steps.push_back(step);
    }
    return steps;
  }
  // Runs until the queue has handed every event to the collector.
  void Deliver(size_t atLeast) {
    EXPECT_TRUE(RunUntil(
        [&] {
          return UAManager::PendingFlushes() == 0 && Http::Client().Pending() == 0 &&
                 Delivered().size() >= atLeast;
        },
        30));
  }
};

// True when `expected` appears in `all` in this order (other events may come between).
::testing::AssertionResult InOrder(const Steps& all, const Steps& expected) {
  size_t at = 0;
  for (const std::string& step : all)
    if (at < expected.size() && step == expected[at]) ++at;
  if (at == expected.size()) return ::testing::AssertionSuccess();
  std::string list;
  for (const auto& s : all) list += "\n  " + s;
  return ::testing::AssertionFailure()
         << "missing from " << expected[at] << " on; delivered:" << list;
}

TEST_F(FirstStartTest, OnboardingThenPacksThenGameAndTheNextStartOpensThePlayers) {
  ServeShippedTree();
  Start();
  ASSERT_TRUE(
      RunUntil([&] { return Loader() && Loader()->State() == LoadingManager::Stage::Onboarding; }));
  engine::Node& view = *Loader()->OnboardingView();
  auto& manager = *view.GetComponent<OnboardingManager>();
  EXPECT_EQ(view.Name(), "OnboardingSegment");
  EXPECT_FALSE(GameData::Levels().empty()) << "the catalogue comes before the onboarding";

  // Segment: friends.
  Wait(0.6);
  Press(view, "Friends");
  Wait(0.8);
  EXPECT_EQ(manager.CurrentIndex(), 1);
  // Survey: a mixed group, party mood; Continue.
  engine::Node& friendsBranch = *view.Find("FriendBranch");
  Press(*friendsBranch.Find("GroupQuestion"), "Survey1Choice2");
  Press(*friendsBranch.Find("MoodQuestion"), "Survey2Choice1");
  Press(view, "Continue");
  Wait(0.8);
  EXPECT_EQ(manager.CurrentIndex(), 2);
  EXPECT_EQ(ctx().Prefs().GetInt("ONBOARDING_SURVEY_2_ANS"), 2);
  EXPECT_EQ(ctx().Prefs().GetString("PLAYERPREFS_SEGMENT_TYPE"), "Friend");
  // Players: two names typed into the rows.
  PlayerUI* list = view.GetComponentInChildren<PlayerUI>(true);
  ASSERT_TRUE(RunUntil([&] { return list->ActiveRow() != nullptr; }));
  for (const char* name : {"Anna", "Ben"}) {
    if (!list->ActiveRow()) list->ClickAdd();
    TypeAndCommit(*list->ActiveRow()->tmpInputField, name);
    Wait(0.1);
  }
  Press(*view.Find("PlayerPage"), "Play");
  ASSERT_TRUE(RunUntil([&] { return Active() == "Level"; }));
  EXPECT_EQ(ctx().Prefs().GetInt(LoadingManager::kFinishedOnboardingKey), 1);

  // Packs: the personalised order for a party mood puts Showtime first; pick two and play.
  ASSERT_TRUE(
      RunUntil([] { return LevelManager::Instance() && LevelManager::Instance()->BuildDone(); }));
  LevelManager& level = *LevelManager::Instance();
  ASSERT_GE(GameData::Levels().size(), 2u);
  EXPECT_EQ(GameData::Levels().front().main_category, 72);
  for (int i : {0, 1})
    level.Tiles()[static_cast<size_t>(GameData::Levels().size()) - 1 - i]
        ->GetNode()
        .GetComponent<engine::Button>()
        ->Click();
  Press(level.Root(), "Play");
  ASSERT_TRUE(RunUntil([&] { return Active() == "Game"; }));
  EXPECT_EQ(GameData::SelectedCategories().size(), 2u);
  const Steps first{"Loading/Welcome",
                    "Loading/Open",
                    "Onboarding/Open",
                    "SegmentFriends/Tap",
                    "Onboarding/End",
                    "Onboarding/Open",
                    "OnboardingSurvey/3",
                    "OnboardingSurvey/2",
                    "MixedGroup/Tap",
                    "Onboarding/End",
                    "Onboarding/Open",
                    "Player/OpenOnboard",
                    "Player/AddPlayer",
                    "Player/AddPlayer",
                    "Player/Next",
                    "Onboarding/End",
                    "Loading/LoadingOK",
                    "Loading/End",
                    "LevelMultiSelection/Open",
                    "Level/Open",
                    "Level/Play",
                    "LevelPlayed/Tap",
                    "LevelPlayed/Tap",
                    "LevelSelect/Tap",
                    "Level/End"};
  Deliver(first.size());
  const Steps afterFirst = Delivered();
  EXPECT_TRUE(InOrder(afterFirst, first));

  // The next start: no onboarding, the Player screen with the roster.
  InstallContext();
  Start();
  ASSERT_TRUE(RunUntil([&] { return Active() == "Player"; }));
  auto* players = dynamic_cast<PlayerManager*>(screens().CurrentScreen());
  ASSERT_TRUE(
      RunUntil([&] { return players->List()->HasBegun() && players->List()->Rows().size() == 2; }));
  Wait(2);
  std::vector<std::string> shown;
  for (PlayerItem* row : players->List()->Rows()) shown.push_back(row->GetPlayer()->name);
  EXPECT_EQ(shown, (std::vector<std::string>{"Ben", "Anna"}));
  EXPECT_EQ(players->List()->ActiveRow(), nullptr);
  const Steps second{"Loading/Welcome", "Loading/Open", "Loading/LoadingOK", "Loading/End",
                     "Player/Open"};
  Deliver(afterFirst.size() + second.size());
  const Steps all = Delivered();
  ASSERT_GE(all.size(), afterFirst.size());
  EXPECT_TRUE(
      InOrder(Steps(all.begin() + static_cast<long>(afterFirst.size()), all.end()), second));
  // The game screen opened at the end of the first start reports too ("Gameplay", "Wheel").
  const auto fromGame = std::count_if(all.begin(), all.end(), [](const std::string& e) {
    return e.rfind("Gameplay/", 0) == 0 || e.rfind("Wheel/", 0) == 0;
  });
  EXPECT_EQ(all.size() - static_cast<size_t>(fromGame), first.size() + second.size())
      << "each event delivered once";
}

}  // namespace
}  // namespace quillora::testing
