#pragma once
// The engine: the frame loop that drives timed steps, per-frame updates and tweens. One engine
// lives in the process context (Context::Current().State<engine::Engine>(), or engine::Current()).
//
// Frame order. Frame(realDelta) first advances the game clock by realDelta (game time by
// realDelta x time scale, real time by realDelta), then runs these phases, always in this order:
//   1. Input     pollers registered by platform code (AddPoller; the HTTP client polls its
//                transfers here), then the steps whose AsyncOperation completed resume.
//   2. Timed     due timed steps, in the order they suspended: game-time waits (Wait),
//                real-time waits (WaitRealtime), NextFrame, and WaitUntil predicates (each
//                checked once per frame).
//   3. Update    per-frame updates (AddUpdate, StepOwner::EveryFrame), in registration order.
//   4. Tweens    game-time tweens, then real-time tweens (engine/tweens/tween_manager.h).
//   5. EndOfFrame  steps waiting for EndOfFrame(), then the one-shot callbacks of
//                AtEndOfFrame() (screen replacement happens here, after everything else).
// Rendering, when there is a window, follows the frame.
//
// Timing rule. A wait of t seconds, or a tween of duration t, begun when the clock reads s
// resumes (ends) on the first frame whose clock reads at least s + t, compared within
// kTimeEpsilon (engine/core/time.h); a wait never resumes in the frame it began. Headless runs step
// the clock by GameClock::kHeadlessStep, so a 0.6 s wait takes exactly 36 frames.
//
// Still screens. A loop with a window asks SecondsUntilNextFrame() between frames and, when
// nothing is due, waits for input instead of drawing the same picture again.
//
// Errors. No exception leaves a frame: an error escaping a step ends that step, an error in a
// per-frame update removes that update, an error in a tween callback kills that tween; each is
// logged as one line.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/tasks/callback_list.h"
#include "engine/tasks/scheduler.h"
#include "engine/tasks/step_loop.h"
#include "engine/tasks/step_owner.h"
#include "engine/tasks/task.h"
#include "engine/tweens/tween_manager.h"
#include "platform/context.h"

namespace quillora::engine {

enum class FramePhase { Input, Timed, Update, Tweens, EndOfFrame };

class Engine {
 public:
  explicit Engine(Context& context);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Runs one frame (see the frame order above). Ignored when called from inside a frame.
  void Frame(double realDelta);
  // Headless stepping at GameClock::kHeadlessStep per frame.
  void RunFrames(int count);
  // Runs the fewest headless frames that cover `seconds` (0.6 s: 36 frames).
  void RunFor(double seconds);

  // The phase being run, or none between frames.
  std::optional<FramePhase> Phase() const { return _phase; }

  GameClock& Clock() { return _context.Clock(); }
  Context& GetContext() { return _context; }
  Scheduler& Steps() { return _loop.Steps(); }
  StepLoop& Loop() { return _loop; }
  TweenManager& Tweens() { return *_tweens; }

  // Starts a step that lives as long as the engine (app-wide work nobody else owns).
  template <class T>
  StepHandle Start(T&& taskOrCallable) {
    return _appSteps->Start(std::forward<T>(taskOrCallable));
  }
  StepOwner& AppSteps() { return *_appSteps; }

  // Input-phase pollers (platform code). Returns an id for RemovePoller.
  uint64_t AddPoller(std::function<void()> poll);
  void RemovePoller(uint64_t id);
  // Update-phase callbacks. Prefer StepOwner::EveryFrame, which ends with its owner.
  uint64_t AddUpdate(std::function<void()> update) { return _loop.AddUpdate(std::move(update)); }
  void RemoveUpdate(uint64_t id) { _loop.RemoveUpdate(id); }
  // Runs `callback` once at the end of this frame (of the next one when called in that phase,
  // or between frames).
  void AtEndOfFrame(std::function<void()> callback);

  // Asked between frames: real seconds the loop may wait for input before the next frame is
  // due. 0 while anything moves or is checked every frame (a tween, a step waiting for the
  // next frame, the end of a frame or a condition, a frame asked for, a busy source), else the
  // time to the next timed step or the soonest a source names; infinity when nothing is due.
  double SecondsUntilNextFrame() const;
  // Asks for the next frame: an update whose picture changes while it runs (a countdown).
  // Called between frames, the frame that follows answers it.
  void RequestFrame() { _frameRequested = true; }
  // Something outside the steps and tweens that needs frames, saying how soon (0: now,
  // infinity: not at all): transfers in flight, a caret that blinks. Returns an id for
  // RemoveFrameSource.
  uint64_t AddFrameSource(std::function<double()> secondsUntilNeeded);
  void RemoveFrameSource(uint64_t id);

 private:
  Context& _context;
  StepLoop& _loop;  // a context state of its own, made before the engine and gone after it
  std::unique_ptr<TweenManager> _tweens;
  std::unique_ptr<StepOwner> _appSteps;
  CallbackList _pollers;
  std::vector<std::function<void()>> _endOfFrame, _endOfFrameRunning;
  std::optional<FramePhase> _phase;
  bool _frameRequested = false;
  std::vector<std::pair<uint64_t, std::function<double()>>> _frameSources;
  uint64_t _nextFrameSource = 1;
};

// The current context's engine.
Engine& Current();

}  // namespace quillora::engine
