/*
 * Turns calls on a handle into changes to the manager's record of that tween. The record is looked
 * up by slot and generation first, and a handle that finds none changes nothing. Plain settings
 * are written straight into the record, while target and lifetime go through Rekey, so that the
 * manager's index of keys stays in step. Sequence calls use Place and PlaceCallback, which keep
 * the items in time order and the length up to date.
 */
#include "engine/tweens/tween.h"

#include <algorithm>

#include "engine/tweens/tween_manager.h"
#include "engine/tweens/tween_record.h"

namespace quillora::engine {

// A default-made handle has no manager, so it must be turned away before Live is called.
TweenRecord* TweenManager::Find(const Tween& tween) {
  return tween._manager ? tween._manager->Live(tween._slot, tween._generation) : nullptr;
}

bool Tween::IsActive() const {
  return TweenManager::Find(*this) != nullptr;
}

double Tween::FullDuration() const {
  const TweenRecord* r = TweenManager::Find(*this);
  if (!r) return 0;
  return r->loops < 0 ? -1 : r->Span();
}

Tween& Tween::SetEase(Ease ease, float overshoot) {
  if (auto* r = TweenManager::Find(*this)) {
    r->ease = ease;
    r->overshoot = overshoot;
  }
  return *this;
}

Tween& Tween::SetDelay(double seconds) {
  if (auto* r = TweenManager::Find(*this)) r->delay = seconds > 0 ? seconds : 0;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (auto* r = TweenManager::Find(*this)) {
    // Zero plays once and any negative count becomes -1, so Advance can take loops - 1 as the last
    // loop of a finite tween.
    r->loops = loops < 0 ? -1 : std::max(1, loops);
    r->loopType = type;
  }
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  if (auto* r = TweenManager::Find(*this)) r->relative = relative;
  return *this;
}

Tween& Tween::SetTimeBase(TimeBase base) {
  if (auto* r = TweenManager::Find(*this)) r->base = base;
  return *this;
}

Tween& Tween::SetTarget(TweenTarget target) {
  // Rekey gets the field itself, to take the old key out of the index before overwriting it. A
  // plain assignment would leave Kill(target) looking in the wrong list.
  if (auto* r = TweenManager::Find(*this)) _manager->Rekey(*r, r->target, target);
  return *this;
}

Tween& Tween::SetLifetime(TweenTarget owner) {
  if (auto* r = TweenManager::Find(*this)) _manager->Rekey(*r, r->lifetime, owner);
  return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
  if (auto* r = TweenManager::Find(*this)) r->onStart = std::move(callback);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
  if (auto* r = TweenManager::Find(*this)) r->onUpdate = std::move(callback);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
  if (auto* r = TweenManager::Find(*this)) r->onComplete = std::move(callback);
  return *this;
}
Tween& Tween::OnKill(std::function<void()> callback) {
  if (auto* r = TweenManager::Find(*this)) r->onKill = std::move(callback);
  return *this;
}

void Tween::Kill(bool complete) {
  TweenRecord* r = TweenManager::Find(*this);
  if (!r) return;
  TweenManager& m = *_manager;
  // The callbacks run below may kill or make other tweens. While _busy is above 0 no ended slot is
  // emptied or reused, so the record and its running callback stay intact.
  ++m._busy;
  if (complete)
    m.Finish(*r, true);
  else
    m.KillRecord(*r);
  --m._busy;
  if (m._busy == 0) m.FlushReleased();
}

Sequence& Sequence::Append(Tween tween) {
  // Place measures the tween's length now: a delay or loop count set on it later does not lengthen
  // the sequence.
  if (auto* r = TweenManager::Find(*this)) _manager->Place(*r, r->duration, tween);
  return *this;
}
Sequence& Sequence::Join(Tween tween) {
  // Only placing a tween moves lastPlaced. With 1 s tweens appended at 0 and 1, Join starts at 1,
  // even after an interval or a callback.
  if (auto* r = TweenManager::Find(*this)) _manager->Place(*r, r->lastPlaced, tween);
  return *this;
}
Sequence& Sequence::Insert(double atSeconds, Tween tween) {
  if (auto* r = TweenManager::Find(*this)) _manager->Place(*r, atSeconds, tween);
  return *this;
}
Sequence& Sequence::AppendInterval(double seconds) {
  // A pause is only extra length, with no item stored; the next Append starts after it.
  if (auto* r = TweenManager::Find(*this); r && !r->started && seconds > 0) r->duration += seconds;
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (auto* r = TweenManager::Find(*this))
    _manager->PlaceCallback(*r, r->duration, std::move(callback));
  return *this;
}
Sequence& Sequence::InsertCallback(double atSeconds, std::function<void()> callback) {
  if (auto* r = TweenManager::Find(*this))
    _manager->PlaceCallback(*r, atSeconds, std::move(callback));
  return *this;
}
double Sequence::Duration() const {
  const TweenRecord* r = TweenManager::Find(*this);
  return r ? r->duration : 0;
}

}  // namespace quillora::engine
