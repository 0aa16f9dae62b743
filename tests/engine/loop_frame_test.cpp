#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tasks/async_operation.h"
#include "engine/tasks/awaiters.h"
#include "tests/engine/loop_fixture.h"

namespace quillora::testing {
namespace {

using namespace engine;

class FrameLoopTest : public EngineTest {};

TEST_F(FrameLoopTest, PhasesRunInTheDocumentedOrder) {
  std::vector<std::string> order;
  StepOwner owner;
  AsyncOperation<int> op;
  // Each source records its phase on frame 1 only, so order holds one frame.
  eng().AddPoller([&] {
    if (frame() == 1) {
      order.push_back("poll");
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

}  // namespace
}  // namespace quillora::testing
