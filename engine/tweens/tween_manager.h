#pragma once
// TweenManager: makes and plays every tween of the app. The frame loop plays game-time tweens
// then real-time tweens in its tween phase (engine/engine.h). A tween begun when its clock reads
// s, with delay d, duration t and n loops, is at its end value on the first frame whose clock
// reads at least s + d + n t (within kTimeEpsilon (engine/core/time.h)), and is removed then.
//
// Values are animated through getter/setter pairs; the getter is read once, when the tween
// starts (after its delay), to take the start value. Supported value types: float, glm::vec2,
// glm::vec3, glm::vec4 (colours) and glm::quat (rotations, always the shortest way).
// An animated object kills its tweens (Kill(target)) before it goes.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/tweens/tween.h"
#include "platform/clock.h"

namespace quillora {
class Log;
class Random;
}  // namespace quillora

namespace quillora::engine {

template <class T>
using Getter = std::function<T()>;
template <class T>
using Setter = std::function<void(T)>;

struct TweenRecord;

class TweenManager {
 public:
  TweenManager(GameClock& clock, Random& rng, Log& log);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // From the value at the start to `to` (to the start plus `to` when relative).
  template <class T>
  Tween To(Getter<T> get, Setter<T> set, T to, double duration);
  // From `from` to `to`; the current value is not read.
  template <class T>
  Tween FromTo(Setter<T> set, T from, T to, double duration);
  // Adds `delta` over the duration on top of whatever else changes the value meanwhile, so
  // several such tweens on one value blend (a move plus a fall).
  template <class T>
  Tween BlendBy(Getter<T> get, Setter<T> set, T delta, double duration);
  // Euler angles in degrees, each turning the shortest way to `to` (e.g. 350 to 10 by +20).
  Tween EulerTo(Getter<glm::vec3> get, Setter<glm::vec3> set, glm::vec3 to, double duration);

  // Shakes the value around its start: `vibrato` moves per second, each turning away from the
  // last by up to `randomness` degrees, each axis scaled by `strength`; fading out makes the
  // moves shrink to nothing. Ends exactly at the start value. Randomness from Context::Rng().
  Tween Shake(Getter<glm::vec3> get, Setter<glm::vec3> set, double duration, glm::vec3 strength,
              int vibrato = 10, float randomness = 90, bool fadeOut = true);
  // Pushes the value by `punch` and lets it spring back: `vibrato` swings per second, each
  // back-swing `elasticity` (0..1) of the forward one. Ends exactly at the start value.
  Tween Punch(Getter<glm::vec3> get, Setter<glm::vec3> set, glm::vec3 punch, double duration,
              int vibrato = 10, float elasticity = 1);
  // Runs along a Catmull-Rom curve through `points` at constant speed, starting at the first
  // point; a closed path returns to it.
  Tween Path(Setter<glm::vec3> set, std::vector<glm::vec3> points, double duration,
             bool closed = true, int resolution = 10);
  // Calls `callback` after `delay` seconds (a tween with nothing to animate).
  Tween DelayedCall(double delay, std::function<void()> callback);
  // An empty timeline to fill with Append/Insert/Join.
  Sequence MakeSequence();

  // Kills the tweens made with SetTarget(target) or SetLifetime(target) (optionally completing
  // them) and returns how many; tweens of that target inside a sequence leave the sequence.
  // Cheap when nothing is keyed on `target`: every node and component calls it as it goes.
  int Kill(TweenTarget target, bool complete = false);
  // Kills every tween of the app.
  int KillAll(bool complete = false);
  bool IsTweening(TweenTarget target) const;
  // Running top-level tweens and sequences.
  size_t ActiveCount() const;

  // Plays the tweens of one time base for this frame (the frame loop calls it).
  void Update(TimeBase base);

 private:
  friend class Tween;
  friend class Sequence;
  struct Active {
    uint32_t slot, generation;
  };
  static TweenRecord* Find(const Tween& tween);
  TweenRecord* Live(uint32_t slot, uint32_t generation) const;
  Tween Make(std::unique_ptr<struct TweenTrack> track, double duration);
  double Now(TimeBase base) const;
  // Applies the state at `time` since the tween's zero (or its end); true once at its end.
  bool Advance(TweenRecord& record, double time, bool toEnd);
  void Start(TweenRecord& record);
  void Rewind(TweenRecord& record);
  void AdvanceSequence(TweenRecord& record, int loop, double position);
  void PlaySequence(TweenRecord& record, double from, double to);
  void Place(TweenRecord& sequence, double at, Tween tween);
  void PlaceCallback(TweenRecord& sequence, double at, std::function<void()> callback);
  // Ends a tween: optionally at its end state, then OnComplete, then it is killed.
  void Finish(TweenRecord& record, bool jumpToEnd);
  void KillRecord(TweenRecord& record);
  // Kills (or completes) every live record that `matches`; returns how many.
  template <class Match>
  int KillMatching(Match matches, bool complete);
  void Call(TweenRecord& record, std::function<void()>& callback, const char* what);
  void FlushReleased();
  // Moves a live record's key (`slot` is its target or lifetime) to `key`.
  void Rekey(TweenRecord& record, TweenTarget& slot, TweenTarget key);
  void Unkey(TweenTarget key, uint32_t slot);

  GameClock& _clock;
  Random& _rng;
  Log& _log;
  std::vector<std::unique_ptr<TweenRecord>> _records;  // slots, reused; records never move
  std::vector<uint32_t> _free;
  std::vector<Active> _active;      // top-level tweens in creation order
  std::vector<uint32_t> _released;  // ended; their slots are reused once nothing is running
  int _busy = 0;                    // > 0 while tweens are played or callbacks run
  bool _activeChanged = false;      // a record ended or joined a sequence since the last sweep
  // The slots of the live records that carry each target or lifetime key (a record keyed on
  // the same object twice is there twice), so killing by a key nobody uses costs one lookup and
  // killing by a key visits only its own records.
  std::unordered_map<TweenTarget, std::vector<uint32_t>> _keyed;
};

}  // namespace quillora::engine
