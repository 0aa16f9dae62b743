/*
 * Plays tweens on the test loop and checks their values, callbacks and lifetimes at chosen frames.
 * The loop runs 60 frames to the second, so durations turn into frame counts: 0.5 seconds is 30
 * frames. A tween reads its start through a getter, writes through a setter as frames run, and
 * ends by completing or by being killed. The Tween returned is a handle that may outlive the tween
 * it names.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/engine/loop_fixture.h"

namespace quillora::testing {
namespace {

using namespace engine;

class TweenTest : public EngineTest {
 protected:
  // A float property and its getter/setter pair.
  float value = 0;
  Getter<float> get = [this] { return value; };
  // Tweens made from this pair write to the same member, so one left running would disturb the
  // values a later check reads.
  Setter<float> set = [this](float v) { value = v; };
};

TEST_F(TweenTest, AMoveIsExactlyAtItsTargetOnTheFirstFrameAtOrAfterItsDuration) {
  glm::vec3 position(1, 2, 3);
  const glm::vec3 target(450, -75, 0.3f);
  int completions = 0;
  int64_t completedAt = -1;
  // 0.6 seconds is 36 frames. The target is compared exactly, and OnComplete must run in that same
  // frame, once, after which the handle is inactive.
  Tween move =
      tweens()
          .To<glm::vec3>([&] { return position; }, [&](glm::vec3 p) { position = p; }, target, 0.6)
          .SetEase(Ease::OutBack)
          .OnComplete([&] {
            ++completions;
            completedAt = frame();
          });
  eng().RunFrames(35);
  EXPECT_NE(position, target);
  EXPECT_TRUE(move.IsActive());
  eng().RunFrames(1);
  EXPECT_EQ(position, target);
  EXPECT_EQ(completedAt, 36);
  EXPECT_FALSE(move.IsActive());
  eng().RunFrames(10);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(position, target);
}

TEST_F(TweenTest, DelayHoldsTheStartValueUntilItEnds) {
  value = 5;
  tweens().To(get, set, 10.f, 0.5).SetEase(Ease::Linear).SetDelay(1.0);
  value = 6;  // changed before the delay ends: the tween starts from here
  eng().RunFrames(60);
  EXPECT_EQ(value, 6);
  eng().RunFrames(15);
  // The start was read as 6 when the delay ended, and 15 of 30 frames have passed: 6 + (10 - 6) /
  // 2 = 8. Starting from 5 would give 7.5.
  EXPECT_FLOAT_EQ(value, 8);
  eng().RunFrames(15);
  EXPECT_EQ(value, 10);
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    std::vector<float> expected;  // value after frames 15, 30, 45, 60, 75
    int completions;
  };
  // One loop lasts 30 frames. At a loop's end Restart already shows the next loop's start, 0,
  // unless it was the last loop, which stays at 1. Yoyo ends at 0 after two loops. Three loops
  // need 90 frames, so at frame 75 that tween is halfway and has not completed.
  const Case cases[] = {
      {"once", 1, LoopType::Restart, {0.5f, 1, 1, 1, 1}, 1},
      {"restart twice", 2, LoopType::Restart, {0.5f, 0, 0.5f, 1, 1}, 1},
      {"yoyo twice", 2, LoopType::Yoyo, {0.5f, 1, 0.5f, 0, 0}, 1},
      {"yoyo three times", 3, LoopType::Yoyo, {0.5f, 1, 0.5f, 0, 0.5f}, 0},
      {"forever", -1, LoopType::Restart, {0.5f, 0, 0.5f, 0, 0.5f}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    value = 0;
    int completions = 0;
    Tween tween = tweens().To(get, set, 1.f, 0.5).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
    tween.OnComplete([&] { ++completions; });
    std::vector<float> seen;
    for (int i = 0; i < 5; ++i) {
      eng().RunFrames(15);
      seen.push_back(value);
    }
    for (size_t i = 0; i < seen.size(); ++i)
      EXPECT_NEAR(seen[i], c.expected[i], 1e-5f) << "sample " << i;
    EXPECT_EQ(completions, c.completions);
    // The three-loop and endless tweens are still running here and would write into the next
    // case's value.
    tween.Kill();
  }
}

TEST_F(TweenTest, RelativeFromToAndBlendedValues) {
  value = 5;
  // A relative target is added to the start: 5 + 2 = 7.
  tweens().To(get, set, 2.f, 0.25).SetRelative();
  eng().RunFor(0.25);
  EXPECT_EQ(value, 7);

  tweens().FromTo(set, 0.f, 1.f, 0.5).SetDelay(0.25);
  eng().RunFor(0.25);
  EXPECT_EQ(value, 0);  // the from value shows as soon as the delay is over
  eng().RunFor(0.5);
  EXPECT_EQ(value, 1);

  // A move plus a fall on the same position, each adding its own share.
  glm::vec3 p(1, 1, 0);
  auto getP = [&] { return p; };
  auto setP = [&](glm::vec3 v) { p = v; };
  // Both tweens write the same position and overlap for 0.75 seconds. They add their own change to
  // what is there, so neither undoes the other: x is 1 + 20 = 21 and y is 1 + 30 - 40 = -9.
  tweens().BlendBy<glm::vec3>(getP, setP, {20, 30, 0}, 0.75).SetEase(Ease::OutQuart);
  tweens().BlendBy<glm::vec3>(getP, setP, {0, -40, 0}, 1.0).SetEase(Ease::OutQuart);
  eng().RunFor(1.0);
  EXPECT_NEAR(p.x, 21, 1e-4f);
  EXPECT_NEAR(p.y, -9, 1e-4f);
}

TEST_F(TweenTest, RotationsTurnTheShortestWay) {
  // Each axis takes the shorter turn: 10 to 350 is -20 and ends at -10, and 350 to 10 is +20 and
  // ends at 370. The results are not wrapped back into 0 to 360.
  glm::vec3 euler(10, 350, 0);
  Tween turn = tweens().EulerTo([&] { return euler; }, [&](glm::vec3 e) { euler = e; },
                                glm::vec3(350, 10, 90), 1.0);
  turn.SetEase(Ease::Linear);
  eng().RunFor(0.5);
  EXPECT_NEAR(euler.x, 0, 1e-3f);    // 10 -> 350 goes down through 0
  EXPECT_NEAR(euler.y, 360, 1e-3f);  // 350 -> 10 goes up through 360
  EXPECT_NEAR(euler.z, 45, 1e-3f);
  eng().RunFor(0.5);
  EXPECT_NEAR(euler.x, -10, 1e-4f);
  EXPECT_NEAR(euler.y, 370, 1e-4f);

  // A quaternion to 270 degrees about z goes the short way, through -45.
  glm::quat q(1, 0, 0, 0);
  const glm::quat to = glm::angleAxis(glm::radians(270.f), glm::vec3(0, 0, 1));
  tweens()
      .To<glm::quat>([&] { return q; }, [&](glm::quat v) { q = v; }, to, 1.0)
      .SetEase(Ease::Linear);
  eng().RunFor(0.5);
  // Turning the x axis and reading where it points tests the rotation itself, since q and -q are
  // the same rotation with different components.
  const glm::vec3 mid = q * glm::vec3(1, 0, 0);
  EXPECT_NEAR(mid.x, std::cos(glm::radians(-45.f)), 1e-4f);
  EXPECT_NEAR(mid.y, std::sin(glm::radians(-45.f)), 1e-4f);
}

TEST_F(TweenTest, RealTimeTweensIgnoreTheTimeScale) {
  // At half speed, 60 frames are one real second but half a second of game time, so the real-time
  // tween finishes while the other reaches 0.5.
  ctx().Clock().SetTimeScale(0.5);
  float game = 0, real = 0;
  tweens().FromTo<float>([&](float v) { game = v; }, 0.f, 1.f, 1.0).SetEase(Ease::Linear);
  tweens()
      .FromTo<float>([&](float v) { real = v; }, 0.f, 1.f, 1.0)
      .SetEase(Ease::Linear)
      .SetRealtime();
  eng().RunFrames(60);
  EXPECT_EQ(real, 1);
  EXPECT_NEAR(game, 0.5f, 1e-5f);
  ctx().Clock().SetTimeScale(0);
  eng().RunFrames(60);
  EXPECT_NEAR(game, 0.5f, 1e-5f);  // paused game time holds game tweens
}

TEST_F(TweenTest, KillingByTargetStopsOrCompletesOnlyThatTarget) {
  int a = 0, b = 0;  // the targets
  float va = 0, vb = 0, vc = 0;
  std::vector<std::string> events;
  // The target is an address used to group tweens; the ints behind it are never read. The
  // callbacks note their order in events, and v is captured by reference, so the floats must
  // outlive the tweens.
  auto make = [&](float& v, const void* target, const char* name) {
    return tweens()
        .FromTo<float>([&v](float x) { v = x; }, 0.f, 1.f, 1.0)
        .SetEase(Ease::Linear)
        .SetTarget(target)
        .OnComplete([&events, name] { events.push_back(std::string(name) + " complete"); })
        .OnKill([&events, name] { events.push_back(std::string(name) + " kill"); });
  };
  make(va, &a, "a1");
  make(vb, &a, "a2");
  make(vc, &b, "b");
  eng().RunFor(0.5);
  // Kill returns how many tweens it ended. A plain kill runs OnKill without OnComplete and leaves
  // the value where it was.
  EXPECT_EQ(tweens().Kill(&a), 2);
  EXPECT_EQ(events, (std::vector<std::string>{"a1 kill", "a2 kill"}));
  EXPECT_FALSE(tweens().IsTweening(&a));
  EXPECT_TRUE(tweens().IsTweening(&b));
  eng().RunFor(0.25);
  EXPECT_NEAR(va, 0.5f, 1e-5f);  // left where it stood
  EXPECT_NEAR(vc, 0.75f, 1e-5f);

  events.clear();
  // Completing first moves the value to its end, then runs OnComplete, then OnKill.
  EXPECT_EQ(tweens().Kill(&b, /*complete=*/true), 1);
  EXPECT_EQ(vc, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"b complete", "b kill"}));

  make(va, &a, "a3");
  make(vb, &b, "b2");
  EXPECT_EQ(tweens().KillAll(), 2);
  EXPECT_EQ(tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, HandlesStaySafeAfterTheirTweenEnded) {
  Tween old = tweens().To(get, set, 1.f, 0.1);
  eng().RunFor(0.1);
  ASSERT_FALSE(old.IsActive());
  // The next tween reuses the slot; the old handle must not reach it.
  Tween fresh = tweens().To(get, set, 2.f, 1.0).SetEase(Ease::Linear);
  // None of these calls may act on the fresh tween: a delay of 5 seconds would keep value from
  // reaching 2 within the second that follows.
  old.SetDelay(5).SetLoops(-1).Kill();
  old.Complete();
  EXPECT_TRUE(fresh.IsActive());
  eng().RunFor(1.0);
  EXPECT_EQ(value, 2);
  EXPECT_FALSE(Tween().IsActive());
  // A default handle names no tween, and killing it does nothing.
  Tween().Kill();
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweensAndAFailingOneIsLogged) {
  // The swing of the idle float: a first leg, then yoyo for ever from its OnComplete.
  int legs = 0;
  // The second tween is started from inside the first one's completion and reads its start, -4, at
  // that moment. It then takes two seconds per leg, which gives 4 and -4 at the next two checks.
  tweens().To(get, set, -4.f, 1.0).SetEase(Ease::InOutQuad).OnComplete([&] {
    ++legs;
    tweens()
        .To(get, set, 4.f, 2.0)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo)
        .SetTarget(this);
  });
  eng().RunFor(1.0);
  EXPECT_EQ(value, -4);
  eng().RunFor(2.0);
  EXPECT_EQ(value, 4);
  eng().RunFor(2.0);
  EXPECT_EQ(value, -4);
  EXPECT_EQ(legs, 1);

  int updates = 0;
  Tween self;
  // self is declared beforehand so that the callback can capture it by reference and kill its own
  // tween while that tween is being updated. The count stopping at 3 shows no further update
  // follows.
  self = tweens().To(get, set, 9.f, 1.0).SetTarget(&updates).OnUpdate([&] {
    if (++updates == 3) self.Kill();
  });
  tweens().To(get, set, 1.f, 1.0).OnUpdate([] { throw std::runtime_error("bad setter"); });
  eng().RunFrames(10);
  EXPECT_EQ(updates, 3);
  EXPECT_TRUE(log().Contains("bad setter"));
  // Ten frames are far less than the second both short tweens were given, so the throwing one was
  // ended by its exception, not by its duration.
  EXPECT_EQ(tweens().ActiveCount(), 1u);  // only the endless swing is left
}

