// The headless startup against the reference server: the shipped catalogue in both languages,
// no catalogue at all, and the bounded wait for the remote configuration.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "config/later_frame.h"
#include "config/remote_services_manager.h"
#include "engine/screens/screen_manager.h"
#include "platform/memory_remote_config_source.h"
#include "startup/headless_run.h"
#include "startup/loading_manager.h"
#include "startup/screen_registry.h"
#include "storage/game_data.h"
#include "tests/content/content_fixture.h"

namespace quillora::testing {
namespace {

// The report the run printed, and its exit code.
struct RunOutcome {
  int exitCode = -1;
  std::string report;
};

// RunHeadlessStartup prints to a FILE*, so the report goes through an unnamed temporary file and
// is read back in 4096-byte pieces. The file disappears when it is closed.
RunOutcome RunStartup(Context& context) {
  RunOutcome run;
  std::FILE* out = std::tmpfile();
  run.exitCode = RunHeadlessStartup(context, out);
  // The stream stands at the end of what was printed, and C requires a repositioning call between
  // writing and reading the same stream. Without it the loop below would find no report.
  std::rewind(out);
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) run.report.append(buffer, n);
  std::fclose(out);
  return run;
}

class HeadlessStartupTest : public ContentServerTest {
 protected:
  void Configure(AppSettings& s) override { s.language = language; }
  std::string language = "English";
};

TEST_F(HeadlessStartupTest, LoadsTheShippedCatalogueInEnglishAndFrench) {
  ServeShippedTree();
  std::map<std::string, std::string> firstTexts;  // language -> first challenge of a free pack
  for (std::string name : {"English", "French"}) {
    SCOPED_TRACE(name);
    // The name has to be set before InstallContext, because Configure copies the member into the
    // settings of the context being built. The assertion after it confirms that the switch took
    // effect.
    language = name;
    InstallContext();
    ASSERT_EQ(ctx().Localization().CurrentLanguage(), name);

    RunOutcome run = RunStartup(ctx());

    ASSERT_EQ(run.exitCode, kHeadlessLoaded) << run.report;
    ASSERT_FALSE(GameData::Levels().empty());
    EXPECT_FALSE(GameData::BackupChallenges().empty());
    int freePacks = 0;
    for (const Models::Category& pack : GameData::Levels()) {
      if (!pack.free) continue;
      ++freePacks;
      EXPECT_FALSE(pack.challenges.empty()) << pack.name;
      if (!pack.challenges.empty() && !firstTexts.count(name))
        firstTexts[name] = pack.challenges.front().text;
    }
    EXPECT_GT(freePacks, 0);
    EXPECT_NE(run.report.find(GameData::Levels().front().name), std::string::npos) << run.report;
    // One start asks for its language's catalogue exactly once; a second fetch or a fetch of the
    // other language's path fails here.
    EXPECT_EQ(CountRequests("/" + CataloguePath(name)), 1);
    EXPECT_TRUE(RemoteServicesManager::IsRemoteConfigReady());
  }
  // The size is checked first because operator[] adds an empty text for a missing language, and an
  // empty text would pass the inequality below without comparing anything.
  ASSERT_EQ(firstTexts.size(), 2u);
  EXPECT_NE(firstTexts["English"], firstTexts["French"]);
}

TEST_F(HeadlessStartupTest, NoCatalogueEndsTheRunWithAFailure) {
  StopServer();
  RunOutcome run = RunStartup(ctx());
  EXPECT_EQ(run.exitCode, kHeadlessNoCatalogue);
  EXPECT_TRUE(GameData::Levels().empty());
}

// The catalogue request waits for the remote configuration 10 s of game time at most, and goes
// out in the frame the configuration arrives, not at a later check.
TEST_F(HeadlessStartupTest, CatalogueIsRequestedWhenTheConfigIsReadyOrAfterTenSeconds) {
  Serve(CataloguePath(), CatalogueJson({{1, "Classic", "classic.png", false}}));
  for (bool silent : {false, true}) {
    SCOPED_TRACE(silent);
    InstallContext();
    auto source = std::make_unique<MemoryRemoteConfigSource>(PostToNextFrame());
    source->silent = silent;
    source->lastReply = MemoryRemoteConfigSource::Reply(
        {{"Soft", false}, {"MinimumVersionForForceUpdateAndroid", "1.0"}});
    RemoteServicesManager::SetSource(std::move(source));
    auto& screens = ctx().State<engine::ScreenManager>();
    RegisterScreens(screens);
    screens.LoadScreen("Loader");
    const double began = ctx().Clock().Time();
    auto loader = [&] { return dynamic_cast<LoadingManager*>(screens.CurrentScreen()); };
    std::optional<double> askedAt;
    ASSERT_TRUE(RunUntil([&] {
      if (!loader()) return false;
      askedAt = loader()->CatalogueRequestedAt();
      return loader()->State() == LoadingManager::Stage::Finished;
    }));

    ASSERT_TRUE(askedAt);
    const double waited = *askedAt - began;
    if (silent) {
      EXPECT_GE(waited, 10.0);
      EXPECT_LE(waited, 10.1);
    } else {
      // The services' start takes a few frames and the reply one more; a check every quarter
      // second would send the request at 0.3 s.
      EXPECT_LE(waited, 0.1);
    }
  }
}

}  // namespace
}  // namespace quillora::testing
