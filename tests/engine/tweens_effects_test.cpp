#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <vector>

#include "engine/tweens/catmull_rom.h"
#include "platform/random.h"
#include "tests/engine/loop_fixture.h"

namespace quillora::testing {
namespace {

using namespace engine;

class EffectTest : public EngineTest {
 protected:
  glm::vec3 value{10, 20, 30};
  std::vector<glm::vec3> trail;  // every value set, in order
  Getter<glm::vec3> get = [this] { return value; };
  Setter<glm::vec3> set = [this](glm::vec3 v) {
    value = v;
    trail.push_back(v);
  };
  // Largest distance from `from` among the values set in frames [first, last).
  float MaxOffset(glm::vec3 from, size_t first = 0, size_t last = SIZE_MAX) const {
    const auto begin = trail.begin() + static_cast<long>(std::min(first, trail.size()));
    const auto end = trail.begin() + static_cast<long>(std::min(last, trail.size()));
    float best = 0;
    for (auto it = begin; it < end; ++it) best = std::max(best, glm::length(*it - from));
    return best;
  }
};

TEST_F(EffectTest, AShakeMovesAroundItsStartFadesOutAndEndsExactlyThere) {
  const glm::vec3 start = value;
  tweens().Shake(get, set, 1.0, glm::vec3(0, 0, 6), 6, 90, true).SetEase(Ease::Linear);
  eng().RunFor(1.0);
  EXPECT_EQ(value, start);
  ASSERT_EQ(trail.size(), 60u);
  for (const glm::vec3& v : trail) {  // a shake about z stays about z, within its strength
    EXPECT_EQ(v.x, start.x);
    EXPECT_EQ(v.y, start.y);
    EXPECT_LE(std::abs(v.z - start.z), 6.f + 1e-4f);
  }
  EXPECT_GT(MaxOffset(start, 0, 20), 2.f);
  EXPECT_LT(MaxOffset(start, 45), MaxOffset(start, 0, 20));  // fading out
}

TEST_F(EffectTest, ShakesDrawFromTheSeededGenerator) {
  auto run = [&] {
    trail.clear();
    value = {0, 0, 0};
    tweens().Shake(get, set, 0.5, glm::vec3(5), 10, 90, false);
    eng().RunFor(0.5);
    return trail;
  };
  const auto first = run();
  Restart();  // same seed
  EXPECT_EQ(run(), first);
}

// A shake's first move points along the generator's next three draws taken as x, y and z, in
// that order, whatever order a compiler evaluates arguments in: the desktop and the web
// edition shake alike for one seed, and every draw after it stays the same on both.
TEST_F(EffectTest, AShakeTakesItsDrawsAsXYAndZInTurn) {
  Random replay = ctx().Rng();
  const glm::vec3 start = value;
  tweens().Shake(get, set, 1.0, glm::vec3(5), 10, 90, false).SetEase(Ease::Linear);
  eng().RunFrames(1);
  ASSERT_FALSE(trail.empty());
  const float x = replay.Range(-1.f, 1.f);
  const float y = replay.Range(-1.f, 1.f);
  const float z = replay.Range(-1.f, 1.f);
  const glm::vec3 expected = glm::normalize(glm::vec3(x, y, z));
  const glm::vec3 moved = glm::normalize(trail.front() - start);
  EXPECT_LT(glm::distance(moved, expected), 1e-4f)
      << moved.x << ", " << moved.y << ", " << moved.z << " instead of " << expected.x << ", "
      << expected.y << ", " << expected.z;
}

TEST_F(EffectTest, APunchSwingsBackByItsElasticityAndEndsExactlyAtTheStart) {
  struct Case {
    float elasticity;
    bool swingsBack;
  };
  for (const Case c : {Case{1.f, true}, Case{0.f, false}}) {
    SCOPED_TRACE(c.elasticity);
    trail.clear();
    const glm::vec3 start = value;
    tweens().Punch(get, set, glm::vec3(0.5f, 0.5f, 1), 0.6, 10, c.elasticity).SetEase(Ease::Linear);
    eng().RunFor(0.6);
    EXPECT_EQ(value, start);
    const float lowest =
        std::min_element(trail.begin(), trail.end(), [&](auto& a, auto& b) { return a.z < b.z; })
            ->z -
        start.z;
    const float highest =
        std::max_element(trail.begin(), trail.end(), [&](auto& a, auto& b) { return a.z < b.z; })
            ->z -
        start.z;
    EXPECT_GT(highest, 0.6f);  // close to the full punch of 1
    EXPECT_LE(highest, 1.f + 1e-5f);
    if (c.swingsBack)
      EXPECT_LT(lowest, -0.3f);
    else
      EXPECT_GE(lowest, -1e-5f);
  }
  // Without vibration: out to the punch and straight back.
  trail.clear();
  tweens().Punch(get, set, glm::vec3(0, 0, -10), 0.5, 0, 1).SetEase(Ease::Linear);
  eng().RunFor(0.5);
  EXPECT_NEAR(MaxOffset(value), 10, 0.2f);
}

TEST_F(EffectTest, AClosedPathPassesThroughItsPointsAndReturnsToTheFirst) {
  const float a = 0.2f;
  const glm::vec3 p(1, 2, 3);
  const std::vector<glm::vec3> points = {p, p + glm::vec3(a, -a, 0), p + glm::vec3(0, -2 * a, 0),
                                         p + glm::vec3(-a, -a, 0)};
  CatmullRomPath path(points, true, 10);
  for (size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(i);
    const glm::vec3 at = path.At(path.PointFraction(i));
    EXPECT_NEAR(glm::distance(at, points[i]), 0, 1e-5f);
  }
  EXPECT_EQ(path.At(1), p);
  // Even speed: the four symmetric legs take a quarter each.
  EXPECT_NEAR(path.PointFraction(2), 0.5f, 1e-4f);

  // Run as a tween: through every point, then back at the start, looping.
  tweens().Path(set, points, 2.0).SetEase(Ease::Linear).SetLoops(-1);
  eng().RunFor(2.0);
  EXPECT_NEAR(glm::distance(value, p), 0, 1e-5f);
  for (const glm::vec3& point : points) {
    float nearest = 1e9f;
    for (const glm::vec3& v : trail) nearest = std::min(nearest, glm::distance(v, point));
    EXPECT_LT(nearest, 0.011f);  // within about one frame's travel along the curve
  }
  eng().RunFor(0.5);
  EXPECT_NEAR(glm::distance(value, points[1]), 0, 1e-4f);

  // An open path ends at its last point.
  CatmullRomPath open(points, false);
  EXPECT_EQ(open.At(1), points.back());
  EXPECT_NEAR(glm::distance(open.At(open.PointFraction(1)), points[1]), 0, 1e-5f);
}

}  // namespace
}  // namespace quillora::testing
