#pragma once
// StepOwner: the object that owns timed steps and per-frame updates. Screens, cards and
// banners hold or derive from one; when it is destroyed, its pending steps are destroyed at
// their suspension point (they never resume, their locals are destroyed) and its updates stop.
// That is how a step "stops silently" once the object it works for is gone.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/tasks/task.h"

namespace quillora::engine {

class Engine;

class StepOwner {
 public:
  StepOwner() = default;
  virtual ~StepOwner();
  StepOwner(const StepOwner&) = delete;
  StepOwner& operator=(const StepOwner&) = delete;

  // Starts `task` as a step of this owner: it runs now up to its first suspension and then
  // resumes from the frame loop. Nobody awaits it; an error escaping it is logged.
  template <class T>
  void Start(BasicTask<T> task) {
    auto handle = task.Release();
    if (handle) StartRoot(handle, handle.promise());
  }
  // Starts the task that `fn` returns, keeping `fn` (and its captures) alive with the step.
  template <class F>
  requires detail::IsTask<std::invoke_result_t<F&>>::value void Start(F fn) {
    Start(KeepAlive(std::move(fn)));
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
  friend class Engine;
  friend void detail::FinishRoot(detail::PromiseBase&, std::coroutine_handle<>) noexcept;
  struct Step {
    std::coroutine_handle<> handle;
    detail::PromiseBase* promise;
  };
  void StartRoot(std::coroutine_handle<> handle, detail::PromiseBase& promise);
  void Finished(detail::PromiseBase& promise, std::coroutine_handle<> handle);
  Engine& Bind();
  void Detach();  // the engine is going away: drop everything without touching it again

  Engine* _engine = nullptr;
  StepOwner* _prev = nullptr;  // the engine's list of bound owners
  StepOwner* _next = nullptr;
  std::vector<Step> _steps;
  std::vector<uint64_t> _updates;
};

}  // namespace quillora::engine
