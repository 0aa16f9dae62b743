#pragma once
// The queues of suspended timed steps and the rules for when each one resumes. The frame loop
// (engine/engine.h) drains them in its fixed phases; the awaiters of engine/tasks/awaiters.h
// and engine/tasks/async_operation.h put steps into them.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "engine/core/time.h"
#include "engine/tasks/coroutine.h"
#include "platform/clock.h"

namespace quillora {
class Log;
}

namespace quillora::engine {

class Scheduler;

enum class WaitKind : uint8_t {
  GameTime,
  RealTime,
  NextFrame,
  Until,
  UntilChanged,
  EndOfFrame,
  Completion
};

// One suspended step. Awaiters derive from it and live in the step's coroutine frame, so
// destroying a step at its suspension point takes it out of its queue: it never resumes.
class WaitNode {
 public:
  WaitNode() = default;
  // Awaiters are made as temporaries; a node is only ever moved before it is queued.
  WaitNode(WaitNode&& other) noexcept : _kind(other._kind), _seconds(other._seconds) {}
  WaitNode& operator=(WaitNode&&) = delete;
  ~WaitNode() { Unlink(); }

  bool Queued() const { return _queue != nullptr; }

 protected:
  std::coroutine_handle<> _handle;
  WaitKind _kind = WaitKind::NextFrame;
  double _seconds = 0;                                // length of a timed wait
  const std::function<bool()>* _predicate = nullptr;  // WaitUntil, WaitForChange only
  std::exception_ptr _error;                          // a failed WaitUntil predicate

 private:
  friend class Scheduler;
  void Unlink() {
    if (_queue) (*_queue)[_index] = nullptr;
    _queue = nullptr;
  }
  std::vector<WaitNode*>* _queue = nullptr;
  size_t _index = 0;
  double _due = 0;     // clock reading at which a timed wait is due
  int64_t _frame = 0;  // frame count when the step suspended
};

// Owns the wait queues. Every resumption goes through Resume(), which also tracks whether a
// step is running so that steps destroyed from inside a running step are destroyed only once
// the running step has suspended again.
class Scheduler {
 public:
  static constexpr double kTimeEpsilon = engine::kTimeEpsilon;

  Scheduler(const GameClock& clock, Log& log);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Puts `node` (already carrying its kind and length) into its queue, suspending `handle`.
  void Suspend(WaitNode& node, std::coroutine_handle<> handle);
  // A completed operation's waiter resumes in the input phase (now, when that phase is running).
  void QueueCompletion(WaitNode& node);

  // Phase drains, called by the frame loop.
  void RunCompletions();
  void RunTimed();
  void RunEndOfFrame();

  // Resumes one step; everything that resumes a step uses this.
  void Resume(std::coroutine_handle<> handle);
  // Destroys `handle` now, or once the running step has suspended when one is running.
  void Destroy(std::coroutine_handle<> handle);
  bool StepRunning() const { return _depth > 0; }

  // Number of queued (suspended) steps, for diagnostics and tests.
  size_t Waiting() const;
  // Real seconds until the first queued step is due: 0 when one waits for the next frame, the
  // end of a frame, a completion to resume or a condition (checked every frame); infinity when
  // none is queued (or only game-time waits while the game clock stands still).
  double SecondsUntilDue() const;

  // Detaches every node still queued; called when the engine goes away.
  void DetachAll();

  Log& Logger() { return _log; }

 private:
  void Push(std::vector<WaitNode*>& queue, WaitNode& node);
  bool Due(const WaitNode& node) const;
  static void Compact(std::vector<WaitNode*>& queue);
  void ReapDeferred();

  const GameClock& _clock;
  Log& _log;
  std::vector<WaitNode*> _timed, _endOfFrame, _completions;
  std::vector<std::coroutine_handle<>> _deferred;
  int _depth = 0;
};

}  // namespace quillora::engine
