// The free packs' preloading: side by side, a few at a time, so a long list (offline, or on a
// slow network) takes a few round trips instead of one per pack.

#include <gtest/gtest.h>

#include <algorithm>

#include "net/http_host.h"
#include "startup/loading_manager.h"
#include "storage/game_data.h"
#include "tests/content/content_fixture.h"

namespace quillora::testing {
namespace {

class PreloadTest : public ContentServerTest {};

TEST_F(PreloadTest, FreePacksLoadSixAtATimeAndAllArrive) {
  std::vector<Models::Category> packs;
  for (int number = 1; number <= 24; ++number) {
    Models::Category pack;
    pack.id = number;
    pack.main_category = number;
    pack.name = "Pack " + std::to_string(number);
    pack.free = number % 3 != 0 && number <= 21;  // 14 free packs
    packs.push_back(pack);
    Serve("v2/challenges/kv/en/" + std::to_string(number), ChallengesJson({number * 10}));
  }
  GameData::Levels() = packs;
  ASSERT_TRUE(Server().AddFault("v2/challenges/*=delay:50"));

  size_t most = 0;
  bool done = false;
  engine::StepOwner owner;
  owner.Start([&]() -> engine::Task {
    co_await LoadingManager::LoadFreeCategories();
    done = true;
  });
  ASSERT_TRUE(RunUntil([&] {
    most = std::max(most, Http::Client().Pending());
    return done;
  }));

  EXPECT_EQ(most, 6u) << "packs loaded one after the other, or all at once";
  for (const Models::Category& pack : GameData::Levels()) {
    EXPECT_EQ(pack.challenges.empty(), !pack.free) << pack.name;
  }
  EXPECT_EQ(CountRequests("/v2/challenges/kv/en/3"), 0);
}

}  // namespace
}  // namespace quillora::testing
