#pragma once
// What a timed step can wait for. Every wait resumes the step from the frame loop in the phase
// documented in engine/engine.h:
//   co_await Wait(0.25);            game time (scaled by the time scale)
//   co_await WaitRealtime(1.0);     real time (ignores the time scale)
//   co_await NextFrame();           the timed-steps phase of the next frame
//   co_await EndOfFrame();          the end-of-frame phase of this frame (of the next frame
//                                   when already in that phase)
//   co_await WaitUntil([&]{...});   checked now, then once per frame in the timed-steps phase
//   co_await WaitForChange([&]{...});  the same, for a condition that only a frame's own work
//                                   makes true (a tap handled, a step ended, a node gone): it
//                                   asks for no frames of its own, so a still screen waiting
//                                   on it sleeps (the frame after any change checks it)
//   co_await WaitForTween(tween);   until the tween has ended (completed or killed); a tween
//                                   ending in frame F resumes the step in frame F + 1
//   co_await WaitOrUntil(0.6, [&]{...});  game time, or less: as soon as the predicate holds
//                                   (a pause that a player's tap cuts short)
// A wait of t seconds begun when the clock reads s resumes on the first later frame whose
// clock reads at least s + t (within kTimeEpsilon (engine/core/time.h)): never in the frame it
// began.

#include <functional>

#include "engine/tasks/coroutine.h"
#include "engine/tasks/scheduler.h"
#include "engine/tweens/tween.h"

namespace quillora::engine {

namespace detail {
// Suspends on the current engine's scheduler.
void SuspendOnCurrent(WaitNode& node, std::coroutine_handle<> handle);
}  // namespace detail

class TimedWait : public WaitNode {
 public:
  TimedWait(WaitKind kind, double seconds) {
    _kind = kind;
    _seconds = seconds > 0 ? seconds : 0;  // negative and NaN lengths wait one frame
  }
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> handle) { detail::SuspendOnCurrent(*this, handle); }
  void await_resume() const noexcept {}
};

class UntilWait : public WaitNode {
 public:
  explicit UntilWait(std::function<bool()> predicate, WaitKind kind = WaitKind::Until)
      : _test(std::move(predicate)) {
    _kind = kind;
  }
  UntilWait(UntilWait&& other) noexcept
      : WaitNode(std::move(other)), _test(std::move(other._test)) {}
  bool await_ready() const { return !_test || _test(); }
  void await_suspend(std::coroutine_handle<> handle) {
    _predicate = &_test;
    detail::SuspendOnCurrent(*this, handle);
  }
  void await_resume() const {
    if (_error) std::rethrow_exception(_error);
  }

 private:
  std::function<bool()> _test;
};

inline TimedWait Wait(double seconds) {
  return {WaitKind::GameTime, seconds};
}
inline TimedWait WaitRealtime(double seconds) {
  return {WaitKind::RealTime, seconds};
}
inline TimedWait WaitMilliseconds(int milliseconds) {
  return Wait(milliseconds / 1000.0);
}
inline TimedWait NextFrame() {
  return {WaitKind::NextFrame, 0};
}
inline TimedWait EndOfFrame() {
  return {WaitKind::EndOfFrame, 0};
}
// g++ 12 destroys a lambda temporary written inside a co_await operand twice when its captures
// have destructors (a by-value std::string, shared_ptr, ...). Build such predicates first
// (`auto ready = [x] {...}; co_await WaitUntil(ready);`) or capture by reference.
inline UntilWait WaitUntil(std::function<bool()> predicate) {
  return UntilWait(std::move(predicate));
}
// Resumes on the frame a Wait(seconds) begun now would, or earlier, in the first frame in which
// `early` holds. Build `early` before the co_await (see WaitUntil).
UntilWait WaitOrUntil(double seconds, std::function<bool()> early);
inline UntilWait WaitForChange(std::function<bool()> predicate) {
  return UntilWait(std::move(predicate), WaitKind::UntilChanged);
}
inline UntilWait WaitForTween(Tween tween) {
  return WaitUntil([tween] { return !tween.IsActive(); });
}

}  // namespace quillora::engine
