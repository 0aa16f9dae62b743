#pragma once
// A particle emitter (the win's confetti, sparks round the wheel). Particles are not stepped
// frame by frame: each one is a closed-form function of its birth time and its own seed, so the
// same bursts at the same clock times give the same particles in every run, headless or drawn,
// at any frame rate, and an emitter costs nothing while nobody looks at it. Positions are in the
// node's local space: canvas units for a UI node, world units for a 3D one.

#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/color.h"
#include "engine/scene/component.h"

namespace quillora::engine {

enum class ParticleShape { Square, Circle, Ribbon };

struct ParticleSettings {
  float lifetime = 1.8f;         // seconds
  float lifetimeJitter = 0.35f;  // fraction either way
  float speed = 1100;            // units per second at birth
  float speedJitter = 0.45f;
  float angle = 90;         // degrees, the middle of the emission cone (90 is straight up)
  float spread = 100;       // degrees, the cone's full width
  glm::vec2 emitBox{0, 0};  // births spread over a box this size round the node's origin
  glm::vec2 gravity{0, -1800};
  float drag = 1.6f;  // 1/s: velocity falls off as exp(-drag t)
  float size = 26;
  float sizeJitter = 0.35f;
  float endSize = 0.6f;  // size at death as a fraction of the birth size
  float spin = 540;      // degrees per second, random sign and jitter
  float fadeOut = 0.3f;  // the last fraction of a life fades to transparent
  ParticleShape shape = ParticleShape::Ribbon;
  // Each particle takes one of these, at random; white when empty.
  std::vector<Color> colors;
};

struct Particle {
  glm::vec2 position{0, 0};
  float size = 0;
  float rotation = 0;  // degrees
  Color color{1, 1, 1, 1};
  float age = 0;   // seconds
  float life = 0;  // 0 at birth, 1 at death
};

class ParticleEmitter : public CopyableComponent<ParticleEmitter> {
 public:
  ParticleSettings settings;
  uint32_t seed = 1;
  // Continuous emission while playing, in particles per second (0: bursts only).
  float rate = 0;

  // `count` particles born at game time `now` (the engine's clock when omitted).
  void Burst(int count, double now);
  void Burst(int count);
  // Continuous emission from `now` until Stop.
  void Play(double now);
  void Play();
  void Stop(double now);
  void Stop();
  bool IsPlaying() const { return _playing; }
  // Every particle gone at once.
  void Clear();

  // The particles alive at `now`, oldest burst first.
  void Evaluate(double now, std::vector<Particle>& out) const;
  int AliveCount(double now) const;
  // Whether anything is alive or will be born (a finished emitter can be put away).
  bool IsAlive(double now) const;

 private:
  struct BurstRecord {
    double time = 0;
    int count = 0;
    uint32_t stream = 0;
  };
  struct EmissionRun {
    double start = 0, stop = 0;  // stop < start while still playing
    uint32_t stream = 0;
  };
  float MaxLifetime() const;
  void Prune(double now);
  // Particle `index` of random stream `stream` at `age` seconds; false once it has died.
  bool Describe(uint32_t stream, uint32_t index, double age, Particle& out) const;

  std::vector<BurstRecord> _bursts;
  std::vector<EmissionRun> _runs;
  bool _playing = false;
  uint32_t _nextStream = 0;
};

}  // namespace quillora::engine
