#include "config/later_frame.h"

#include "engine/engine.h"
#include "engine/tasks/awaiters.h"

namespace quillora {
namespace {

// Owns the posted steps, so they end with the context.
struct LaterFrameSteps {
  engine::StepOwner owner;
};

engine::Task RunNextFrame(std::function<void()> work) {
  co_await engine::NextFrame();
  work();
}

}  // namespace

PostToLaterFrame PostToNextFrame() {
  return [](std::function<void()> work) {
    Context::Current().State<LaterFrameSteps>().owner.Start(RunNextFrame(std::move(work)));
  };
}

}  // namespace quillora
