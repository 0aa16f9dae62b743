// The loading screen against the reference server: offline starts with and without a cached
// catalogue (the fatal panel, and Retry once the server is back), the forced update by the
// remote minimum version, and a pack icon that arrives after the pack screen copied the packs.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "config/later_frame.h"
#include "config/remote_services_manager.h"
#include "engine/engine.h"
#include "engine/scene/button.h"
#include "engine/screens/screen_manager.h"
#include "packs/level_item.h"
#include "packs/level_manager.h"
#include "platform/memory_remote_config_source.h"
#include "startup/app_start.h"
#include "startup/loading_manager.h"
#include "startup/screen_registry.h"
#include "storage/game_data.h"
#include "storage/player_service.h"
#include "tests/content/content_fixture.h"

namespace quillora::testing {
namespace {
using Stage = LoadingManager::Stage;

// Durable preferences let a second InstallContext within one test stand for a later start. The
// onboarding mark and the cached catalogue written by the first start are still there for the
// second, while the settings are built anew from appVersion.
class LoaderTest : public ContentServerTest {
 protected:
  void Configure(AppSettings& s) override { s.appVersion = appVersion; }
  bool DurablePrefs() const override { return true; }
  engine::ScreenManager& screens() { return engine::ScreenManager::Current(); }
  std::string Active() { return screens().ActiveScreenName(); }
  LoadingManager* Loader() { return dynamic_cast<LoadingManager*>(screens().CurrentScreen()); }
  // Runs until the loading screen has reached `stage` (true) or handed over (false).
  bool ReachStage(Stage stage) {
    // The result is noted inside the predicate, because the loader may be gone once the run ends.
    // RunUntil's own result would not do: the predicate also ends the run when another screen
    // takes over, and that has to come back as false. A run that times out gives false too.
    bool reached = false;
    RunUntil([&] {
      reached = Loader() && Loader()->State() == stage;
      return reached || (!Active().empty() && Active() != "Loader");
    });
    return reached;
  }
  // A group that went through the onboarding on an earlier start.
  void ReturningGroup() { ctx().Prefs().SetInt(LoadingManager::kFinishedOnboardingKey, 1); }
  std::string appVersion = "1.0.0";
};

TEST_F(LoaderTest, OfflineStartsOnTheCachedCatalogue) {
  ServeShippedTree();
  ReturningGroup();
  StartApp(ctx());
  ASSERT_TRUE(RunUntil([&] { return Active() == "Player"; }));
  const size_t packs = GameData::Levels().size();
  ASSERT_GT(packs, 0u);
  Settle();

  StopServer();
  InstallContext();
  StartApp(ctx());
  ASSERT_TRUE(RunUntil([&] { return Active() == "Player"; }));
  EXPECT_EQ(GameData::Levels().size(), packs) << "the cached catalogue";
  // Equal pack counts could also come from a second download. The success line of a download must
  // therefore be absent, which leaves the cache as the source.
  EXPECT_TRUE(log().Has("Content loaded successfully.") == false);
}

// The bar's last stretch is the screen's last beat: the players screen opens once the bar is
// full, and no longer than that stretch and the hand-over frame after the catalogue is stored.
TEST_F(LoaderTest, ThePlayersScreenFollowsTheFullBarWithoutAPause) {
  ServeShippedTree();
  ReturningGroup();
  StartApp(ctx());
  float lastFill = 0;
  std::optional<double> storedAt, fullAt;
  ASSERT_TRUE(RunUntil([&] {
    if (Active() == "Player") return true;
    if (LoadingManager* loader = Loader()) {
      lastFill = loader->Progress();
      const double now = ctx().Clock().Time();
      if (!storedAt && !GameData::Levels().empty()) storedAt = now;
      if (!fullAt && lastFill >= 1 - 1e-4f) fullAt = now;
    }
    return false;
  }));
  ASSERT_TRUE(storedAt);
  ASSERT_TRUE(fullAt) << "the bar stopped at " << lastFill;
  const double switchedAt = ctx().Clock().Time();
  EXPECT_LE(switchedAt - *fullAt, 2.5 / 60);
  EXPECT_LE(switchedAt - *storedAt, LoadingManager::kFinalBeatSeconds + 3.5 / 60);
}

TEST_F(LoaderTest, OfflineWithoutCacheShowsTheFatalPanelAndRetryReachesThePlayers) {
  ServeShippedTree();
  StopServer();
  StartApp(ctx());
  ASSERT_TRUE(ReachStage(Stage::FatalError));
  const LoaderViews& views = Loader()->Views();
  EXPECT_TRUE(views.fatalError->ActiveSelf());
  EXPECT_FALSE(views.fatalErrorToHide->ActiveSelf()) << "the panel takes the progress bar's place";
  EXPECT_FALSE(views.objForceUpdate->ActiveSelf());
  engine::Current().RunFor(1);
  EXPECT_EQ(Active(), "Loader") << "the fatal panel stays until Retry";

  // Contact us opens the support page; a Retry while still offline shows the panel again.
  views.btnContactUs->Click();
  EXPECT_FALSE(static_cast<DesktopDevice&>(ctx().Device()).openedUrls.empty());
  ASSERT_TRUE(Loader()->Views().btnRetry->Click());
  ASSERT_TRUE(ReachStage(Stage::Running)) << "the screen opens again";
  ASSERT_TRUE(ReachStage(Stage::FatalError));
  // Retry once the server is back starts over.
  StartServer();
  ReturningGroup();
  ASSERT_TRUE(Loader()->Views().btnRetry->Click());
  ASSERT_TRUE(RunUntil([&] { return Active() == "Player"; }));
  EXPECT_FALSE(GameData::Levels().empty());
  EXPECT_TRUE(log().Has("UA Event : Loading\nAction Name : Retry"));
  // The retries belong to the start they retry: one app start recorded, stored once.
  EXPECT_EQ(GameData::SessionCount(), 1);
  const auto& lines = log().Lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.rfind("Session : ", 0) == 0; }),
            1);
}

