/*
 * Keeps suspended steps in three queues of raw pointers to nodes that live in the steps' own
 * coroutine frames. Each queued node knows its queue and slot, so a node destroyed early blanks
 * its slot instead of shifting the others. A drain blanks the slot, unlinks the node and only then
 * resumes the step, because resuming can destroy the node. Blank slots are skipped everywhere and
 * dropped once a drain ends.
 */
#include "engine/tasks/scheduler.h"

#include <algorithm>
#include <limits>

#include "platform/log.h"

namespace quillora::engine {

Scheduler::Scheduler(const GameClock& clock, Log& log) : _clock(clock), _log(log) {
  _timed.reserve(1024);
  _endOfFrame.reserve(64);
  _completions.reserve(64);
}

Scheduler::~Scheduler() {
  DetachAll();
}

// The slot is kept as an index, not an address, so it stays valid when the vector reallocates.
void Scheduler::Push(std::vector<WaitNode*>& queue, WaitNode& node) {
  node._queue = &queue;
  node._index = queue.size();
  queue.push_back(&node);
}

void Scheduler::Suspend(WaitNode& node, std::coroutine_handle<> handle) {
  node._handle = handle;
  node._frame = _clock.FrameCount();
  switch (node._kind) {
    case WaitKind::GameTime:
      // Wait(0.25) begun at clock 10.0 is due at 10.25.
      node._due = _clock.Time() + node._seconds;
      break;
    case WaitKind::RealTime:
      node._due = _clock.RealTime() + node._seconds;
      break;
    default:
      break;
  }
  if (node._kind == WaitKind::EndOfFrame)
    Push(_endOfFrame, node);
  else if (node._kind == WaitKind::Completion)
    Push(_completions, node);
  else
    Push(_timed, node);
}

void Scheduler::QueueCompletion(WaitNode& node) {
  // A node already in a queue is left there, since a second entry would overwrite the slot it must
  // blank when destroyed.
  if (!node._queue) Push(_completions, node);
}

bool Scheduler::Due(const WaitNode& node) const {
  // Wait(0) begun in frame 7 is due by the clock at once, yet this holds it until frame 8.
  if (node._frame >= _clock.FrameCount()) return false;  // never in the frame it began
  switch (node._kind) {
    case WaitKind::GameTime:
      return _clock.Time() >= node._due - kTimeEpsilon;
    case WaitKind::RealTime:
      return _clock.RealTime() >= node._due - kTimeEpsilon;
    case WaitKind::Until:
    case WaitKind::UntilChanged: {
      auto& waiting = const_cast<WaitNode&>(node);
      try {
        return (*node._predicate)();
      } catch (...) {
        waiting._error = std::current_exception();  // rethrown inside the step
        return true;
      }
    }
    default:
      return true;
  }
}

void Scheduler::RunCompletions() {
  // Grows while it runs: a resumed step may complete another operation; that one resumes too.
  for (size_t i = 0; i < _completions.size(); ++i) {
    WaitNode* node = _completions[i];
    if (!node) continue;
    _completions[i] = nullptr;
    node->_queue = nullptr;
    Resume(node->_handle);
  }
  _completions.clear();
}

void Scheduler::RunTimed() {
  const size_t count = _timed.size();  // steps suspending now wait for a later frame anyway
  for (size_t i = 0; i < count; ++i) {
    WaitNode* node = _timed[i];
    if (!node || !Due(*node)) continue;
    _timed[i] = nullptr;
    node->_queue = nullptr;
    Resume(node->_handle);
  }
  Compact(_timed);
}

void Scheduler::RunEndOfFrame() {
  const size_t count = _endOfFrame.size();  // those queued meanwhile wait for the next frame
  for (size_t i = 0; i < count; ++i) {
    WaitNode* node = _endOfFrame[i];
    if (!node) continue;
    _endOfFrame[i] = nullptr;
    node->_queue = nullptr;
    Resume(node->_handle);
  }
  Compact(_endOfFrame);
}

// Keeps the waiting order and rewrites each index: [A, null, B] becomes [A, B], with B's index
// going from 2 to 1.
void Scheduler::Compact(std::vector<WaitNode*>& queue) {
  size_t kept = 0;
  for (WaitNode* node : queue) {
    if (!node) continue;
    node->_index = kept;
    queue[kept++] = node;
  }
  queue.resize(kept);
}

// Calls nest when a running step starts another, so only the outermost one, back at depth 0,
// destroys the deferred steps.
void Scheduler::Resume(std::coroutine_handle<> handle) {
  ++_depth;
  handle.resume();
  --_depth;
  if (_depth == 0 && !_deferred.empty()) ReapDeferred();
}

void Scheduler::Destroy(std::coroutine_handle<> handle) {
  if (_depth > 0)
    _deferred.push_back(handle);
  else
    handle.destroy();
}

void Scheduler::ReapDeferred() {
  while (!_deferred.empty()) {
    // Destroying a frame runs its locals' destructors, which may defer further handles; moving the
    // batch out keeps the walked vector unchanged.
    auto batch = std::move(_deferred);
    _deferred.clear();
    for (auto handle : batch) handle.destroy();
  }
}

size_t Scheduler::Waiting() const {
  size_t count = 0;
  for (const auto* queue : {&_timed, &_endOfFrame, &_completions})
    for (const WaitNode* node : *queue) count += node != nullptr;
  return count;
}

double Scheduler::SecondsUntilDue() const {
  for (const auto* queue : {&_endOfFrame, &_completions})
    for (const WaitNode* node : *queue)
      if (node) return 0;
  double soonest = std::numeric_limits<double>::infinity();
  for (const WaitNode* node : _timed) {
    if (!node) continue;
    switch (node->_kind) {
      case WaitKind::GameTime:
        // Game seconds become real ones: 0.5 left at scale 0.5 takes 1 second. A scale of 0 would
        // divide by zero.
        if (_clock.TimeScale() > 0)
          soonest = std::min(soonest, (node->_due - _clock.Time()) / _clock.TimeScale());
        break;
      case WaitKind::RealTime:
        soonest = std::min(soonest, node->_due - _clock.RealTime());
        break;
      case WaitKind::UntilChanged:
        break;  // checked by whatever frame comes; it asks for none
      default:
        return 0;
    }
  }
  // An overdue wait gives a negative remainder, reported as 0.
  return std::max(0.0, soonest);
}

void Scheduler::DetachAll() {
  ReapDeferred();
  for (auto* queue : {&_timed, &_endOfFrame, &_completions}) {
    // Nodes can outlive the queues, and their destructors must not write into a vector that is
    // gone.
    for (WaitNode* node : *queue)
      if (node) node->_queue = nullptr;
    queue->clear();
  }
}

}  // namespace quillora::engine
