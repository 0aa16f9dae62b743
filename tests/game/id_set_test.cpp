/*
 * Feeds the same ids to IdSet and std::set and expects equal answers, then checks that a cleared
 * set can be used again.
 */
#include "game/id_set.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>

namespace quillora {
namespace {

// Against a reference set, through growth, with the ids that need special slots.
TEST(IdSetTest, AgreesWithAReferenceSet) {
  IdSet ids;
  std::set<int> reference;
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> pick(-50, 5000);
  const int specials[] = {-1, 0, 1, INT_MIN, INT_MAX, -2};
  for (int round = 0; round < 20000; ++round) {
    // Every 97th round takes the next special id: round 0 gives -1, round 97 gives 0, and round
    // 582 starts over, so specials are also inserted as duplicates.
    const int id = round % 97 == 0 ? specials[(round / 97) % 6] : pick(rng);
    EXPECT_EQ(ids.Insert(id), reference.insert(id).second) << id;
  }
  EXPECT_EQ(ids.Size(), reference.size());
  // Reaches past the drawn range of -50 to 5000 to cover absent ids too.
  for (int id = -60; id < 5100; ++id) ASSERT_EQ(ids.Contains(id), reference.count(id) == 1) << id;
  for (int id : specials) EXPECT_TRUE(ids.Contains(id)) << id;
  EXPECT_FALSE(ids.Contains(INT_MAX - 1));

  ids.Clear();
  EXPECT_EQ(ids.Size(), 0u);
  EXPECT_FALSE(ids.Contains(-1));
  EXPECT_FALSE(ids.Contains(7));
  ids.Reserve(100);
  EXPECT_TRUE(ids.Insert(7));
  EXPECT_TRUE(ids.Contains(7));
}

}  // namespace
}  // namespace quillora
