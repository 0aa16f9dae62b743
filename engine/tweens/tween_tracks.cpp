/*
 * Turns eased progress into the values a tween writes through its setter. Begin takes the start
 * state and works out the end or a list of waypoints, and Apply writes one frame from it, so
 * except for paths Begin has to run first. Values, rotations, blends and Euler angles share one
 * template, while shakes and punches walk offsets built in Begin. Other files get the tracks
 * through the Make functions.
 */
#include "engine/tweens/tween_tracks.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/random.h"

namespace quillora::engine {
namespace {

// Progress is not clamped, so overshooting eases carry on past the ends: from 0 to 10 at 1.1 gives
// 11. Rotations use slerp, which keeps them unit length.
template <class T>
T Mix(const T& a, const T& b, float t) {
  if (t == 1) return b;  // exactly the end value, whatever the rounding
  if constexpr (std::is_same_v<T, glm::quat>)
    return t == 0 ? a : glm::slerp(a, b, t);
  else
    return a * (1 - t) + b * t;
}

// Quaternion products do not commute: with `by` on the right, the turn is about the axes of the
// already rotated start.
template <class T>
T Offset(const T& start, const T& by) {
  if constexpr (std::is_same_v<T, glm::quat>)
    return start * by;  // relative rotation: turn further by `by`
  else
    return start + by;
}

template <class T>
class ValueTrack final : public TweenTrack {
 public:
  ValueTrack(ValueMode mode, Getter<T> get, Setter<T> set, T from, T to)
      : _mode(mode), _get(std::move(get)), _set(std::move(set)), _from(from), _to(to) {}

  void Begin(bool relative, Random&) override {
    switch (_mode) {
      case ValueMode::To:
        _start = _get();
        _end = relative ? Offset(_start, _to) : _to;
        break;
      case ValueMode::FromTo:
        _start = _from;
        _end = relative ? Offset(_from, _to) : _to;
        break;
      case ValueMode::Blend:
        // A new Begin counts from zero again; what an earlier pass added stays in the value.
        _applied = T{};
        break;
      case ValueMode::Euler:
        _start = _get();
        if constexpr (std::is_same_v<T, glm::vec3>) {
          // The end is left unwrapped so that the mix runs the short way: from 350 to 10 it is 350
          // + 20 = 370.
          _end = relative ? _start + _to
                          : _start + glm::vec3(ShortestTurn(_start.x, _to.x),
                                               ShortestTurn(_start.y, _to.y),
                                               ShortestTurn(_start.z, _to.z));
        }
        break;
    }
  }

  void Apply(float eased) override {
    if constexpr (!std::is_same_v<T, glm::quat>) {
      if (_mode == ValueMode::Blend) {
        // Only the change since the last frame is added, so other writers keep their share.
        T now = Mix(T{}, _to, eased);
        // With a delta of 10, eased 0.3 and then 0.5 add 3 and then 2, and the steps sum to the
        // whole delta at 1. Unlike the other modes, this reads the getter on each Apply.
        _set(_get() + (now - _applied));
        _applied = now;
        return;
      }
    }
    _set(Mix(_start, _end, eased));
  }

 private:
  ValueMode _mode;
  Getter<T> _get;
  Setter<T> _set;
  T _from, _to, _start{}, _end{}, _applied{};
};

// Offsets from the start value visited at equal time steps, ending at zero offset.
class WaypointTrack : public TweenTrack {
 public:
  WaypointTrack(Getter<glm::vec3> get, Setter<glm::vec3> set)
      : _get(std::move(get)), _set(std::move(set)) {}
  void Apply(float eased) override {
    // Progress past 1 also ends here, which keeps `_offsets[k + 1]` below inside the list.
    if (eased >= 1 || _offsets.size() < 2) {
      _set(_start);  // exactly back where it began
      return;
    }
    // Eleven offsets make ten equal steps: eased 0.25 gives 2.5, halfway between offsets 2 and 3.
    // Negative progress from a back or elastic ease is raised to 0, since it cannot become an
    // index.
    const float at = std::max(eased, 0.f) * static_cast<float>(_offsets.size() - 1);
    const size_t k = static_cast<size_t>(at);
    _set(_start + Mix(_offsets[k], _offsets[k + 1], at - static_cast<float>(k)));
  }

