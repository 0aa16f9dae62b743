/*
 * Checks Evaluate, which maps a time fraction to an eased progress value, and EaseFromName, which
 * finds a curve by its name. Known points pin down the shape of the curves, and a sweep over the
 * enum pins their two ends. The overshoot argument matters to the Back curves.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/tweens/ease.h"

namespace quillora::testing {
namespace {

using engine::Ease;
using engine::Evaluate;

TEST(EaseTest, CurvesGiveTheirKnownValues) {
  struct Case {
    Ease ease;
    float t;
    float overshoot;
    float expected;
  };
  const float s = engine::kDefaultOvershoot;
  // The numbers can be worked by hand. OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375. OutBack at 0.5
  // with overshoot 0.7 is 1 - 1.7 * 0.125 + 0.7 * 0.25 = 0.9625. InBounce at t is 1 - OutBounce(1
  // - t), so 0.1 gives 1 - 0.988125.
  const Case cases[] = {
      {Ease::Linear, 0.3f, s, 0.3f},
      {Ease::InSine, 0.5f, s, 0.29289322f},
      {Ease::InOutSine, 0.25f, s, 0.14644661f},
      {Ease::InQuad, 0.5f, s, 0.25f},
      {Ease::OutQuad, 0.25f, s, 0.4375f},
      {Ease::InOutQuad, 0.25f, s, 0.125f},
      {Ease::InOutQuad, 0.75f, s, 0.875f},
      {Ease::InQuart, 0.5f, s, 0.0625f},
      {Ease::OutQuart, 0.5f, s, 0.9375f},
      {Ease::InOutQuart, 0.25f, s, 0.03125f},
      {Ease::InOutQuart, 0.75f, s, 0.96875f},
      {Ease::OutBounce, 0.5f, s, 0.765625f},
      {Ease::OutBounce, 0.9f, s, 0.988125f},
      {Ease::InBounce, 0.5f, s, 0.234375f},
      // Away from 0.5, where mirroring in time and mirroring in value part ways.
      {Ease::InBounce, 0.1f, s, 0.011875f},
      {Ease::InBounce, 0.3f, s, 0.069375f},
      {Ease::InBounce, 0.7f, s, 0.319375f},
      {Ease::InBounce, 0.9f, s, 0.924375f},
      {Ease::InOutBounce, 0.25f, s, 0.1171875f},
      {Ease::InOutBounce, 0.9f, s, 0.97f},
      {Ease::InBack, 0.5f, s, -0.0876975f},
      {Ease::OutBack, 0.5f, s, 1.0876975f},
      {Ease::OutBack, 0.5f, 0.f, 0.875f},    // overshoot 0: a plain cubic
      {Ease::OutBack, 0.5f, 0.7f, 0.9625f},  // the slice landing of the wheel intro
      {Ease::InOutBack, 0.25f, s, -0.0996818f},
      {Ease::InOutBack, 0.75f, s, 1.0996818f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "ease " << static_cast<int>(c.ease) << " at " << c.t);
    EXPECT_NEAR(Evaluate(c.ease, c.t, c.overshoot), c.expected, 1e-5f);
  }
}

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
  // Walks the enum by number, so a curve is covered when its value lies between Linear and
  // InOutBounce.
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
    SCOPED_TRACE(e);
    const Ease ease = static_cast<Ease>(e);
    EXPECT_EQ(Evaluate(ease, 0.f), 0.f);
    EXPECT_EQ(Evaluate(ease, 1.f), 1.f);
    // Time outside 0 to 1 is clamped, and the ends are compared exactly so that a finished tween
    // lands on its target without rounding.
    EXPECT_EQ(Evaluate(ease, 1.5f), 1.f);
    EXPECT_EQ(Evaluate(ease, -0.5f), 0.f);
  }
}

TEST(EaseTest, OutBackOvershootsByAboutTenPercentByDefault) {
  auto peak = [](float overshoot) {
    float best = 0;
    for (int i = 0; i <= 1000; ++i)
      best = std::max(best, Evaluate(Ease::OutBack, i / 1000.f, overshoot));
    return best;
  };
  EXPECT_NEAR(peak(engine::kDefaultOvershoot), 1.1f, 0.001f);
  EXPECT_GT(peak(3.f), peak(engine::kDefaultOvershoot));
  // With no overshoot the curve rises to 1 without passing it, and the last sample, at time 1,
  // gives exactly 1.
  EXPECT_EQ(peak(0.f), 1.f);
}

TEST(EaseTest, NamesInWordsOrCamelCase) {
  EXPECT_EQ(engine::EaseFromName("out-back"), Ease::OutBack);
  EXPECT_EQ(engine::EaseFromName("in-out-quad"), Ease::InOutQuad);
  EXPECT_EQ(engine::EaseFromName("InOutSine"), Ease::InOutSine);
  EXPECT_EQ(engine::EaseFromName("linear"), Ease::Linear);
  // An unknown name gives nullopt, not a default curve.
  EXPECT_EQ(engine::EaseFromName("sideways"), std::nullopt);
}

}  // namespace
}  // namespace quillora::testing
