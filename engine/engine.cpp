/*
 * Drives each frame through the shared step loop, the tween manager and the engine's own pollers
 * and end-of-frame callbacks. Frame moves the clock first, so the phases work from the new time,
 * and the phase it records doubles as the guard against nested frames. Between frames,
 * SecondsUntilNextFrame reduces the frame request, active tweens, due steps and frame sources to
 * one waiting time.
 */
#include "engine/engine.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

namespace quillora::engine {

Engine::Engine(Context& context)
    : _context(context),
      _loop(context.State<StepLoop>()),
      _tweens(std::make_unique<TweenManager>(context.Clock(), context.Rng(), context.Logger())),
      _appSteps(std::make_unique<StepOwner>()) {
  _loop.SetTweens(_tweens.get());
}

Engine::~Engine() {
  // Steps go first (their locals may still reach tweens), then the owners that outlive the
  // engine are told to forget it, then the tweens.
  // The app-wide steps are one owner of the list like any other.
  _loop.DetachOwners();
  _appSteps.reset();
  // The loop was given a plain pointer to the tweens, so it is cleared before they are freed.
  _loop.SetTweens(nullptr);
  _tweens.reset();
}

Engine& Current() {
  return Context::Current().State<Engine>();
}

void Engine::Frame(double realDelta) {
  if (_phase) {
    _context.Logger().Write("Frame requested inside a frame; ignored");
    return;
  }
  Log& log = _context.Logger();
  _context.Clock().Advance(realDelta);
  // Cleared before the phases run, so a request made during them survives and asks for the
  // following frame.
  _frameRequested = false;  // this frame is the one asked for

  _phase = FramePhase::Input;
  _pollers.Run(log, "Input poller");
  _loop.Steps().RunCompletions();

  _phase = FramePhase::Timed;
  _loop.Steps().RunTimed();

  _phase = FramePhase::Update;
  _loop.RunUpdates();

  _phase = FramePhase::Tweens;
  _tweens->Update(TimeBase::Game);
  _tweens->Update(TimeBase::Real);

  _phase = FramePhase::EndOfFrame;
  _loop.Steps().RunEndOfFrame();
  // Callbacks queued while these run land in the other list, so they wait for the next frame and
  // leave this iteration valid.
  _endOfFrameRunning.swap(_endOfFrame);
  for (auto& callback : _endOfFrameRunning) {
    try {
      callback();
    } catch (const std::exception& e) {
      log.Write(std::string("End-of-frame callback failed: ") + e.what());
    } catch (...) {
      log.Write("End-of-frame callback failed");
    }
  }
  _endOfFrameRunning.clear();
  _phase.reset();
}

double Engine::SecondsUntilNextFrame() const {
  if (_frameRequested || _tweens->ActiveCount() > 0) return 0;
  double soonest = _loop.Steps().SecondsUntilDue();
  for (const auto& [id, source] : _frameSources) {
    if (soonest <= 0) break;
    try {
      soonest = std::min(soonest, std::max(0.0, source()));
    } catch (...) {
      return 0;  // a source that cannot tell keeps the frames coming
    }
  }
  return soonest;
}

uint64_t Engine::AddFrameSource(std::function<double()> secondsUntilNeeded) {
  _frameSources.emplace_back(_nextFrameSource, std::move(secondsUntilNeeded));
  return _nextFrameSource++;
}

void Engine::RemoveFrameSource(uint64_t id) {
  std::erase_if(_frameSources, [id](const auto& entry) { return entry.first == id; });
}

void Engine::RunFrames(int count) {
  for (int i = 0; i < count; ++i) Frame(GameClock::kHeadlessStep);
}

void Engine::RunFor(double seconds) {
  // The negated test turns away NaN as well as zero and negatives.
  if (!(seconds > 0)) return;
  // The small subtraction absorbs rounding: a quotient of 36.0000001 gives 36 frames, not 37.
  RunFrames(static_cast<int>(std::ceil(seconds / GameClock::kHeadlessStep - 1e-6)));
}

uint64_t Engine::AddPoller(std::function<void()> poll) {
  return _pollers.Add(std::move(poll));
}
void Engine::RemovePoller(uint64_t id) {
  _pollers.Remove(id);
}
void Engine::AtEndOfFrame(std::function<void()> callback) {
  // An empty function is dropped, as calling it would throw.
  if (callback) _endOfFrame.push_back(std::move(callback));
}

}  // namespace quillora::engine