 protected:
  Getter<glm::vec3> _get;
  Setter<glm::vec3> _set;
  glm::vec3 _start{};
  std::vector<glm::vec3> _offsets;
};

// Counts the steps between waypoints, dropping the fraction: 10 per second for 0.25 s gives 2. The
// minimum of 2 leaves room for one displaced point between the zero offsets at both ends.
int Moves(int vibrato, double duration) {
  return std::max(2, static_cast<int>(vibrato * duration));
}

class ShakeTrack final : public WaypointTrack {
 public:
  ShakeTrack(Getter<glm::vec3> get, Setter<glm::vec3> set, double duration, glm::vec3 strength,
             int vibrato, float randomness, bool fadeOut)
      : WaypointTrack(std::move(get), std::move(set)),
        _strength(strength),
        _moves(Moves(vibrato, duration)),
        _randomness(std::clamp(randomness, 0.f, 180.f)),
        _fadeOut(fadeOut) {}

  void Begin(bool, Random& rng) override {
    _start = _get();
    _offsets.assign(1, glm::vec3(0));
    // Directions live in the axes that have a strength, so a shake about z stays about z.
    const glm::vec3 mask(_strength.x != 0, _strength.y != 0, _strength.z != 0);
    // Without any strength there is no direction to normalize, so two zero offsets hold the value
    // at its start.
    if (mask == glm::vec3(0)) {
      _offsets.push_back(glm::vec3(0));
      return;
    }
    glm::vec3 direction = RandomDirection(rng, mask);
    for (int i = 1; i < _moves; ++i) {
      if (i > 1) {
        // Roughly opposite to the last move, turned by up to `randomness` degrees.
        glm::vec3 back = -direction;
        glm::vec3 side = RandomDirection(rng, mask);
        // Removing the part along `back` leaves a vector at right angles to it, so the cosine and
        // sine below give a direction exactly `angle` away from `back`. With strength on one axis
        // nothing is left, and the direction just flips.
        side -= back * glm::dot(side, back);
        const float angle = glm::radians(rng.Range(-_randomness, _randomness));
        direction =
            glm::length(side) > 1e-4f
                ? glm::normalize(back * std::cos(angle) + glm::normalize(side) * std::sin(angle))
                : back;
      }
      // Five moves give 0.8, 0.6, 0.4 and 0.2, before the closing zero offset.
      const float fade = _fadeOut ? static_cast<float>(_moves - i) / _moves : 1.f;
      _offsets.push_back(direction * _strength * fade);
    }
    _offsets.push_back(glm::vec3(0));
  }

 private:
  // `mask` must not be zero, which Begin ensures by returning early. Draws too short to normalize
  // are repeated, and after eight the mask itself gives the direction.
  static glm::vec3 RandomDirection(Random& rng, glm::vec3 mask) {
    for (int attempt = 0; attempt < 8; ++attempt) {
      // One draw after another: the arguments of one call may be evaluated in any order (g++
      // goes right to left, clang left to right), which gave the desktop and the web edition
      // other shakes, and other draws after them, for one seed.
      const float x = rng.Range(-1.f, 1.f);
      const float y = rng.Range(-1.f, 1.f);
      const float z = rng.Range(-1.f, 1.f);
      glm::vec3 v(x, y, z);
      v *= mask;
      if (glm::length(v) > 1e-3f) return glm::normalize(v);
    }
    return glm::normalize(mask);
  }
  glm::vec3 _strength;
  int _moves;
  float _randomness;
  bool _fadeOut;
};

class PunchTrack final : public WaypointTrack {
 public:
  PunchTrack(Getter<glm::vec3> get, Setter<glm::vec3> set, glm::vec3 punch, double duration,
             int vibrato, float elasticity)
      : WaypointTrack(std::move(get), std::move(set)),
        _punch(punch),
        _moves(Moves(vibrato, duration)),
        _elasticity(std::clamp(elasticity, 0.f, 1.f)) {}

