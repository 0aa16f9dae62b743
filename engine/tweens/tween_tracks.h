#pragma once
// What a tween animates: a track takes its start state when the tween starts and applies an
// eased progress (0 start, 1 end; the back and elastic curves go beyond) every frame.
// Internal to the tween manager.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/tweens/catmull_rom.h"
#include "engine/tweens/tween_manager.h"

namespace quillora {
class Random;
}

namespace quillora::engine {

struct TweenTrack {
  virtual ~TweenTrack() = default;
  virtual void Begin(bool relative, Random& rng) = 0;
  virtual void Apply(float eased) = 0;
};

enum class ValueMode { To, FromTo, Blend, Euler };

template <class T>
std::unique_ptr<TweenTrack> MakeValueTrack(ValueMode mode, Getter<T> get, Setter<T> set, T from,
                                           T to);

std::unique_ptr<TweenTrack> MakeShakeTrack(Getter<glm::vec3> get, Setter<glm::vec3> set,
                                           double duration, glm::vec3 strength, int vibrato,
                                           float randomness, bool fadeOut);
std::unique_ptr<TweenTrack> MakePunchTrack(Getter<glm::vec3> get, Setter<glm::vec3> set,
                                           glm::vec3 punch, double duration, int vibrato,
                                           float elasticity);
std::unique_ptr<TweenTrack> MakePathTrack(Setter<glm::vec3> set, CatmullRomPath path);

// The shortest turn from angle a to angle b, in degrees, in (-180, 180].
float ShortestTurn(float from, float to);

}  // namespace quillora::engine
