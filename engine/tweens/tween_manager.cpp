/*
 * Plays tweens kept in reusable slots. Update gives each running top-level record the time since
 * it was made; Advance turns that into a loop and a progress for the record's track or, in a
 * sequence, for its children, which go through Advance again. A record that reaches its end passes
 * through Finish and KillRecord, but FlushReleased empties its slot only once _busy is back at 0.
 * Callbacks can end the very tween being played, so the playing methods check slot and generation
 * again after running them.
 */
#include "engine/tweens/tween_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "engine/core/time.h"
#include "engine/tweens/tween_record.h"
#include "engine/tweens/tween_tracks.h"
#include "platform/log.h"

namespace quillora::engine {

namespace {
constexpr double kEps = kTimeEpsilon;
}  // namespace

TweenManager::TweenManager(GameClock& clock, Random& rng, Log& log)
    : _clock(clock), _rng(rng), _log(log) {
  _records.reserve(4096);
  _active.reserve(4096);
}

// Defined here because destroying the records needs the full TweenRecord type, which the header
// only declares. It does not run OnKill.
TweenManager::~TweenManager() = default;

// --- making tweens --------------------------------------------------------------------------

Tween TweenManager::Make(std::unique_ptr<TweenTrack> track, double duration) {
  // Ended slots become free here if nothing is running. Inside a callback they have to wait, and a
  // new slot is added when _free is empty.
  if (_busy == 0) FlushReleased();
  uint32_t slot;
  if (!_free.empty()) {
    slot = _free.back();
    _free.pop_back();
  } else {
    slot = static_cast<uint32_t>(_records.size());
    _records.push_back(std::make_unique<TweenRecord>());
    _records.back()->slot = slot;
  }
  TweenRecord& r = *_records[slot];
  // The generation is kept, not reset: KillRecord raised it, so handles to the slot's former tween
  // do not match the new one.
  const uint32_t generation = r.generation;
  r.alive = true;
  r.started = r.atEnd = r.nested = r.relative = r.sequence = false;
  r.base = TimeBase::Game;
  // Both clocks are noted because SetTimeBase may still choose either one after this.
  r.createdGame = _clock.Time();
  r.createdReal = _clock.RealTime();
  r.delay = 0;
  r.duration = duration > 0 ? duration : 0;
  r.loops = 1;
  r.loopType = LoopType::Restart;
  r.ease = Ease::OutQuad;
  r.overshoot = kDefaultOvershoot;
  r.target = r.lifetime = nullptr;
  r.track = std::move(track);
  r.items.clear();
  r.lastPlaced = 0;
  r.lastLoop = 0;
  r.lastPosition = kBeforeStart;
  _active.push_back({slot, generation});
  return Tween(this, slot, generation);
}

template <class T>
Tween TweenManager::To(Getter<T> get, Setter<T> set, T to, double duration) {
  return Make(MakeValueTrack<T>(ValueMode::To, std::move(get), std::move(set), T{}, to), duration);
}
template <class T>
Tween TweenManager::FromTo(Setter<T> set, T from, T to, double duration) {
  return Make(MakeValueTrack<T>(ValueMode::FromTo, Getter<T>{}, std::move(set), from, to),
              duration);
}
template <class T>
Tween TweenManager::BlendBy(Getter<T> get, Setter<T> set, T delta, double duration) {
  return Make(MakeValueTrack<T>(ValueMode::Blend, std::move(get), std::move(set), T{}, delta),
              duration);
}

// The templates are defined in this file, so a value type works elsewhere only if it is
// instantiated here. Quaternions get To and FromTo but no BlendBy.
#define QUILLORA_TWEEN_VALUE(T)                                        \
  template Tween TweenManager::To<T>(Getter<T>, Setter<T>, T, double); \
  template Tween TweenManager::FromTo<T>(Setter<T>, T, T, double);
QUILLORA_TWEEN_VALUE(float)
QUILLORA_TWEEN_VALUE(glm::vec2)
QUILLORA_TWEEN_VALUE(glm::vec3)
QUILLORA_TWEEN_VALUE(glm::vec4)
QUILLORA_TWEEN_VALUE(glm::quat)
#undef QUILLORA_TWEEN_VALUE
template Tween TweenManager::BlendBy<float>(Getter<float>, Setter<float>, float, double);
template Tween TweenManager::BlendBy<glm::vec2>(Getter<glm::vec2>, Setter<glm::vec2>, glm::vec2,
                                                double);
template Tween TweenManager::BlendBy<glm::vec3>(Getter<glm::vec3>, Setter<glm::vec3>, glm::vec3,
                                                double);
template Tween TweenManager::BlendBy<glm::vec4>(Getter<glm::vec4>, Setter<glm::vec4>, glm::vec4,
                                                double);

Tween TweenManager::EulerTo(Getter<glm::vec3> get, Setter<glm::vec3> set, glm::vec3 to,
                            double duration) {
  return Make(MakeValueTrack<glm::vec3>(ValueMode::Euler, std::move(get), std::move(set), {}, to),
              duration);
}

Tween TweenManager::Shake(Getter<glm::vec3> get, Setter<glm::vec3> set, double duration,
                          glm::vec3 strength, int vibrato, float randomness, bool fadeOut) {
  // The duration goes to the track as well as to the record, because Apply is given only a
  // progress, not seconds.
  return Make(MakeShakeTrack(std::move(get), std::move(set), duration, strength, vibrato,
                             randomness, fadeOut),
              duration);
}

Tween TweenManager::Punch(Getter<glm::vec3> get, Setter<glm::vec3> set, glm::vec3 punch,
                          double duration, int vibrato, float elasticity) {
  return Make(MakePunchTrack(std::move(get), std::move(set), punch, duration, vibrato, elasticity),
              duration);
}

Tween TweenManager::Path(Setter<glm::vec3> set, std::vector<glm::vec3> points, double duration,
                         bool closed, int resolution) {
  return Make(MakePathTrack(std::move(set), CatmullRomPath(std::move(points), closed, resolution)),
              duration);
}

Tween TweenManager::DelayedCall(double delay, std::function<void()> callback) {
  // With duration 0 the first Advance past the delay is already the end, so Finish runs the
  // callback. Complete() runs it early; a plain Kill drops it.
  Tween tween = Make(nullptr, 0);
  tween.SetDelay(delay).OnComplete(std::move(callback));
  return tween;
}

Sequence TweenManager::MakeSequence() {
  Tween tween = Make(nullptr, 0);
  TweenRecord& r = *_records[tween._slot];
  // This flag sends Advance to the items instead of a track. The timeline gets the plain progress,
  // so SetEase on a sequence changes nothing.
  r.sequence = true;
  r.ease = Ease::Linear;
  return Sequence(this, tween._slot, tween._generation);
}

// --- playing --------------------------------------------------------------------------------

TweenRecord* TweenManager::Live(uint32_t slot, uint32_t generation) const {
  if (slot >= _records.size()) return nullptr;
  TweenRecord* r = _records[slot].get();
  return r->alive && r->generation == generation ? r : nullptr;
}

double TweenManager::Now(TimeBase base) const {
  return base == TimeBase::Real ? _clock.RealTime() : _clock.Time();
}

void TweenManager::Update(TimeBase base) {
  ++_busy;
  const double now = Now(base);
  const size_t count = _active.size();  // tweens made meanwhile start next frame
  for (size_t i = 0; i < count; ++i) {
    // Entries are reached by index because callbacks may add tweens and so move the vector's
    // storage. Ended and nested ones are skipped here and swept out after the loop, which keeps
    // the indices steady.
    TweenRecord* r = Live(_active[i].slot, _active[i].generation);
    if (!r || r->nested || r->base != base) continue;
    const double created = base == TimeBase::Real ? r->createdReal : r->createdGame;
    // Advance has already applied the end state, so Finish must not jump there again.
    if (Advance(*r, now - created, false)) Finish(*r, false);
  }
  --_busy;
  if (std::exchange(_activeChanged, false))
    std::erase_if(_active, [&](const Active& a) {
      const TweenRecord* r = Live(a.slot, a.generation);
      return !r || r->nested;
    });
  if (_busy == 0) FlushReleased();
}

// Runs at the first frame after the delay, and again after each Rewind, so a child of a restarting
// sequence gets OnStart on every pass. The track begins before OnStart is called.
void TweenManager::Start(TweenRecord& r) {
  r.started = true;
  r.atEnd = false;
  if (r.track) r.track->Begin(r.relative, _rng);
  if (r.sequence) {
    r.lastLoop = 0;
    r.lastPosition = kBeforeStart;
  }
  Call(r, r.onStart, "OnStart");
}

// Puts a started record back to its start value and marks it as not started, without running
// callbacks.
void TweenManager::Rewind(TweenRecord& r) {
  if (r.sequence) {
    // Latest start first: where several children animate one value, the earliest is undone last
    // and its start value stays.
    for (auto it = r.items.rbegin(); it != r.items.rend(); ++it)
      if (it->child && Live(it->child->slot, it->generation) && it->child->started)
        Rewind(*it->child);
    r.lastLoop = 0;
    r.lastPosition = kBeforeStart;
  } else if (r.track) {
    r.track->Apply(0);
  }
  r.started = false;
  r.atEnd = false;
}

// With delay 0.5, duration 1 and 3 yoyo loops, time 2.25 gives local 1.75, loop 1 and fraction
// 0.75; loop 1 is odd, so progress is 0.25. False is also returned when a callback killed the
// record, so that the caller does not finish it again.
bool TweenManager::Advance(TweenRecord& r, double time, bool toEnd) {
  if (!toEnd && time < r.delay - kEps) {
    if (r.started) Rewind(r);  // a sequence went back before this tween
    return false;
  }
  const uint32_t generation = r.generation;
  if (!r.started) {
    Start(r);
    if (!Live(r.slot, generation)) return false;
  }
  const double local = std::max(0.0, time - r.delay);
  const bool endless = r.loops < 0;
  // A zero duration counts as done at once, even for an endless tween, which also keeps the
  // divisions below from dividing by 0.
  bool done = toEnd || r.duration <= 0 || (!endless && local >= r.duration * r.loops - kEps);
  int loop;
  double fraction;
  if (done) {
    // An endless tween has no last loop, so a jump to the end finishes the loop it is in. Two yoyo
    // loops end on loop 1, which runs backwards, so the value finishes at its start.
    loop = endless ? std::max(r.lastLoop, 0) : r.loops - 1;
    fraction = 1;
  } else {
    // The slack lets a time a hair short of a loop's end count as the next loop. The fraction then
    // comes out slightly negative, hence the clamp.
    loop = static_cast<int>(std::floor((local + kEps) / r.duration));
    fraction = std::clamp((local - loop * r.duration) / r.duration, 0.0, 1.0);
  }
  const bool backwards = r.loopType == LoopType::Yoyo && loop % 2 == 1;
  const double progress = backwards ? 1 - fraction : fraction;
  if (r.sequence) {
    AdvanceSequence(r, loop, progress * r.duration);
    if (!Live(r.slot, generation)) return false;
  } else if (r.track) {
    const float p = static_cast<float>(progress);
    // Both ends bypass the curve, so the track receives exactly 0 or 1 there.
    r.track->Apply(p >= 1 ? 1.f : p <= 0 ? 0.f : Evaluate(r.ease, p, r.overshoot));
  }
  if (r.onUpdate) {
    Call(r, r.onUpdate, "OnUpdate");
    if (!Live(r.slot, generation)) return false;
  }
  // AdvanceSequence counts a sequence's loops itself, since it has to play each one it passes.
  if (!r.sequence) r.lastLoop = loop;
  return done;
}

// Example for Restart with duration 2: going from 1.5 in loop 0 to 0.5 in loop 1 plays 1.5 to 2,
// rewinds the children, then plays from kBeforeStart to 0.5.
void TweenManager::AdvanceSequence(TweenRecord& r, int loop, double position) {
  const uint32_t generation = r.generation;
  // Finish every loop passed since the last frame, so nothing in it is skipped.
  while (r.lastLoop < loop) {
    const bool backwards = r.loopType == LoopType::Yoyo && r.lastLoop % 2 == 1;
    PlaySequence(r, r.lastPosition, backwards ? 0 : r.duration);
    if (!Live(r.slot, generation)) return;
    ++r.lastLoop;
    if (r.loopType == LoopType::Restart) {
      for (auto it = r.items.rbegin(); it != r.items.rend(); ++it)
        if (it->child && Live(it->child->slot, it->generation) && it->child->started)
          Rewind(*it->child);
      // Starting from 0 instead would skip a callback placed at 0, because PlaySequence needs
      // `from` to lie before it.
      r.lastPosition = kBeforeStart;
    }
  }
  PlaySequence(r, r.lastPosition, position);
  if (Live(r.slot, generation)) r.lastPosition = position;
}

// Plays the items between two positions, in time order going forward and in reverse going back.
// Going forward, a child that ends within the frame reaches its end value before a later one
// starts and reads it. The item list cannot change meanwhile, as Place and PlaceCallback refuse a
// started sequence.
void TweenManager::PlaySequence(TweenRecord& r, double from, double to) {
  const uint32_t generation = r.generation;
  const bool forward = to >= from;
  const size_t n = r.items.size();
  for (size_t k = 0; k < n; ++k) {
    TweenRecord::Item& item = r.items[forward ? k : n - 1 - k];
    const double at = item.start;
    if (!item.child) {
      // One side of the range is open, so neighbouring frames do not both fire a callback. For one
      // at 1, the step 0.9 to 1 fires and 1 to 1.1 does not; going back, 1.1 to 1 does not and 1
      // to 0.9 does.
      const bool crossed =
          forward ? (from < at - kEps && to >= at - kEps) : (from >= at - kEps && to < at - kEps);
      if (crossed) Call(r, item.callback, "sequence callback");
    } else if (TweenRecord* child = Live(item.child->slot, item.generation)) {
      const bool wasAtEnd = child->atEnd;
      const uint32_t childGeneration = child->generation;
      // Children outside their own span are advanced too: one before its start waits or is
      // rewound, one past its end stays at its end value.
      const bool done = Advance(*child, to - at, false);
      if (Live(child->slot, childGeneration)) {
        // A child is not killed at its end, since the sequence may play it again. atEnd keeps
        // OnComplete from repeating each frame and is cleared once the child is back before its
        // end.
        if (done && !wasAtEnd) {
          child->atEnd = true;
          Call(*child, child->onComplete, "OnComplete");
        } else if (!done) {
          child->atEnd = false;
        }
      }
    }
    if (!Live(r.slot, generation)) return;
  }
}

// Jumping to the end ignores the delay and starts a tween that had not begun, so OnStart and
// OnUpdate run before OnComplete.
void TweenManager::Finish(TweenRecord& r, bool jumpToEnd) {
  if (!r.alive) return;
  const uint32_t generation = r.generation;
  if (jumpToEnd) {
    Advance(r, 0, true);
    if (!Live(r.slot, generation)) return;
  }
  Call(r, r.onComplete, "OnComplete");
  if (Live(r.slot, generation)) KillRecord(r);
}

// Children die before the sequence's own OnKill runs. The slot only joins _released here; emptying
// it is left to the outermost caller.
void TweenManager::KillRecord(TweenRecord& r) {
  if (!r.alive) return;
  // Cleared before any callback runs, so a Kill on the same tween from inside OnKill finds nothing
  // to do.
  r.alive = false;
  _activeChanged = true;
  Unkey(std::exchange(r.target, nullptr), r.slot);
  Unkey(std::exchange(r.lifetime, nullptr), r.slot);
  ++r.generation;
  // Without this, a Kill made inside OnKill could flush the slots and destroy the function that is
  // running.
  ++_busy;
  for (auto& item : r.items)
    if (item.child && Live(item.child->slot, item.generation)) KillRecord(*item.child);
  if (r.onKill) {
    try {
      r.onKill();
    } catch (const std::exception& e) {
      _log.Write(std::string("Tween OnKill failed: ") + e.what());
    } catch (...) {
      _log.Write("Tween OnKill failed");
    }
  }
  --_busy;
  _released.push_back(r.slot);
}

// An exception ends only the tween it came from and does not reach the frame loop. Callers must
// check Live afterwards, as the record may be dead on return.
void TweenManager::Call(TweenRecord& r, std::function<void()>& callback, const char* what) {
  if (!callback) return;
  ++_busy;
  try {
    callback();
  } catch (const std::exception& e) {
    _log.Write(std::string("Tween ") + what + " failed; tween killed: " + e.what());
    KillRecord(r);
  } catch (...) {
    _log.Write(std::string("Tween ") + what + " failed; tween killed");
    KillRecord(r);
  }
  --_busy;
}

// Must run only while _busy is 0. Objects captured by the callbacks live until this point, not
// just until the kill.
void TweenManager::FlushReleased() {
  for (uint32_t slot : _released) {
    TweenRecord& r = *_records[slot];
    r.track.reset();
    r.items.clear();
    r.onStart = r.onUpdate = r.onComplete = r.onKill = nullptr;
    _free.push_back(slot);
  }
  _released.clear();
}

// --- killing --------------------------------------------------------------------------------

template <class Match>
int TweenManager::KillMatching(Match matches, bool complete) {
  int count = 0;
  ++_busy;
  // The size is read again on each step because callbacks may add records; references stay valid,
  // as the records are held by pointer.
  for (size_t i = 0; i < _records.size(); ++i) {
    TweenRecord& r = *_records[i];
    if (!r.alive || !matches(r)) continue;
    ++count;
    if (complete)
      Finish(r, true);
    else
      KillRecord(r);
  }
  --_busy;
  if (_busy == 0) FlushReleased();
  return count;
}

int TweenManager::Kill(TweenTarget target, bool complete) {
  if (!target) return 0;
  auto keyed = _keyed.find(target);
  if (keyed == _keyed.end()) return 0;
  // The records keyed on `target` now, in slot order (the order a sweep of every slot meets
  // them in); what their callbacks make meanwhile is not part of this kill.
  std::vector<uint32_t> slots = keyed->second;
  // Unkey fills gaps with the last entry, so the stored order is not slot order.
  std::sort(slots.begin(), slots.end());
  // A record with the same object as target and lifetime is listed twice but must be counted once.
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
  int count = 0;
  ++_busy;
  for (uint32_t slot : slots) {
    TweenRecord& r = *_records[slot];
    // A callback run earlier in this loop may have ended this record or given it another key.
    if (!r.alive || (r.target != target && r.lifetime != target)) continue;
    ++count;
    if (complete)
      Finish(r, true);
    else
      KillRecord(r);
  }
  --_busy;
  if (_busy == 0) FlushReleased();
  return count;
}

// If target and lifetime are both A, the slot is listed twice under A. Changing the target to B
// removes one entry, and the other still lets Kill(A) find the record.
void TweenManager::Rekey(TweenRecord& record, TweenTarget& slot, TweenTarget key) {
  if (!record.alive || slot == key) return;
  Unkey(slot, record.slot);
  slot = key;
  if (key) _keyed[key].push_back(record.slot);
}

void TweenManager::Unkey(TweenTarget key, uint32_t slot) {
  if (!key) return;
  auto it = _keyed.find(key);
  if (it == _keyed.end()) return;
  auto& slots = it->second;
  if (auto at = std::find(slots.begin(), slots.end(), slot); at != slots.end()) {
    *at = slots.back();
    slots.pop_back();
  }
  // Empty lists must go, because IsTweening only asks whether the key exists.
  if (slots.empty()) _keyed.erase(it);
}

int TweenManager::KillAll(bool complete) {
  // Tweens held by a sequence go with their sequence.
  return KillMatching([](const TweenRecord& r) { return !r.nested; }, complete);
}

// Tweens still in their delay and those nested in a sequence count too.
bool TweenManager::IsTweening(TweenTarget target) const {
  return target && _keyed.contains(target);
}

size_t TweenManager::ActiveCount() const {
  // Counts the records and not _active, which may hold ended or nested entries until the next
  // sweep.
  return static_cast<size_t>(std::count_if(_records.begin(), _records.end(),
                                           [](const auto& r) { return r->alive && !r->nested; }));
}

// --- sequences ------------------------------------------------------------------------------

void TweenManager::Place(TweenRecord& seq, double at, Tween tween) {
  TweenRecord* child = Live(tween._slot, tween._generation);
  if (seq.started) {
    _log.Write("Tween sequence already playing; nothing added");
    return;
  }
  if (!child || child == &seq || child->started || child->nested) {
    _log.Write("Tween cannot join a sequence (ended, playing or already placed)");
    return;
  }
  if (child->loops < 0) {
    _log.Write("Endless tween placed in a sequence plays once");
    child->loops = 1;
  }
  // From now on only the sequence plays the child: Update skips it, and the next sweep drops it
  // from _active.
  child->nested = true;
  _activeChanged = true;
  at = std::max(0.0, at);
  // An item goes after those with an equal start, so items at the same time play in the order they
  // were placed.
  auto pos =
      std::upper_bound(seq.items.begin(), seq.items.end(), at,
                       [](double t, const TweenRecord::Item& item) { return t < item.start; });
  // The generation is stored with the pointer, so a child killed on its own is skipped even after
  // its slot has been reused.
  seq.items.insert(pos, TweenRecord::Item{at, child, child->generation, {}});
  seq.lastPlaced = at;
  // A child with Span() 1.25 placed at 1.5 stretches a 2 s sequence to 2.75; one that fits inside
  // leaves the length alone.
  seq.duration = std::max(seq.duration, at + child->Span());
}

void TweenManager::PlaceCallback(TweenRecord& seq, double at, std::function<void()> callback) {
  if (seq.started) {
    _log.Write("Tween sequence already playing; nothing added");
    return;
  }
  at = std::max(0.0, at);
  auto pos =
      std::upper_bound(seq.items.begin(), seq.items.end(), at,
                       [](double t, const TweenRecord::Item& item) { return t < item.start; });
  // A null child marks the item as a callback. lastPlaced is left alone, so a later Join still
  // lines up with the last tween.
  seq.items.insert(pos, TweenRecord::Item{at, nullptr, 0, std::move(callback)});
  seq.duration = std::max(seq.duration, at);
}

}  // namespace quillora::engine
