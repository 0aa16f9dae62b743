#pragma once
// AsyncOperation<T>: a result that platform code delivers later (an HTTP reply, a file write).
// The producer keeps a copy and calls Complete() once; every step that awaits it resumes once,
// in the order they began waiting, in the input phase of the frame loop (at once when the
// operation is already complete), each with its own copy of the result. Copies share one
// state, so the producer may outlive the waiting steps or the other way round; a waiting step
// that is destroyed simply leaves the list.

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/tasks/coroutine.h"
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
    std::vector<WaitNode*> waiters;  // in the order they began waiting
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
    std::vector<WaitNode*> waiters = std::move(_state->waiters);
    _state->waiters.clear();
    for (WaitNode* waiter : waiters) detail::QueueCompletionOnCurrent(*waiter);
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
      if (_shared) std::erase(_shared->waiters, static_cast<WaitNode*>(this));
    }
    bool await_ready() const noexcept { return _shared->value.has_value(); }
    void await_suspend(std::coroutine_handle<> handle) noexcept {
      _handle = handle;
      _shared->waiters.push_back(this);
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
