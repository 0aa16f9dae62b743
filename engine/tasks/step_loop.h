#pragma once
// What step owners run on: the scheduler's wait queues, the per-frame updates and the list of
// bound owners. One lives in the process context (StepLoop::Current()); the frame loop
// (engine/engine.h) drives it in its phases. It sits below the frame loop so that steps,
// awaiters and owners never reach up to the engine itself.

#include <cstdint>
#include <functional>

#include "engine/tasks/callback_list.h"
#include "engine/tasks/scheduler.h"

namespace quillora {
class Context;
class Log;
}  // namespace quillora

namespace quillora::engine {

class StepOwner;
class TweenManager;

class StepLoop {
 public:
  explicit StepLoop(Context& context);
  ~StepLoop();
  StepLoop(const StepLoop&) = delete;
  StepLoop& operator=(const StepLoop&) = delete;

  // The current context's loop (made on first use).
  static StepLoop& Current();

  Scheduler& Steps() { return _scheduler; }
  Log& Logger() { return _log; }

  // Update-phase callbacks (StepOwner::EveryFrame ends them with their owner).
  uint64_t AddUpdate(std::function<void()> update) { return _updates.Add(std::move(update)); }
  void RemoveUpdate(uint64_t id) { _updates.Remove(id); }
  void RunUpdates() { _updates.Run(_log, "Frame update"); }

  // The tweens an owner's end kills (set by the frame loop while it has them).
  void SetTweens(TweenManager* tweens) { _tweens = tweens; }
  TweenManager* Tweens() const { return _tweens; }

  // Lets every bound owner go without touching it again (their steps are destroyed), then
  // detaches what is still queued. The frame loop calls it as it goes.
  void DetachOwners();

 private:
  friend class StepOwner;
  void Bind(StepOwner& owner);
  void Unbind(StepOwner& owner);

  Log& _log;
  Scheduler _scheduler;
  CallbackList _updates;
  TweenManager* _tweens = nullptr;
  StepOwner* _owners = nullptr;  // every owner with steps or updates, linked through the owners
};

}  // namespace quillora::engine
