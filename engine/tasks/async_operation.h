#pragma once
// AsyncOperation<T>: a result that platform code delivers later (an HTTP reply, a file write).
// The producer keeps a copy and calls Complete() once; a step that awaits it resumes in the
// input phase of the frame loop (at once when the operation is already complete). Copies share
// one state, so the producer may outlive the waiting step or the other way round.

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

#include "engine/tasks/scheduler.h"

namespace quillora::engine {

namespace detail {
// Queues `node` for the input phase of the current engine.
void QueueCompletionOnCurrent(WaitNode& node);
}  // namespace detail

template <class T>
class AsyncOperation {
  struct State {
    std::optional<T> value;
    WaitNode* waiter = nullptr;
  };

 public:
  AsyncOperation() : _state(std::make_shared<State>()) {}
  // An operation that is already complete.
  static AsyncOperation Completed(T value) {
    AsyncOperation op;
    op.Complete(std::move(value));
    return op;
  }

  // Delivers the result; later calls are ignored (the first result stands).
  void Complete(T value) {
    if (_state->value) return;
    _state->value.emplace(std::move(value));
    if (WaitNode* waiter = std::exchange(_state->waiter, nullptr))
      detail::QueueCompletionOnCurrent(*waiter);
  }
  bool IsDone() const { return _state->value.has_value(); }
  // The result; only valid once IsDone().
  const T& Result() const { return *_state->value; }

  class Awaiter : public WaitNode {
   public:
    explicit Awaiter(std::shared_ptr<State> state) : _shared(std::move(state)) {
      _kind = WaitKind::Completion;
    }
    Awaiter(Awaiter&& other) noexcept
        : WaitNode(std::move(other)), _shared(std::move(other._shared)) {}
    ~Awaiter() {
      if (_shared && _shared->waiter == this) _shared->waiter = nullptr;
    }
    bool await_ready() const noexcept { return _shared->value.has_value(); }
    void await_suspend(std::coroutine_handle<> handle) noexcept {
      _handle = handle;
      _shared->waiter = this;
    }
    T await_resume() const { return *_shared->value; }

   private:
    std::shared_ptr<State> _shared;
  };
  Awaiter operator co_await() const { return Awaiter(_state); }

 private:
  std::shared_ptr<State> _state;
};

}  // namespace quillora::engine
