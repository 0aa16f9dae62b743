// The shared random generator: draw ranges, the shuffle order, and seeding.

#include <algorithm>
#include <climits>
#include <map>
#include <set>

#include "platform/context.h"
#include "tests/support/test_context.h"

namespace quillora {
namespace {

TEST(Random, SameSeedGivesTheReferenceSequence) {
  // Values of the reference xoshiro256** seeded through splitmix64, computed independently;
  // replays and shared seeds depend on every platform producing exactly these.
  Random r(42);
  EXPECT_EQ(r.NextU64(), 0x15780b2e0c2ec716ull);
  EXPECT_EQ(r.NextU64(), 0x6104d9866d113a7eull);
  EXPECT_EQ(r.NextU64(), 0xae17533239e499a1ull);
  Random d(7);
  std::vector<int> draws;
  for (int i = 0; i < 10; ++i) draws.push_back(d.Range(0, 10));
  EXPECT_EQ(draws, (std::vector<int>{7, 2, 8, 9, 9, 8, 0, 1, 4, 1}));
}

TEST(Random, IntegerDrawsStayInTheHalfOpenRangeAndReachEveryValue) {
  struct Case {
    int a, b;
  };
  Random r(1);
  for (Case c : {Case{0, 1}, Case{0, 9}, Case{-5, 5}, Case{1, 5}, Case{INT_MAX - 3, INT_MAX}}) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      int v = r.Range(c.a, c.b);
      ASSERT_GE(v, c.a);
      ASSERT_LT(v, c.b);
      seen.insert(v);
    }
    EXPECT_EQ(static_cast<int64_t>(seen.size()), static_cast<int64_t>(c.b) - c.a)
        << "[" << c.a << ", " << c.b << ")";
  }
  for (int i = 0; i < 2000; ++i) {
    int v = r.Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
  }
}

TEST(Random, WideIntegerRangesFavourNoPart) {
  // A span of three quarters of 2^32: a draw by remainder would give the lowest third of the
  // range half of all draws instead of a third.
  const int64_t span = int64_t{3} << 30;
  const int a = INT_MIN;
  const int b = static_cast<int>(a + span);
  Random r(11);
  int lowThird = 0;
  const int draws = 30000;
  for (int i = 0; i < draws; ++i)
    if (r.Range(a, b) < a + span / 3) ++lowThird;
  EXPECT_NEAR(lowThird / static_cast<double>(draws), 1.0 / 3, 0.02);
}

TEST(Random, AnEmptyIntegerRangeGivesItsStart) {
  Random r(1);
  EXPECT_EQ(r.Range(3, 3), 3);
  EXPECT_EQ(r.Range(5, 2), 5);
  EXPECT_EQ(r.Range(-1, -8), -1);
}

TEST(Random, RealDrawsStayInTheClosedRange) {
  Random r(3);
  double sum = 0;
  for (int i = 0; i < 20000; ++i) {
    float f = r.Range(-2.0f, 6.0f);
    ASSERT_GE(f, -2.0f);
    ASSERT_LE(f, 6.0f);
    sum += f;
    // Reversed ends give a value between them too.
    double d = r.RangeDouble(1.0, 0.5);
    ASSERT_GE(d, 0.5);
    ASSERT_LE(d, 1.0);
  }
  EXPECT_NEAR(sum / 20000, 2.0, 0.1);  // uniform, not piled at one end
  EXPECT_EQ(r.Range(1.5f, 1.5f), 1.5f);
}

TEST(Random, ShuffleSwapsEachPositionWithOneDrawnFromTheRest) {
  std::vector<int> items{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::vector<int> expected = items;
  Random shuffler(99), reference(99);
  shuffler.Shuffle(items);
  for (int i = 0; i < 10; ++i) std::swap(expected[i], expected[reference.Range(i, 10)]);
  EXPECT_EQ(items, expected);

  // Every order of three items is equally likely (a swap with any position would not be).
  std::map<std::vector<int>, int> counts;
  Random r(5);
  for (int t = 0; t < 60000; ++t) {
    std::vector<int> v{1, 2, 3};
    r.Shuffle(v);
    ++counts[v];
  }
  ASSERT_EQ(counts.size(), 6u);
  for (const auto& [order, n] : counts) EXPECT_NEAR(n, 10000, 500);
}

TEST(Random, WithoutASeedSettingEachRunIsSeededFromTheSystem) {
  std::set<uint64_t> seeds;
  for (int i = 0; i < 2; ++i) {
    testing::TempFolder folder;
    Context::Parts parts;
    parts.settings.dataDir = folder.Path();
    parts.prefs = std::make_unique<MemoryPreferenceStore>();
    Context ctx(std::move(parts));
    seeds.insert(ctx.Rng().Seed());
  }
  EXPECT_EQ(seeds.size(), 2u);

  testing::TempFolder folder;
  Context::Parts parts;
  parts.settings.dataDir = folder.Path();
  parts.settings.seed = 31;
  parts.prefs = std::make_unique<MemoryPreferenceStore>();
  Context fixed(std::move(parts));
  EXPECT_EQ(fixed.Rng().Seed(), 31u);
}

}  // namespace
}  // namespace quillora
