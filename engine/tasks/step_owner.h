#pragma once
// StepOwner: the object that owns timed steps and per-frame updates. Screens, cards and
// banners hold or derive from one; when it is destroyed, its pending steps are destroyed at
// their suspension point (they never resume, their locals are destroyed) and its updates stop.
// That is how a step "stops silently" once the object it works for is gone. Tweens targeted at
// the owner (SetTarget(&owner)) go with it too.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/tasks/coroutine.h"
#include "engine/tasks/task.h"

namespace quillora::engine {

class StepLoop;
class StepOwner;

// Names one started step. Stop() destroys that step at its suspension point (its locals with
// it): it never resumes. A step that stops itself ends at its next suspension. The handle stays
// safe to use once the step has ended or its owner has gone; it then does nothing.
class StepHandle {
 public:
  StepHandle() = default;
  void Stop();
  // True while the step has neither ended nor been stopped.
  bool IsRunning() const;

 private:
  friend class StepOwner;
  StepHandle(std::weak_ptr<StepOwner*> owner, uint64_t id) : _owner(std::move(owner)), _id(id) {}
  std::weak_ptr<StepOwner*> _owner;
  uint64_t _id = 0;
};

class StepOwner {
 public:
  StepOwner() = default;
  virtual ~StepOwner();
  StepOwner(const StepOwner&) = delete;
  StepOwner& operator=(const StepOwner&) = delete;

  // Starts `task` as a step of this owner: it runs now up to its first suspension and then
  // resumes from the frame loop. Nobody awaits it; an error escaping it is logged. The handle
  // stops this one step.
  template <class T>
  StepHandle Start(BasicTask<T> task) {
    auto handle = task.Release();
    if (!handle) return {};
    return StartRoot(handle, handle.promise());
  }
  // Starts the task that `fn` returns, keeping `fn` (and its captures) alive with the step.
  template <class F>
  requires detail::IsTask<std::invoke_result_t<F&>>::value StepHandle Start(F fn) {
    return Start(KeepAlive(std::move(fn)));
  }

  // Destroys every pending step of this owner now (at its suspension point).
  void StopSteps();
  // Runs `update` once per frame in the update phase while this owner lives (or until
  // StopUpdates). Returns an id for RemoveUpdate.
  uint64_t EveryFrame(std::function<void()> update);
  void RemoveUpdate(uint64_t id);
  void StopUpdates();

  size_t PendingSteps() const { return _steps.size(); }

 private:
  friend class StepLoop;
  friend class StepHandle;
  friend void detail::FinishRoot(detail::PromiseBase&, std::coroutine_handle<>) noexcept;
  struct Step {
    std::coroutine_handle<> handle;
    detail::PromiseBase* promise;
    uint64_t id;
  };
  StepHandle StartRoot(std::coroutine_handle<> handle, detail::PromiseBase& promise);
  void Stop(uint64_t id);
  bool Has(uint64_t id) const;
  void Finished(detail::PromiseBase& promise, std::coroutine_handle<> handle);
  StepLoop& Bind();
  void Detach();  // the loop is going away: drop everything without touching it again

  StepLoop* _loop = nullptr;
  StepOwner* _prev = nullptr;  // the loop's list of bound owners
  StepOwner* _next = nullptr;
  std::vector<Step> _steps;
  std::vector<uint64_t> _updates;
  uint64_t _nextStep = 1;
  std::shared_ptr<StepOwner*> _alive;  // made on the first Start; StepHandle watches it
};

}  // namespace quillora::engine
