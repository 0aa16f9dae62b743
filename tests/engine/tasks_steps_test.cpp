/*
 * Runs coroutine steps on the fixture's engine and checks when each wait resumes, what ends a step
 * early and what becomes of its locals. Start runs a step at once up to its first suspension, and
 * the rest runs as the test advances frames, so timings are compared as frame numbers. A step
 * started on a StepOwner goes with that owner, and can also end through its handle, through an
 * escaping error or when the context is uninstalled. Counters and results live in the test body
 * and are captured by reference, so they must outlive the step that uses them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/tasks/async_operation.h"
#include "engine/tasks/awaiters.h"
#include "tests/engine/loop_fixture.h"

namespace quillora::testing {
namespace {

using namespace engine;

// Counts live instances, so a test can see that a destroyed step's locals were destroyed.
struct Tracked {
  // Only construction through this counts. A copy would lower the count when destroyed without
  // ever having raised it, so use Tracked as a plain local.
  explicit Tracked(int& live) : _live(live) { ++_live; }
  ~Tracked() { --_live; }
  int& _live;
};

class StepTest : public EngineTest {};

TEST_F(StepTest, WaitsResumeOnTheFirstFrameAtOrAfterTheirTime) {
  struct Case {
    const char* name;
    // A factory rather than a ready wait, so that the wait is created inside the step, when it is
    // awaited.
    std::function<TimedWait()> wait;
    int64_t expectedFrame;
  };
  const std::vector<Case> cases = {
      {"0.6 s is 36 frames", [] { return Wait(0.6); }, 36},
      {"0.25 s rounds up to 15 frames", [] { return Wait(0.25); }, 15},
      {"zero waits one frame", [] { return Wait(0); }, 1},
      {"negative waits one frame", [] { return Wait(-3); }, 1},
      {"next frame", [] { return NextFrame(); }, 1},
      {"real time 1 s", [] { return WaitRealtime(1.0); }, 60},
      {"2000 ms", [] { return WaitMilliseconds(2000); }, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StepOwner owner;
    // The frame number keeps rising from case to case, so the result is measured from here.
    const int64_t start = frame();
    int64_t resumedAt = -1;
    owner.Start([&]() -> Task {
      co_await c.wait();
      resumedAt = frame() - start;
    });
    // Longer than the longest case, 120 frames, so each step has ended before its owner and
    // resumedAt go out of scope.
    eng().RunFrames(130);
    EXPECT_EQ(resumedAt, c.expectedFrame);
  }
}

TEST_F(StepTest, ChainedWaitsAddUpExactly) {
  StepOwner owner;
  std::vector<int64_t> frames;
  owner.Start([&]() -> Task {
    for (int i = 0; i < 10; ++i) {
      co_await Wait(0.06);  // 3.6 frames: each wait starts on the frame the last one ended
      frames.push_back(frame());
    }
  });
  eng().RunFrames(60);
  // At 60 frames a second 0.06 s is 3.6 frames, which rounds up to 4. The next wait starts from
  // the frame reached, so the steps land on 4, 8, 12 and so on, while ten waits counted as one
  // span of 0.6 s would end on frame 36.
  EXPECT_EQ(frames, (std::vector<int64_t>{4, 8, 12, 16, 20, 24, 28, 32, 36, 40}));
}

TEST_F(StepTest, GameWaitsFollowTheTimeScaleAndRealWaitsDoNot) {
  // At scale 2 one game second passes in half a real second, which is 30 frames, while the
  // real-time wait still takes 60.
  ctx().Clock().SetTimeScale(2);
  StepOwner owner;
  int64_t game = -1, real = -1;
  owner.Start([&]() -> Task {
    co_await Wait(1.0);
    game = frame();
  });
  owner.Start([&]() -> Task {
    co_await WaitRealtime(1.0);
    real = frame();
  });
  eng().RunFrames(70);
  EXPECT_EQ(game, 30);
  EXPECT_EQ(real, 60);
}

TEST_F(StepTest, DestroyingTheOwnerDuringAWaitDestroysTheStepAndItsLocals) {
  int live = 0;
  bool resumed = false;
  auto owner = std::make_unique<StepOwner>();
  owner->Start([&]() -> Task {
    Tracked local(live);
    co_await Wait(1.0);
    resumed = true;
  });
  eng().RunFrames(10);
  EXPECT_EQ(live, 1);
  // The engine's list of waits is checked as well as the locals: an entry left there could resume
  // a destroyed step.
  EXPECT_EQ(eng().Steps().Waiting(), 1u);
  owner.reset();
  EXPECT_EQ(live, 0);
  EXPECT_EQ(eng().Steps().Waiting(), 0u);
  // Runs past the 60 frames the wait needed, so a step that was still scheduled would have shown
  // itself.
  eng().RunFrames(120);
  EXPECT_FALSE(resumed);
}

TEST_F(StepTest, DestroyingAStepThatAwaitsAnotherDestroysBoth) {
  int live = 0;
  bool innerResumed = false, outerResumed = false;
  auto inner = [&]() -> TaskOf<int> {
    Tracked local(live);
    // The condition never holds, so only destruction can end the inner task, and the outer step
    // stays suspended on it.
    co_await WaitUntil([] { return false; });
    innerResumed = true;
    co_return 1;
  };
  auto owner = std::make_unique<StepOwner>();
  owner->Start([&]() -> Task {
    Tracked local(live);
    co_await inner();
    outerResumed = true;
  });
  eng().RunFrames(3);
  // One Tracked in the outer step and one in the inner task; both must go with the single owner.
  EXPECT_EQ(live, 2);
  owner.reset();
  EXPECT_EQ(live, 0);
  eng().RunFrames(3);
  EXPECT_FALSE(innerResumed);
  EXPECT_FALSE(outerResumed);
}

TEST_F(StepTest, AStepThatDestroysItsOwnOwnerStopsAtItsNextSuspension) {
  int live = 0;
  std::vector<std::string> seen;
  auto owner = std::make_unique<StepOwner>();
  owner->Start([&]() -> Task {
    Tracked local(live);
    co_await NextFrame();
    // The step is running while its owner goes, so its locals have to survive until it suspends
    // again. That is why "after reset" is still recorded, and live drops to 0 only at the next
    // co_await.
    owner.reset();  // as a card that removes itself
    seen.push_back("after reset");
    co_await NextFrame();
    seen.push_back("never");
  });
  eng().RunFrames(5);
  EXPECT_EQ(seen, (std::vector<std::string>{"after reset"}));
  EXPECT_EQ(live, 0);
}

TEST_F(StepTest, AwaitedTasksHandBackValuesAndErrors) {
  StepOwner owner;
  auto twice = [](int v) -> TaskOf<int> {
    co_await NextFrame();
    co_return v * 2;
  };
  auto fails = []() -> TaskOf<int> {
    co_await NextFrame();
    throw std::runtime_error("no connection");
  };
  std::vector<std::string> seen;
  owner.Start([&]() -> Task {
    // The value and the error each arrive a frame later, through the same co_await: 21 comes back
    // as 42, and the exception is rethrown here, inside the try.
    seen.push_back(std::to_string(co_await twice(21)));
    try {
      co_await fails();
    } catch (const std::exception& e) {
      seen.push_back(std::string("caught ") + e.what());
    }
  });
  eng().RunFrames(5);
  EXPECT_EQ(seen, (std::vector<std::string>{"42", "caught no connection"}));
  // A caught error ends nothing early; the step ran to its end and left its owner's list.
  EXPECT_EQ(owner.PendingSteps(), 0u);
}

TEST_F(StepTest, AnErrorEscapingAStepIsLoggedAndEndsOnlyThatStep) {
  StepOwner owner;
  int ticks = 0;
  owner.Start([&]() -> Task {
    co_await NextFrame();
    throw std::runtime_error("broken card");
  });
  owner.Start([&]() -> Task {
    for (;;) {
      co_await NextFrame();
      ++ticks;
    }
  });
  eng().RunFrames(4);
  EXPECT_TRUE(log().Has("Step stopped by an error: broken card"));
  // The looping step shares an owner with the failing one and still ticks in frames 1 to 4, and it
  // alone remains pending.
  EXPECT_EQ(ticks, 4);
  EXPECT_EQ(owner.PendingSteps(), 1u);
}

TEST_F(StepTest, WaitUntilChecksNowThenOncePerFrame) {
  StepOwner owner;
  int checks = 0;
  bool ready = false;
  int64_t resumedAt = -1;
  owner.Start([&]() -> Task {
    co_await WaitUntil([&] {
      ++checks;
      return ready;
    });
    resumedAt = frame();
  });
  // The first check happens inside Start, before any frame. Three frames bring the count to 4, and
  // the fifth check, in frame 4, finds ready set, so the second of the next two frames checks
  // nothing.
  EXPECT_EQ(checks, 1);
  eng().RunFrames(3);
  EXPECT_EQ(checks, 4);
  ready = true;
  eng().RunFrames(2);
  EXPECT_EQ(resumedAt, 4);
  EXPECT_EQ(checks, 5);

  bool ranAtOnce = false;
  owner.Start([&]() -> Task {
    co_await WaitUntil([] { return true; });
    ranAtOnce = true;
  });
  // A condition that already holds does not suspend, so the step has finished when Start returns.
  EXPECT_TRUE(ranAtOnce);
}

TEST_F(StepTest, AStepCanWaitForAnAnimation) {
  float opacity = 0;
  int64_t resumedAt = -1;
  eng().Start([&]() -> Task {
    co_await WaitForTween(tweens().FromTo<float>([&](float v) { opacity = v; }, 0.f, 1.f, 0.5));
    resumedAt = frame();
  });
  eng().RunFrames(40);
  EXPECT_EQ(opacity, 1);
  // 0.5 s is 30 frames, but steps resume before the tween phase, so the step first sees the ended
  // tween in frame 31.
  EXPECT_EQ(resumedAt, 31);  // ended in frame 30's tween phase
}

TEST_F(StepTest, AsyncOperationsResumeInTheInputPhaseAfterCompletion) {
  StepOwner owner;
  AsyncOperation<std::string> reply;
  std::string got;
  std::optional<FramePhase> phase;
  owner.Start([&]() -> Task {
    got = co_await reply;
    phase = eng().Phase();
  });
  eng().RunFrames(2);
  reply.Complete("body");  // between frames, as a test double would
  reply.Complete("second result is ignored");
  // Complete does not run the waiting step itself. The result is held until the next frame's input
  // phase.
  EXPECT_EQ(got, "");
  eng().RunFrames(1);
  EXPECT_EQ(got, "body");
  EXPECT_EQ(phase, FramePhase::Input);

  // Already complete: no suspension at all.
  std::string immediate;
  owner.Start(
      [&]() -> Task { immediate = co_await AsyncOperation<std::string>::Completed("ready"); });
  EXPECT_EQ(immediate, "ready");
}

TEST_F(StepTest, AnOperationCompletedAfterItsStepWasDestroyedResumesNothing) {
  AsyncOperation<int> op;
  bool resumed = false;
  {
    // The operation outlives this scope but the step does not, so completing it later must find no
    // waiter left behind.
    StepOwner owner;
    owner.Start([&]() -> Task {
      co_await op;
      resumed = true;
    });
  }
  op.Complete(1);
  eng().RunFrames(2);
  EXPECT_FALSE(resumed);
}

TEST_F(StepTest, EndOfFrameStepsRunAfterEveryUpdateOfTheirFrame) {
  StepOwner owner;
  std::vector<std::string> order;
  owner.EveryFrame([&] { order.push_back("update A " + std::to_string(frame())); });
  owner.Start([&]() -> Task {
    co_await NextFrame();  // resumed in frame 1, before the updates
    co_await EndOfFrame();
    order.push_back("end " + std::to_string(frame()));
    co_await EndOfFrame();  // asked during the end phase: the next frame's end
    order.push_back("end " + std::to_string(frame()));
  });
  owner.EveryFrame([&] { order.push_back("update B " + std::to_string(frame())); });
  eng().RunFrames(2);
  // The step was started between the two updates, yet its "end" entries follow both of them: the
  // phase decides the order, not the order of starting.
  EXPECT_EQ(order, (std::vector<std::string>{"update A 1", "update B 1", "end 1", "update A 2",
                                             "update B 2", "end 2"}));
}

TEST_F(StepTest, UpdatesEndWithTheirOwnerAndAFailingUpdateIsRemoved) {
  int a = 0, b = 0;
  auto owner = std::make_unique<StepOwner>();
  owner->EveryFrame([&] { ++a; });
  uint64_t failing = eng().AddUpdate([&] {
    // Counted before the throw, so b being 1 after four frames shows the update was called once
    // and then dropped.
    ++b;
    throw std::runtime_error("bad update");
  });
  eng().RunFrames(2);
  owner.reset();
  eng().RunFrames(2);
  // Only the two frames before the owner went are counted.
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  EXPECT_TRUE(log().Contains("bad update"));
  eng().RemoveUpdate(failing);  // already gone: harmless
}

TEST_F(StepTest, OwnersThatOutliveTheEngineAreLeftEmpty) {
  int live = 0;
  auto owner = std::make_unique<StepOwner>();
  owner->Start([&]() -> Task {
    Tracked local(live);
    co_await Wait(10);
  });
  // Uninstalling must both destroy the waiting step and detach the owner, because the owner's own
  // destructor runs afterwards, with no engine to report to.
  Context::Uninstall();  // the engine goes with its context
  EXPECT_EQ(live, 0);
  EXPECT_EQ(owner->PendingSteps(), 0u);
  owner.reset();
  Restart();  // the fixture tears down a context
}

TEST_F(StepTest, EveryOwnerIsLetGoWhenTheEngineGoesWhileAppStepsArePending) {
  // App-wide steps bound last sit first in the engine's owner list; every owner behind them
  // must still be emptied, or it would reach the dead engine when it goes.
  int live = 0;
  auto first = std::make_unique<StepOwner>();
  auto second = std::make_unique<StepOwner>();
  auto waitTracked = [&]() -> Task {
    Tracked local(live);
    co_await Wait(10);
  };
  // The order of starting matters here: the app-wide step comes last, so both owners sit behind it
  // in the list.
  first->Start(waitTracked);
  second->Start(waitTracked);
  eng().Start(waitTracked);
  EXPECT_EQ(live, 3);
  Context::Uninstall();
  EXPECT_EQ(live, 0);
  EXPECT_EQ(first->PendingSteps(), 0u);
  EXPECT_EQ(second->PendingSteps(), 0u);
  first.reset();  // must not touch the engine that is gone
  second.reset();
  Restart();
}

TEST_F(StepTest, EveryStepAwaitingOneResultResumesOnceInTheOrderItBeganWaiting) {
  StepOwner owner;
  AsyncOperation<std::string> reply;
  std::vector<std::string> seen;
  for (const char* who : {"banner", "card", "wheel"})
    owner.Start([&, who]() -> Task {
      std::string body = co_await reply;
      seen.push_back(std::string(who) + " " + body);
      co_await NextFrame();
      seen.push_back(std::string(who) + " later");
    });
  // One waiter goes before the reply: the others still resume.
  StepHandle leaving = owner.Start([&]() -> Task {
    co_await reply;
    seen.push_back("stopped");
  });
  eng().RunFrames(1);
  // Stopped while it waits, so the operation has to forget this one waiter without losing the
  // three before it.
  leaving.Stop();
  reply.Complete("ok");
  eng().RunFrames(1);
  // All three resume in one frame, in the order they were started. Their NextFrame then puts each
  // "later" entry in a following frame, which makes 6 entries in all.
  EXPECT_EQ(seen, (std::vector<std::string>{"banner ok", "card ok", "wheel ok"}));
  eng().RunFrames(3);
  EXPECT_EQ(seen.size(), 6u) << "each resumed exactly once";

  // A step that begins waiting after completion gets the result at once.
  std::string late;
  owner.Start([&]() -> Task { late = co_await reply; });
  EXPECT_EQ(late, "ok");
}

TEST_F(StepTest, AStoppedStepNeverResumesAndItsLocalsAreDestroyed) {
  int live = 0;
  std::vector<std::string> seen;
  StepOwner owner;
  auto wait = [&](const char* who) {
    // Captures who by value, since the step outlives this call, while live and seen belong to the
    // test.
    return owner.Start([&, who]() -> Task {
      Tracked local(live);
      co_await Wait(0.5);
      seen.push_back(who);
    });
  };
  StepHandle a = wait("a"), b = wait("b");
  EXPECT_TRUE(a.IsRunning());
  eng().RunFrames(5);
  EXPECT_EQ(live, 2);
  a.Stop();
  EXPECT_FALSE(a.IsRunning());
  EXPECT_TRUE(b.IsRunning()) << "only that one step stops";
  EXPECT_EQ(live, 1);
  EXPECT_EQ(owner.PendingSteps(), 1u);
  a.Stop();  // again: harmless
  eng().RunFor(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"b"}));
  EXPECT_FALSE(b.IsRunning()) << "ended";
  EXPECT_EQ(live, 0);

  // A step stopping itself ends at its next suspension; a handle outliving its owner is inert.
  StepHandle self;
  auto temporary = std::make_unique<StepOwner>();
  // The step suspends before it uses self, so Start has returned and the handle is assigned by the
  // time Stop is called.
  self = temporary->Start([&]() -> Task {
    Tracked local(live);
    co_await NextFrame();
    self.Stop();
    seen.push_back("after self stop");
    co_await NextFrame();
    seen.push_back("never");
  });
  eng().RunFrames(3);
  EXPECT_EQ(seen.back(), "after self stop");
  EXPECT_EQ(live, 0);
  // This handle is kept past its owner: it must report not running and accept Stop, just as an
  // empty handle reports not running.
  StepHandle orphan = temporary->Start([&]() -> Task { co_await Wait(10); });
  temporary.reset();
  EXPECT_FALSE(orphan.IsRunning());
  orphan.Stop();
  EXPECT_FALSE(StepHandle().IsRunning());
}

TEST_F(StepTest, TweensTargetingAStepOwnerGoWithIt) {
  float value = 0;
  auto owner = std::make_unique<StepOwner>();
  // The owner's address serves as the tween's target, so destroying the owner halfway through the
  // 1 s slide must end the tween before its setter runs again.
  Tween slide = tweens()
                    .To<float>([&] { return value; }, [&](float v) { value = v; }, 1.f, 1.0)
                    .SetTarget(owner.get());
  eng().RunFor(0.5);
  owner.reset();
  EXPECT_FALSE(slide.IsActive());
  const float stopped = value;
  eng().RunFor(1);
  EXPECT_EQ(value, stopped);
}

TEST_F(StepTest, AStepThatDestroysItsOwnOwnerAndReturnsEndsOnce) {
  // A card's last step removes the card and returns right away, without waiting again: the
  // step must end exactly once, its locals destroyed once, and nothing may touch the owner.
  struct Case {
    const char* name;
    bool awaitsInner;  // the step ends inside a task it awaits
  };
  for (const Case& c : {Case{"direct", false}, Case{"from an awaited task", true}}) {
    SCOPED_TRACE(c.name);
    int live = 0, ended = 0;
    auto owner = std::make_unique<StepOwner>();
    // Resets the owner of the outer step that is awaiting it, then returns without suspending.
    // Both tasks must unwind in turn, so live can reach 2 and has to come back to 0.
    auto finish = [&]() -> Task {
      Tracked local(live);
      owner.reset();
      ++ended;
      co_return;
    };
    owner->Start([&]() -> Task {
      Tracked local(live);
      co_await NextFrame();
      if (c.awaitsInner) {
        co_await finish();
      } else {
        owner.reset();
        ++ended;
      }
    });
    // Start has already run the step to its first wait, so its Tracked exists before any frame.
    EXPECT_EQ(live, 1);
    eng().RunFrames(3);
    EXPECT_FALSE(owner);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(live, 0);
    // Neither way of ending may leave a wait behind that could resume the finished step.
    EXPECT_EQ(eng().Steps().Waiting(), 0u);
  }
}

}  // namespace
}  // namespace quillora::testing
