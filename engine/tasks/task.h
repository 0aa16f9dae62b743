#pragma once
// Timed steps written as C++20 coroutines. A function returning `Task` (or `TaskOf<T>` for a
// step that yields a value) may `co_await` the waits of engine/tasks/awaiters.h, an
// AsyncOperation, or another task. A task does nothing until it is started by a StepOwner
// (engine/tasks/step_owner.h) or awaited by another task; destroying a task object destroys
// the step and everything it awaits at its suspension point.
//
// A coroutine lambda keeps its captures in the lambda object, not in the step, so calling a
// capturing lambda and dropping it leaves the step with dangling captures. Hand the lambda
// itself to StepOwner::Start (or KeepAlive) instead: owner.Start([this]() -> Task { ... });

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "engine/tasks/coroutine.h"

namespace quillora::engine {

class StepOwner;

namespace detail {

struct PromiseBase;
// Ends a step that has nobody awaiting it: hands it back to its owner, which destroys it.
void FinishRoot(PromiseBase& promise, std::coroutine_handle<> handle) noexcept;
// Logs an error that escaped a step nobody awaits; the step then ends.
void LogStepError(std::exception_ptr error) noexcept;

struct PromiseBase {
  std::coroutine_handle<> continuation;  // the awaiting step, if any
  StepOwner* owner = nullptr;            // set while a started root step belongs to an owner
  bool root = false;                     // started by an owner rather than awaited
  std::exception_ptr error;

  // How an awaited step stands towards the step awaiting it. Handing over between the two is
  // done with plain calls and returns rather than by returning the other coroutine's handle
  // from await_suspend ("symmetric transfer"): that needs tail calls, which the web edition
  // cannot count on (WebAssembly tail calls are missing from some phones' browsers). A step
  // that ends while its awaiter is still starting it returns to that start, which goes on
  // without suspending; only a step that ends later resumes its awaiter itself.
  enum class Start : unsigned char {
    kStarting,      // the awaiting step is inside the first resume of this one
    kEndedInStart,  // this step ended during that first resume
    kDetached,      // the first resume returned with this step suspended
  };
  Start start = Start::kDetached;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> handle) noexcept {
      PromiseBase& promise = handle.promise();
      if (promise.continuation) {
        if (promise.start == Start::kStarting) {
          promise.start = Start::kEndedInStart;  // the awaiter's start goes on by itself
          return;
        }
        // May destroy this frame (the awaiter drops the task): touch nothing after.
        promise.continuation.resume();
        return;
      }
      if (promise.root) FinishRoot(promise, handle);  // may destroy the frame: touch nothing after
    }
    void await_resume() const noexcept {}
  };

  std::suspend_always initial_suspend() const noexcept { return {}; }
  FinalAwaiter final_suspend() const noexcept { return {}; }
  void unhandled_exception() noexcept {
    if (root)
      LogStepError(std::current_exception());
    else
      error = std::current_exception();
  }
};

template <class T>
struct Promise;

}  // namespace detail

template <class T>
class [[nodiscard]] BasicTask {
 public:
  using promise_type = detail::Promise<T>;
  using Handle = std::coroutine_handle<promise_type>;

  BasicTask() = default;
  explicit BasicTask(Handle handle) : _handle(handle) {}
  BasicTask(BasicTask&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  BasicTask& operator=(BasicTask&& other) noexcept {
    if (this != &other) {
      Reset();
      _handle = std::exchange(other._handle, {});
    }
    return *this;
  }
  BasicTask(const BasicTask&) = delete;
  BasicTask& operator=(const BasicTask&) = delete;
  ~BasicTask() { Reset(); }

  // True while the task holds a step (not moved from).
  bool Valid() const { return static_cast<bool>(_handle); }
  bool Done() const { return !_handle || _handle.done(); }

  struct Awaiter {
    Handle handle;
    bool await_ready() const noexcept { return !handle || handle.done(); }
    // Runs the task up to its first suspension; false (go on at once) when it ended there.
    bool await_suspend(std::coroutine_handle<> awaiting) noexcept {
      auto& promise = handle.promise();
      promise.continuation = awaiting;
      promise.start = detail::PromiseBase::Start::kStarting;
      handle.resume();
      if (promise.start == detail::PromiseBase::Start::kEndedInStart) return false;
      promise.start = detail::PromiseBase::Start::kDetached;
      return true;
    }
    T await_resume() {
      if (!handle) throw std::logic_error("awaited an empty task");
      auto& promise = handle.promise();
      if (promise.error) std::rethrow_exception(promise.error);
      if constexpr (!std::is_void_v<T>) return std::move(*promise.value);
    }
  };
  // Awaiting runs the task inside the awaiting step and gives its result.
  Awaiter operator co_await() && noexcept { return Awaiter{_handle}; }
  Awaiter operator co_await() & noexcept { return Awaiter{_handle}; }

  // Gives up ownership of the step (used by StepOwner::Start).
  Handle Release() { return std::exchange(_handle, {}); }

 private:
  void Reset() {
    if (_handle) std::exchange(_handle, {}).destroy();
  }
  Handle _handle;
};

// A step without a result.
using Task = BasicTask<void>;
// A step that yields a T to the step that awaits it.
template <class T>
using TaskOf = BasicTask<T>;

namespace detail {

template <class T>
struct Promise : PromiseBase {
  std::optional<T> value;
  BasicTask<T> get_return_object() {
    return BasicTask<T>(std::coroutine_handle<Promise>::from_promise(*this));
  }
  template <class U>
  void return_value(U&& result) {
    value.emplace(std::forward<U>(result));
  }
};

template <>
struct Promise<void> : PromiseBase {
  BasicTask<void> get_return_object() {
    return BasicTask<void>(std::coroutine_handle<Promise>::from_promise(*this));
  }
  void return_void() const noexcept {}
};

template <class T>
struct IsTask : std::false_type {};
template <class T>
struct IsTask<BasicTask<T>> : std::true_type {};

}  // namespace detail

// A task that owns `fn` (a callable returning a task) and runs what it returns: the callable's
// captures live as long as the step.
template <class F>
requires detail::IsTask<std::invoke_result_t<F&>>::value std::invoke_result_t<F&> KeepAlive(F fn) {
  co_return co_await fn();
}

}  // namespace quillora::engine
