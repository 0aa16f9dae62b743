/*
 * Works out where each particle is at a given time from records of when it was born. Bursts and
 * emission runs are stored with a start time and a random stream number; Evaluate walks both lists
 * and has Describe rebuild each particle from its stream, index and age. No particle is stored, so
 * a change to the seed, rate or settings also alters particles already in flight. Burst and Play
 * drop records too old to show before they add a new one.
 */
#include "engine/scene/particle_emitter.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>

#include "platform/context.h"

namespace quillora::engine {
namespace {

// A small counter-based generator: the same (seed, stream, index, draw) always gives the same
// number, which is what lets a particle be described without stepping it.
uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

struct Draws {
  uint32_t key;
  uint32_t n = 0;
  // Keeping 24 bits lets the float hold the value exactly, so the result never reaches 1.
  float Next() { return float(Mix(key + 0x9e3779b9U * ++n) >> 8) / float(1u << 24); }  // [0, 1)
  float Signed() { return Next() * 2 - 1; }                                            // [-1, 1)
};

double GameNow() {
  return Context::HasCurrent() ? Context::Current().Clock().Time() : 0.0;
}

// Distance covered after t seconds by a body starting at v0 with acceleration g under linear
// drag k (dv/dt = g - k v), per axis.
float Travel(float v0, float g, float k, float t) {
  // Without drag the formula below would divide by zero, so plain constant acceleration is used.
  if (k <= 1e-6f) return v0 * t + 0.5f * g * t * t;
  float decay = (1 - std::exp(-k * t)) / k;
  return (v0 - g / k) * decay + g / k * t;
}

}  // namespace

void ParticleEmitter::Burst(int count, double now) {
  if (count <= 0) return;
  Prune(now);
  _bursts.push_back({now, count, _nextStream++});
}
void ParticleEmitter::Burst(int count) {
  Burst(count, GameNow());
}

void ParticleEmitter::Play(double now) {
  if (_playing) return;
  Prune(now);
  _playing = true;
  _runs.push_back({now, -1, _nextStream++});
}
void ParticleEmitter::Play() {
  Play(GameNow());
}

void ParticleEmitter::Stop(double now) {
  if (!_playing) return;
  _playing = false;
  // Play adds no second run while one is open, so the open run is the last in the list.
  _runs.back().stop = now;
}
void ParticleEmitter::Stop() {
  Stop(GameNow());
}

// The stream counter keeps its value, so later bursts draw from new streams.
void ParticleEmitter::Clear() {
  _bursts.clear();
  _runs.clear();
  _playing = false;
}

float ParticleEmitter::MaxLifetime() const {
  // The longest life the jitter can give: 1.8 s with a jitter of 0.35 makes 2.43 s.
  return settings.lifetime * (1 + std::abs(settings.lifetimeJitter));
}

void ParticleEmitter::Prune(double now) {
  double horizon = now - MaxLifetime();
  std::erase_if(_bursts, [&](const BurstRecord& b) { return b.time < horizon; });
  std::erase_if(_runs, [&](const EmissionRun& r) { return r.stop >= r.start && r.stop < horizon; });
}

bool ParticleEmitter::Describe(uint32_t stream, uint32_t index, double age, Particle& out) const {
  const ParticleSettings& s = settings;
  // The order of the draws below is part of the result: adding, removing or moving one changes the
  // values drawn after it. The colour comes last, so an empty colour list shifts nothing.
  Draws draw{Mix(seed * 0x85ebca6bU ^ Mix(stream * 0xc2b2ae35U + index))};
  float life = s.lifetime * (1 + s.lifetimeJitter * draw.Signed());
  if (life <= 0 || age < 0 || age >= life) return false;
  float t = float(age);
  float angle = glm::radians(s.angle + 0.5f * s.spread * draw.Signed());
  float speed = s.speed * (1 + s.speedJitter * draw.Signed());
  glm::vec2 start{s.emitBox.x * 0.5f * draw.Signed(), s.emitBox.y * 0.5f * draw.Signed()};
  glm::vec2 v0 = speed * glm::vec2(std::cos(angle), std::sin(angle));
  out.position =
      start + glm::vec2(Travel(v0.x, s.gravity.x, s.drag, t), Travel(v0.y, s.gravity.y, s.drag, t));
  float size = s.size * (1 + s.sizeJitter * draw.Signed());
  out.life = t / life;
  out.size = size * (1 + (s.endSize - 1) * out.life);
  // The spin's size first, then its sense: two draws in one expression may be taken in either
  // order, and compilers differ.
  const float spinSize = 0.5f + draw.Next();
  const float spinSense = draw.Next() < 0.5f ? -1.0f : 1.0f;
  float spin = s.spin * spinSize * spinSense;
  out.rotation = draw.Next() * 360 + spin * t;
  out.color =
      s.colors.empty()
          ? kWhite
          : s.colors[std::min(s.colors.size() - 1, size_t(draw.Next() * float(s.colors.size())))];
  // With fadeOut 0.3, a particle at life 0.85 has 0.15 / 0.3, or half, of its alpha left.
  if (s.fadeOut > 0 && out.life > 1 - s.fadeOut) out.color.a *= (1 - out.life) / s.fadeOut;
  out.age = t;
  return true;
}

void ParticleEmitter::Evaluate(double now, std::vector<Particle>& out) const {
  out.clear();
  Particle p;
  for (const BurstRecord& b : _bursts)
    for (int i = 0; i < b.count; ++i)
      if (Describe(b.stream, uint32_t(i), now - b.time, p)) out.push_back(p);
  if (rate <= 0) return;
  double spacing = 1.0 / rate;
  for (const EmissionRun& r : _runs) {
    double end = r.stop >= r.start ? std::min(now, r.stop) : now;
    // Only births recent enough to be alive.
    double first = std::max(r.start, now - MaxLifetime());
    // Skips births that must be dead by now. At 10 per second, with a run begun at 5, a longest
    // life of 2.43 and now at 10, first is 7.57 and k0 is 26, born at 7.6.
    auto k0 = uint32_t(std::max(0.0, std::ceil((first - r.start) / spacing)));
    for (uint32_t k = k0;; ++k) {
      double born = r.start + k * spacing;
      if (born > end) break;
      if (Describe(r.stream, k, now - born, p)) out.push_back(p);
    }
  }
}

int ParticleEmitter::AliveCount(double now) const {
  std::vector<Particle> scratch;
  Evaluate(now, scratch);
  return int(scratch.size());
}

bool ParticleEmitter::IsAlive(double now) const {
  return _playing || AliveCount(now) > 0;
}

}  // namespace quillora::engine