TEST_F(TweenTest, DelayedCallsFireOnTheirFrame) {
  int64_t firedAt = -1;
  tweens().DelayedCall(0.5, [&] { firedAt = frame(); });
  eng().RunFrames(40);
  // Half a second is frame 30; running on to frame 40 would expose a late call.
  EXPECT_EQ(firedAt, 30);
}

TEST_F(TweenTest, ATweenWithoutAnEaseFollowsOutQuad) {
  // 0 to 1 over one second, no SetEase: a quarter of the way in time is 0.4375 of the way.
  Tween plain = tweens().To(get, set, 1.f, 1.0);
  eng().RunFrames(15);
  EXPECT_NEAR(value, Evaluate(Ease::OutQuad, 0.25f), 1e-5f);
  // The first check ties the default to the Evaluate curve, and this one to a plain number, 1 -
  // 0.75 * 0.75. Halfway in time gives 1 - 0.5 * 0.5 = 0.75.
  EXPECT_NEAR(value, 0.4375f, 1e-5f);
  eng().RunFrames(15);
  EXPECT_NEAR(value, 0.75f, 1e-5f);
  eng().RunFrames(30);
  EXPECT_EQ(value, 1);
  EXPECT_FALSE(plain.IsActive());
}

TEST_F(TweenTest, ZeroLoopsPlayOnceLikeOneLoop) {
  struct Case {
    const char* name;
    int loops;
  };
  // Zero counts as one loop, and a count below -1 is as endless as -1 itself.
  for (const Case& c : {Case{"zero", 0}, Case{"one", 1}, Case{"below -1", -5}}) {
    SCOPED_TRACE(c.name);
    value = 0;
    int completions = 0;
    Tween once = tweens().To(get, set, 10.f, 0.5).SetEase(Ease::Linear).SetLoops(c.loops);
    once.OnComplete([&] { ++completions; });
    if (c.loops < 0) {
      // An endless tween has no total length, and FullDuration shows that with a negative value.
      // It is killed before any frame runs, so it never completes.
      EXPECT_LT(once.FullDuration(), 0) << "any negative count loops forever";
      once.Kill();
      continue;
    }
    EXPECT_DOUBLE_EQ(once.FullDuration(), 0.5);
    eng().RunFrames(15);
    EXPECT_FLOAT_EQ(value, 5) << "halfway after a quarter second";
    eng().RunFrames(15);
    EXPECT_EQ(value, 10);
    EXPECT_FALSE(once.IsActive());
    // Another 30 frames would be enough for a second play, which would raise completions to 2.
    eng().RunFrames(30);
    EXPECT_EQ(value, 10) << "not played again";
    EXPECT_EQ(completions, 1);
  }
}

}  // namespace
}  // namespace quillora::testing
