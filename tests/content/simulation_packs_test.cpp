// The simulation plays the packs it was asked for with their cards, over a real server: it
// waits for a download that takes real time, and stops with a line when a pack's cards cannot
// be had at all, rather than playing the pack without them.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/simulation/game_simulation.h"
#include "tests/content/content_fixture.h"

namespace quillora::testing {
namespace {

class SimulationPacksTest : public ContentServerTest {
 protected:
  // Runs one game of pack 5 and answers its exit code; `printed` gets its output.
  int Simulate(std::string& printed) {
    Serve(CataloguePath(), CatalogueJson({{5, "Classic", "classic.png", /*free=*/true}}));
    SimulationOptions options;
    options.games = 1;
    options.players = 3;
    options.packs = {5};
    std::FILE* out = std::tmpfile();
    const int code = RunGameSimulation(ctx(), options, out);
    std::rewind(out);
    printed.clear();
    for (int c; (c = std::fgetc(out)) != EOF;) printed.push_back(static_cast<char>(c));
    std::fclose(out);
    return code;
  }
};

TEST_F(SimulationPacksTest, ADownloadThatTakesTimeIsWaitedFor) {
  Serve("v2/challenges/kv/en/5", ChallengesJson({11, 12, 13}));
  ASSERT_TRUE(Server().AddFault("v2/challenges/kv/en/5=delay:50"));
  std::string printed;
  EXPECT_EQ(Simulate(printed), kSimulationDone) << printed;
  EXPECT_NE(printed.find("5 \"Classic\" (3)"), std::string::npos) << printed;
}

TEST_F(SimulationPacksTest, APackWhoseCardsCannotBeHadStopsTheRunWithALine) {
  ASSERT_TRUE(Server().AddFault("v2/challenges/kv/en/5=status:500"));
  std::string printed;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Simulate(printed), kSimulationNoContent) << printed;
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("pack 5 \"Classic\""), std::string::npos) << errors;
  EXPECT_EQ(printed.find("Simulation:"), std::string::npos) << "a game was played: " << printed;
}

}  // namespace
}  // namespace quillora::testing
