/*
 * Checks when the engine's loop runs each kind of work and when it needs a frame at all. The tests
 * put pollers, steps, tweens and frame sources on a fresh engine and advance it by hand with
 * RunFrames. The first two compare what the callbacks recorded, an order of names or a frame
 * number, with exact values. The last asks SecondsUntilNextFrame between frames, and its expected
 * values build on the frames already run in that test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/tasks/async_operation.h"
#include "engine/tasks/awaiters.h"
#include "tests/engine/loop_fixture.h"

namespace quillora::testing {
namespace {

using namespace engine;

class FrameLoopTest : public EngineTest {};

// Registration order differs from the expected order: the end-of-frame step starts before the
// update callback and both tweens, yet must come seventh. The result therefore has to come from
// the phases, not from who registered first.
TEST_F(FrameLoopTest, PhasesRunInTheDocumentedOrder) {
  std::vector<std::string> order;
  StepOwner owner;
  AsyncOperation<int> op;
  // Each source records its phase on frame 1 only, so order holds one frame.
  eng().AddPoller([&] {
    if (frame() == 1) {
      order.push_back("poll");
      // Completed inside the poll, so the step waiting on op must resume in this same frame, after
      // the pollers and before the timed steps.
      op.Complete(7);
    }
  });
  owner.Start([&]() -> Task {
    int v = co_await op;
    order.push_back("completion " + std::to_string(v));
  });
  owner.Start([&]() -> Task {
    co_await NextFrame();
    order.push_back("timed");
  });
  owner.Start([&]() -> Task {
    co_await EndOfFrame();
    order.push_back("end-of-frame step");
  });
  owner.EveryFrame([&] {
    if (frame() == 1) order.push_back("update");
  });
  float value = 0;
  // Both tweens last a second, far longer than the single frame run, so each is still moving when
  // frame 1 reaches it.
  tweens().To<float>([&] { return value; },
                     [&](float v) {
                       value = v;
                       if (frame() == 1 && order.size() < 8) order.push_back("game tween");
                     },
                     1.f, 1.0);
  tweens()
      .To<float>([&] { return value; },
                 [&](float) {
                   if (frame() == 1 && order.size() < 8) order.push_back("real tween");
                 },
                 1.f, 1.0)
      .SetRealtime();
  eng().AtEndOfFrame([&] { order.push_back("end-of-frame callback"); });

  eng().RunFrames(1);
  EXPECT_EQ(order,
            (std::vector<std::string>{"poll", "completion 7", "timed", "update", "game tween",
                                      "real tween", "end-of-frame step", "end-of-frame callback"}));
}

TEST_F(FrameLoopTest, AWaitBegunInTheInputPhaseNeverResumesInItsOwnFrame) {
  // A step resumed by a reply (input phase) waits again at once: the timed phase later in that
  // same frame must leave it alone. Only an end-of-frame wait belongs to the frame it began in.
  struct Case {
    const char* name;
    std::function<Task(int64_t&)> after;
    // Frames from the reply to the expected resume: 0 only for the end-of-frame wait.
    int64_t framesLater;
  };
  const Case cases[] = {
      {"next frame",
       [](int64_t& at) -> Task {
         co_await NextFrame();
         at = Current().Clock().FrameCount();
       },
       1},
      {"wait 0",
       [](int64_t& at) -> Task {
         co_await Wait(0);
         at = Current().Clock().FrameCount();
       },
       1},
      {"one frame of game time",
       [](int64_t& at) -> Task {
         co_await Wait(1.0 / 60);
         at = Current().Clock().FrameCount();
       },
       1},
      {"real time 0",
       [](int64_t& at) -> Task {
         co_await WaitRealtime(0);
         at = Current().Clock().FrameCount();
       },
       1},
      {"until (true by then)",
       [](int64_t& at) -> Task {
         bool ready = false;
         // The second asking already gets true, so asking once as the wait begins and again in the
         // same frame's timed phase would resume the step too early.
         auto check = [&ready] { return std::exchange(ready, true); };  // false once, then true
         co_await WaitUntil(check);
         at = Current().Clock().FrameCount();
       },
       1},
      {"end of frame",
       [](int64_t& at) -> Task {
         co_await EndOfFrame();
         at = Current().Clock().FrameCount();
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StepOwner owner;
    AsyncOperation<int> reply;
    // No expected frame is negative, so a step that never resumed fails the checks below.
    int64_t repliedAt = -1, resumedAt = -1;
    owner.Start([&]() -> Task {
      co_await reply;
      repliedAt = frame();
      co_await c.after(resumedAt);
    });
    // The first case starts at frame 0: the reply comes in frame 2, and the step resumes in frame
    // 3, or in 2 for the end-of-frame wait. Five frames leave room for a late resume to show up as
    // a wrong number.
    const int64_t completeAt = frame() + 2;
    const uint64_t poller = eng().AddPoller([&] {
      if (frame() == completeAt) reply.Complete(1);
    });
    eng().RunFrames(5);
    // The poller refers to this case's reply and completeAt, so it must go before they do; the
    // engine lives on into the next case.
    eng().RemovePoller(poller);
    EXPECT_EQ(repliedAt, completeAt);
    EXPECT_EQ(resumedAt, completeAt + c.framesLater);
  }
}

}  // namespace
}  // namespace quillora::testing

namespace quillora::testing {
namespace {

using namespace engine;

// What a window's loop asks between frames: while anything moves or is checked every frame a
// frame is due now; otherwise at the next timed step (in real seconds) or never.
TEST_F(FrameLoopTest, AStillGameNeedsNoFrameUntilItsNextTimedStep) {
  const double never = std::numeric_limits<double>::infinity();
  eng().RunFrames(1);
  EXPECT_EQ(eng().SecondsUntilNextFrame(), never) << "nothing at all";

  StepOwner owner;
  owner.Start([]() -> Task { co_await Wait(2); });
  owner.Start([]() -> Task { co_await WaitRealtime(3); });
  // The nearest of the pending waits decides: 2 s of game time against 3 s of real time.
  EXPECT_NEAR(eng().SecondsUntilNextFrame(), 2, 1e-9);
  ctx().Clock().SetTimeScale(0.5);
  EXPECT_NEAR(eng().SecondsUntilNextFrame(), 3, 1e-9) << "game time at half speed: 4 s";
  ctx().Clock().SetTimeScale(0);
  EXPECT_NEAR(eng().SecondsUntilNextFrame(), 3, 1e-9) << "a stopped clock leaves real time";
  // No frame has run since the waits began, so both still have their full length.
  ctx().Clock().SetTimeScale(1);

  bool ready = false;
  StepHandle until = owner.Start([&]() -> Task { co_await WaitUntil([&] { return ready; }); });
  EXPECT_EQ(eng().SecondsUntilNextFrame(), 0) << "a condition is checked every frame";
  ready = true;
  eng().RunFrames(1);
  // The frame that ended the condition's wait also used up 1/60 s of the two-second wait.
  EXPECT_NEAR(eng().SecondsUntilNextFrame(), 2 - 1.0 / 60, 1e-9);
  // A condition only a frame's work changes asks for no frames; the frame that comes checks it.
  bool tapped = false;
  StepHandle change =
      owner.Start([&]() -> Task { co_await WaitForChange([&] { return tapped; }); });
  EXPECT_NEAR(eng().SecondsUntilNextFrame(), 2 - 1.0 / 60, 1e-9) << "waiting for a change";
  eng().RunFrames(1);
  EXPECT_TRUE(change.IsRunning());
  tapped = true;
  eng().RunFrames(1);
  EXPECT_FALSE(change.IsRunning()) << "resumed in the frame after the change";

  float value = 0;
  Tween tween = tweens().To<float>([&] { return value; }, [&](float v) { value = v; }, 1, 0.5);
  EXPECT_EQ(eng().SecondsUntilNextFrame(), 0) << "a tween runs";
  tween.Kill();
  // Three frames have run since the waits began, so about 1.95 s remain; the loose bound only has
  // to tell that from 0.
  EXPECT_GT(eng().SecondsUntilNextFrame(), 1);

  eng().RequestFrame();
  EXPECT_EQ(eng().SecondsUntilNextFrame(), 0) << "a frame asked for";
  eng().RunFrames(1);
  EXPECT_GT(eng().SecondsUntilNextFrame(), 1) << "answered by the next frame";

  double sourceSays = 0.25;
  // A source's answer, in seconds, joins the same minimum: 0.25 beats the 1.93 s or so left of the
  // timed wait, which counts again once the source is removed.
  const uint64_t source = eng().AddFrameSource([&] { return sourceSays; });
  EXPECT_NEAR(eng().SecondsUntilNextFrame(), 0.25, 1e-9);
  eng().RemoveFrameSource(source);
  EXPECT_GT(eng().SecondsUntilNextFrame(), 1);
}

}  // namespace
}  // namespace quillora::testing
