#include "engine/tasks/step_owner.h"

#include <algorithm>

#include "engine/tasks/awaiters.h"
#include "engine/tasks/step_loop.h"
#include "engine/tweens/tween_manager.h"
#include "platform/context.h"

namespace quillora::engine {

namespace detail {

void FinishRoot(PromiseBase& promise, std::coroutine_handle<> handle) noexcept {
  // A step whose owner already let it go stays suspended here; the scheduler destroys it.
  if (promise.owner) promise.owner->Finished(promise, handle);
}

void LogStepError(std::exception_ptr error) noexcept {
  if (!Context::HasCurrent()) return;
  std::string what = "unknown error";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  Context::Current().Logger().Write("Step stopped by an error: " + what);
}

void SuspendOnCurrent(WaitNode& node, std::coroutine_handle<> handle) {
  StepLoop::Current().Steps().Suspend(node, handle);
}

void QueueCompletionOnCurrent(WaitNode& node) {
  if (Context::HasCurrent()) StepLoop::Current().Steps().QueueCompletion(node);
}

}  // namespace detail

UntilWait WaitOrUntil(double seconds, std::function<bool()> early) {
  const double due = Context::Current().Clock().Time() + seconds - Scheduler::kTimeEpsilon;
  return WaitUntil([due, early = std::move(early)] {
    return (early && early()) || Context::Current().Clock().Time() >= due;
  });
}

StepOwner::~StepOwner() {
  if (_alive) *_alive = nullptr;
  StopSteps();
  StopUpdates();
  StepLoop* loop = _loop;
  // An owner that never started a step may still be a tween's target.
  if (!loop && Context::HasCurrent() && Context::Current().HasState<StepLoop>())
    loop = &StepLoop::Current();
  if (loop && loop->Tweens()) loop->Tweens()->Kill(this);
  if (_loop) _loop->Unbind(*this);
}

void StepHandle::Stop() {
  if (auto owner = _owner.lock(); owner && *owner) (*owner)->Stop(_id);
}

bool StepHandle::IsRunning() const {
  auto owner = _owner.lock();
  return owner && *owner && (*owner)->Has(_id);
}

StepLoop& StepOwner::Bind() {
  if (!_loop) {
    _loop = &StepLoop::Current();
    _loop->Bind(*this);
  }
  return *_loop;
}

StepHandle StepOwner::StartRoot(std::coroutine_handle<> handle, detail::PromiseBase& promise) {
  StepLoop& loop = Bind();
  promise.root = true;
  promise.owner = this;
  if (!_alive) _alive = std::make_shared<StepOwner*>(this);
  const uint64_t id = _nextStep++;
  _steps.push_back({handle, &promise, id});
  StepHandle named(_alive, id);  // before it runs: the step may end, or end its owner, at once
  loop.Steps().Resume(handle);
  return named;
}

void StepOwner::Stop(uint64_t id) {
  auto it = std::find_if(_steps.begin(), _steps.end(), [id](const Step& s) { return s.id == id; });
  if (it == _steps.end()) return;
  Step step = *it;
  *it = _steps.back();
  _steps.pop_back();
  step.promise->owner = nullptr;
  // The step may be the one running (it stopped itself): it then goes once it suspends.
  _loop->Steps().Destroy(step.handle);
}

bool StepOwner::Has(uint64_t id) const {
  return std::any_of(_steps.begin(), _steps.end(), [id](const Step& s) { return s.id == id; });
}

void StepOwner::Finished(detail::PromiseBase& promise, std::coroutine_handle<> handle) {
  auto it = std::find_if(_steps.begin(), _steps.end(),
                         [&](const Step& step) { return step.promise == &promise; });
  if (it != _steps.end()) {
    *it = _steps.back();
    _steps.pop_back();
  }
  handle.destroy();
}

void StepOwner::StopSteps() {
  if (_steps.empty()) return;
  auto steps = std::move(_steps);
  _steps.clear();
  for (const Step& step : steps) {
    step.promise->owner = nullptr;
    // A step of this owner may be the one running (it stopped its own owner): the scheduler
    // then destroys it as soon as it suspends.
    _loop->Steps().Destroy(step.handle);
  }
}

uint64_t StepOwner::EveryFrame(std::function<void()> update) {
  uint64_t id = Bind().AddUpdate(std::move(update));
  _updates.push_back(id);
  return id;
}

void StepOwner::RemoveUpdate(uint64_t id) {
  auto it = std::find(_updates.begin(), _updates.end(), id);
  if (it == _updates.end()) return;
  _updates.erase(it);
  _loop->RemoveUpdate(id);
}

void StepOwner::StopUpdates() {
  for (uint64_t id : _updates) _loop->RemoveUpdate(id);
  _updates.clear();
}

void StepOwner::Detach() {
  StopSteps();
  _updates.clear();
  _loop = nullptr;
  _prev = _next = nullptr;
}

}  // namespace quillora::engine