  void Begin(bool, Random&) override {
    _start = _get();
    _offsets.assign(1, glm::vec3(0));
    for (int i = 0; i < _moves - 1; ++i) {
      // Five moves with elasticity 0.5 give 1, -0.4, 0.6 and -0.2 times the punch, then zero. With
      // elasticity 0 the back-swings stop at the start value.
      const float decay = static_cast<float>(_moves - i) / _moves;
      const bool back = i % 2 == 1;
      _offsets.push_back(i == 0 ? _punch : _punch * decay * (back ? -_elasticity : 1.f));
    }
    _offsets.push_back(glm::vec3(0));
  }

 private:
  glm::vec3 _punch;
  int _moves;
  float _elasticity;
};

class PathTrack final : public TweenTrack {
 public:
  PathTrack(Setter<glm::vec3> set, CatmullRomPath path)
      : _set(std::move(set)), _path(std::move(path)) {}
  void Begin(bool, Random&) override {}
  void Apply(float eased) override { _set(_path.At(eased)); }

 private:
  Setter<glm::vec3> _set;
  CatmullRomPath _path;
};

}  // namespace

// fmod keeps the sign of the difference and stays within (-360, 360), so one correction is enough:
// 350 to 10 gives -340, then 20. A half turn comes out as +180 either way.
float ShortestTurn(float from, float to) {
  float d = std::fmod(to - from, 360.f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

template <class T>
std::unique_ptr<TweenTrack> MakeValueTrack(ValueMode mode, Getter<T> get, Setter<T> set, T from,
                                           T to) {
  return std::make_unique<ValueTrack<T>>(mode, std::move(get), std::move(set), from, to);
}

// The template body is visible only here, so other files can link only against the types listed. A
// further type needs its own line, and Mix and Offset must handle it.
template std::unique_ptr<TweenTrack> MakeValueTrack<float>(ValueMode, Getter<float>, Setter<float>,
                                                           float, float);
template std::unique_ptr<TweenTrack> MakeValueTrack<glm::vec2>(ValueMode, Getter<glm::vec2>,
                                                               Setter<glm::vec2>, glm::vec2,
                                                               glm::vec2);
template std::unique_ptr<TweenTrack> MakeValueTrack<glm::vec3>(ValueMode, Getter<glm::vec3>,
                                                               Setter<glm::vec3>, glm::vec3,
                                                               glm::vec3);
template std::unique_ptr<TweenTrack> MakeValueTrack<glm::vec4>(ValueMode, Getter<glm::vec4>,
                                                               Setter<glm::vec4>, glm::vec4,
                                                               glm::vec4);
template std::unique_ptr<TweenTrack> MakeValueTrack<glm::quat>(ValueMode, Getter<glm::quat>,
                                                               Setter<glm::quat>, glm::quat,
                                                               glm::quat);

std::unique_ptr<TweenTrack> MakeShakeTrack(Getter<glm::vec3> get, Setter<glm::vec3> set,
                                           double duration, glm::vec3 strength, int vibrato,
                                           float randomness, bool fadeOut) {
  return std::make_unique<ShakeTrack>(std::move(get), std::move(set), duration, strength, vibrato,
                                      randomness, fadeOut);
}

std::unique_ptr<TweenTrack> MakePunchTrack(Getter<glm::vec3> get, Setter<glm::vec3> set,
                                           glm::vec3 punch, double duration, int vibrato,
                                           float elasticity) {
  return std::make_unique<PunchTrack>(std::move(get), std::move(set), punch, duration, vibrato,
                                      elasticity);
}

std::unique_ptr<TweenTrack> MakePathTrack(Setter<glm::vec3> set, CatmullRomPath path) {
  return std::make_unique<PathTrack>(std::move(set), std::move(path));
}

}  // namespace quillora::engine
