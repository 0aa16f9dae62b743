#pragma once
// Handles to running tweens. A handle names a tween by slot and generation, so it stays safe to
// use after the tween ended: every call on an ended tween does nothing and IsActive() is false.
// Settings are made right after creation, before the tween's first frame:
//   tweens.To<float>(get, set, 1.f, 0.5).SetEase(Ease::OutBack, 1.5f).SetDelay(0.125);

#include <cstdint>
#include <functional>

#include "engine/tweens/ease.h"

namespace quillora::engine {

class TweenManager;

enum class LoopType {
  Restart,  // every loop plays from the start value to the end value
  Yoyo,     // odd loops play backwards (the ease mirrored in time)
};

enum class TimeBase {
  Game,  // follows the game clock and its time scale
  Real,  // real time, independent of the time scale
};

// The key under which tweens are killed together: the object they animate, usually.
using TweenTarget = const void*;

class Tween {
 public:
  Tween() = default;

  bool IsActive() const;
  // The tween's length: delay + duration x loops; negative for endless loops.
  double FullDuration() const;

  Tween& SetEase(Ease ease, float overshoot = kDefaultOvershoot);
  Tween& SetDelay(double seconds);
  // loops: how often to play (1 = once); -1 plays forever.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // The end value counts from the start value (end = start + value).
  Tween& SetRelative(bool relative = true);
  Tween& SetTimeBase(TimeBase base);
  Tween& SetRealtime() { return SetTimeBase(TimeBase::Real); }
  Tween& SetTarget(TweenTarget target);
  // The tween also dies with `owner`: Kill(owner) kills it, as Kill(target) does. The tweens of
  // node_tweens.h that animate a component are bound to it, so removing the component stops them.
  Tween& SetLifetime(TweenTarget owner);

  Tween& OnStart(std::function<void()> callback);     // when the delay is over
  Tween& OnUpdate(std::function<void()> callback);    // after every applied frame
  Tween& OnComplete(std::function<void()> callback);  // at the natural end (and on Complete)
  Tween& OnKill(std::function<void()> callback);      // whenever it goes, ended or killed

  // Stops the tween where it stands, or (complete) at its end value with OnComplete.
  void Kill(bool complete = false);
  void Complete() { Kill(true); }

  bool operator==(const Tween& other) const = default;

 protected:
  friend class TweenManager;
  Tween(TweenManager* manager, uint32_t slot, uint32_t generation)
      : _manager(manager), _slot(slot), _generation(generation) {}
  TweenManager* _manager = nullptr;
  uint32_t _slot = 0;
  uint32_t _generation = 0;
};

// A timeline of tweens and callbacks, itself a tween (it can loop, be delayed, be nested).
// Tweens placed in a sequence are played by it; they must not have started yet.
class Sequence : public Tween {
 public:
  Sequence() = default;
  // Places `tween` at the current end of the timeline.
  Sequence& Append(Tween tween);
  // Places `tween` at the same start as the item placed last.
  Sequence& Join(Tween tween);
  // Places `tween` at `atSeconds` from the start of the timeline.
  Sequence& Insert(double atSeconds, Tween tween);
  // Lengthens the timeline by a pause.
  Sequence& AppendInterval(double seconds);
  // Calls `callback` when the timeline reaches its current end / the given time.
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(double atSeconds, std::function<void()> callback);
  // The length of one pass of the timeline.
  double Duration() const;

 private:
  friend class TweenManager;
  using Tween::Tween;
};

}  // namespace quillora::engine