TEST_F(LoaderTest, TheRemoteMinimumVersionForcesTheUpdateOnlyWhenItIsHigher) {
  ServeShippedTree();
  const struct {
    const char* installed;
    const char* minimum;
    bool forced;
  } rows[] = {
      {"7.5", "7.5", false},
      {"7.5", "7.6", true},
      {"7.5", "7.5.0", true},
      {"7.5", "3.0", false},
      {"7.5.1", "7.5", false},
      {"7.5", "7.10", true},
      {"7.5", "banana", false},
      {"7.5", "8", false},
      {"7.5", "1.2.3.4.5", false},
      {"7.5", "", false},
      {"7.5", "7..6", false},
      {"7.5", "-1.0", false},
      // A configuration without the key names no minimum: it never locks every start out,
      // and the desktop reads the Android key, never the iOS one.
      {"1.0.0", nullptr, false},
  };
  for (const auto& row : rows) {
    const std::string minimum = row.minimum ? row.minimum : "";
    SCOPED_TRACE(std::string(row.installed) + " against " +
                 (row.minimum ? "'" + minimum + "'" : "no minimum"));
    appVersion = row.installed;
    InstallContext();
    ReturningGroup();
    auto source = std::make_unique<MemoryRemoteConfigSource>(PostToNextFrame());
    nlohmann::json reply = {{"Soft", false}, {"MinimumVersionForForceUpdateIOS", "99.0"}};
    if (row.minimum) reply["MinimumVersionForForceUpdateAndroid"] = minimum;
    source->lastReply = MemoryRemoteConfigSource::Reply(reply);
    RemoteServicesManager::SetSource(std::move(source));
    RegisterScreens(screens());
    screens().LoadScreen("Loader");
    const bool forced = ReachStage(Stage::ForcedUpdate);
    EXPECT_EQ(forced, row.forced);
    if (forced) {
      EXPECT_TRUE(Loader()->Views().objForceUpdate->ActiveSelf());
      engine::Current().RunFor(2);
      EXPECT_EQ(Active(), "Loader") << "the update panel is final for this run";
      Loader()->Views().btnUpdate->Click();
      EXPECT_EQ(static_cast<DesktopDevice&>(ctx().Device()).openedUrls.back(),
                GameData::GetAppUrl());
    } else {
      EXPECT_TRUE(RunUntil([&] { return Active() == "Player"; })) << "a start that is not stopped";
    }
    const bool malformed = !minimum.empty() && !LoadingManager::ParseVersion(minimum);
    EXPECT_EQ(log().Contains("is not a version of 2 to 4 numbers; no forced update"), malformed);
    EXPECT_EQ(log().Contains("No minimum version in the remote configuration; no forced update"),
              minimum.empty());
  }
}

TEST_F(LoaderTest, AnIconArrivingAfterThePackScreenCopiedThePacksReachesItsTile) {
  ServeShippedTree();
  // Icons come late: the server holds them back until the pack screen is built.
  ASSERT_TRUE(Server().AddFault("PartyGame/KavorloCircle/*=delay:600000"));
  ReturningGroup();
  // Two players, so the players screen lets the group on to the packs.
  PlayerService::SavePlayers({Models::Player("Anna"), Models::Player("Ben")});
  StartApp(ctx());
  ASSERT_TRUE(RunUntil([&] { return Active() == "Player"; }));
  screens().LoadScreen("Level");
  ASSERT_TRUE(
      RunUntil([] { return LevelManager::Instance() && LevelManager::Instance()->BuildDone(); }));
  std::vector<LevelItem*> tiles = LevelManager::Instance()->Tiles();
  ASSERT_FALSE(tiles.empty());
  for (LevelItem* tile : tiles) ASSERT_EQ(tile->ShownIcon(), nullptr) << "an icon came early";

  Server().ClearFaults();
  Server().ReleaseDelays();
  ASSERT_TRUE(RunUntil([&] {
    for (LevelItem* tile : tiles)
      if (!tile->ShownIcon()) return false;
    return true;
  })) << "an icon that arrived after the tiles were built never reached its tile";
  for (LevelItem* tile : tiles) {
    const Models::Category* pack = nullptr;
    for (const auto& level : GameData::Levels())
      if (level.id == tile->GetCategory().id) pack = &level;
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(tile->ShownIcon(), pack->sprite) << "the tile shows the pack's own picture";
  }
}

// CompareVersions promises only a sign, so the result is reduced to -1, 0 or 1 before it is
// compared. For a got of 5 that is 1 - 0 = 1. The row with "x.y" shows that an unreadable version
// compares as equal, and so does not count as higher or lower.
TEST(LoaderVersions, CompareVersionsPartByPartWithAMissingPartLower) {
  const struct {
    const char* a;
    const char* b;
    int sign;
  } rows[] = {{"7.5", "7.5", 0},        {"7.5", "7.6", -1}, {"7.5", "7.5.0", -1},
              {"7.5", "3.0", 1},        {"10.0", "9.9", 1}, {"1.2.3.4", "1.2.3.4", 0},
              {"1.2.3", "1.2.3.1", -1}, {"x.y", "1.0", 0}};
  for (const auto& row : rows) {
    const int got = LoadingManager::CompareVersions(row.a, row.b);
    EXPECT_EQ((got > 0) - (got < 0), row.sign) << row.a << " vs " << row.b;
  }
}

}  // namespace
}  // namespace quillora::testing
