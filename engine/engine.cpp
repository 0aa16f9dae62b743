#include "engine/engine.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

namespace quillora::engine {

Engine::Engine(Context& context)
    : _context(context),
      _scheduler(context.Clock(), context.Logger()),
      _tweens(std::make_unique<TweenManager>(context.Clock(), context.Rng(), context.Logger())),
      _appSteps(std::make_unique<StepOwner>()) {}

Engine::~Engine() {
  // Steps go first (their locals may still reach tweens), then the owners that outlive the
  // engine are told to forget it, then the tweens.
  // Each owner leaves the list before it lets go of its steps: destroying a step can destroy
  // further owners (a step's locals), and those unlink themselves from a list that must then
  // still be whole. The app-wide steps are one owner of the list like any other.
  while (_owners) {
    StepOwner* owner = _owners;
    Unbind(*owner);
    owner->Detach();
  }
  _appSteps.reset();
  _scheduler.DetachAll();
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

  _phase = FramePhase::Input;
  _pollers.Run(log, "Input poller");
  _scheduler.RunCompletions();

  _phase = FramePhase::Timed;
  _scheduler.RunTimed();

  _phase = FramePhase::Update;
  _updates.Run(log, "Frame update");

  _phase = FramePhase::Tweens;
  _tweens->Update(TimeBase::Game);
  _tweens->Update(TimeBase::Real);

  _phase = FramePhase::EndOfFrame;
  _scheduler.RunEndOfFrame();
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

void Engine::RunFrames(int count) {
  for (int i = 0; i < count; ++i) Frame(GameClock::kHeadlessStep);
}

void Engine::RunFor(double seconds) {
  if (!(seconds > 0)) return;
  RunFrames(static_cast<int>(std::ceil(seconds / GameClock::kHeadlessStep - 1e-6)));
}

uint64_t Engine::AddPoller(std::function<void()> poll) {
  return _pollers.Add(std::move(poll));
}
void Engine::RemovePoller(uint64_t id) {
  _pollers.Remove(id);
}
uint64_t Engine::AddUpdate(std::function<void()> update) {
  return _updates.Add(std::move(update));
}
void Engine::RemoveUpdate(uint64_t id) {
  _updates.Remove(id);
}

void Engine::AtEndOfFrame(std::function<void()> callback) {
  if (callback) _endOfFrame.push_back(std::move(callback));
}

void Engine::Bind(StepOwner& owner) {
  owner._prev = nullptr;
  owner._next = _owners;
  if (_owners) _owners->_prev = &owner;
  _owners = &owner;
}

void Engine::Unbind(StepOwner& owner) {
  if (owner._prev)
    owner._prev->_next = owner._next;
  else if (_owners == &owner)
    _owners = owner._next;
  if (owner._next) owner._next->_prev = owner._prev;
  owner._prev = owner._next = nullptr;
}

// --- callback lists -------------------------------------------------------------------------
// Entries added while the list runs wait in `added` (the running entries must not move), and
// removed entries are only flagged until the run ends (a callback may remove itself).

uint64_t Engine::Callbacks::Add(std::function<void()> fn) {
  uint64_t id = nextId++;
  (running ? added : entries).push_back({id, std::move(fn), false});
  return id;
}

void Engine::Callbacks::Remove(uint64_t id) {
  for (auto* list : {&entries, &added}) {
    auto it = std::find_if(list->begin(), list->end(), [&](const Entry& e) { return e.id == id; });
    if (it == list->end()) continue;
    if (running)
      it->removed = true;
    else
      list->erase(it);
    return;
  }
}

void Engine::Callbacks::Run(Log& log, const char* what) {
  running = true;
  for (Entry& entry : entries) {
    if (entry.removed) continue;
    try {
      entry.fn();
    } catch (const std::exception& e) {
      log.Write(std::string(what) + " failed and was removed: " + e.what());
      entry.removed = true;
    } catch (...) {
      log.Write(std::string(what) + " failed and was removed");
      entry.removed = true;
    }
  }
  running = false;
  std::erase_if(entries, [](const Entry& e) { return e.removed; });
  if (!added.empty()) {
    for (Entry& entry : added)
      if (!entry.removed) entries.push_back(std::move(entry));
    added.clear();
  }
}

}  // namespace quillora::engine
