#include "platform/random.h"

#include <algorithm>
#include <random>

namespace quillora {
namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}
}  // namespace

Random::Random(uint64_t seed) : _seed(seed) {
  uint64_t x = seed;
  for (auto& s : _s) s = SplitMix(x);
}

uint64_t Random::SeedFromOs() {
  std::random_device rd;
  return (static_cast<uint64_t>(rd()) << 32) ^ rd();
}

uint64_t Random::NextU64() {
  const uint64_t result = Rotl(_s[1] * 5, 7) * 9;
  const uint64_t t = _s[1] << 17;
  _s[2] ^= _s[0];
  _s[3] ^= _s[1];
  _s[1] ^= _s[2];
  _s[0] ^= _s[3];
  _s[2] ^= t;
  _s[3] = Rotl(_s[3], 45);
  return result;
}

int Random::Range(int a, int b) {
  if (b <= a) return a;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  // Lemire's multiply-and-reject: unbiased for every span.
  uint64_t x = NextU64() >> 32;
  uint64_t m = x * span;
  uint32_t low = static_cast<uint32_t>(m);
  if (low < span) {
    const uint32_t threshold = static_cast<uint32_t>(-static_cast<uint32_t>(span) % span);
    while (low < threshold) {
      x = NextU64() >> 32;
      m = x * span;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<int>(a + static_cast<int64_t>(m >> 32));
}

double Random::RangeDouble(double a, double b) {
  // 53 random bits mapped onto [0, 1] inclusive of both ends.
  const double u = static_cast<double>(NextU64() >> 11) / static_cast<double>((1ull << 53) - 1);
  // a + (b - a) * u can round one step past an end; the range is closed, so hold it there.
  return std::clamp(a + (b - a) * u, std::min(a, b), std::max(a, b));
}

float Random::Range(float a, float b) {
  // Rounding the double to float could also step past an end.
  return std::clamp(static_cast<float>(RangeDouble(a, b)), std::min(a, b), std::max(a, b));
}

}  // namespace quillora
