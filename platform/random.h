#pragma once
// The one shared random generator of the app. Seeded once from the operating system unless a
// setting gives a seed (tests and replays). xoshiro256** with unbiased bounded draws, so a
// given seed gives the same game on every platform and compiler.

#include <cstdint>
#include <utility>
#include <vector>

namespace quillora {

class Random {
 public:
  explicit Random(uint64_t seed);
  static uint64_t SeedFromOs();

  // Uniform integer in [a, b); returns a when b <= a.
  int Range(int a, int b);
  // Uniform real in the closed range [a, b].
  float Range(float a, float b);
  double RangeDouble(double a, double b);

  // Swaps position i with a position drawn in [i, size) for i from the first position on.
  template <class T>
  void Shuffle(std::vector<T>& items) {
    const int n = static_cast<int>(items.size());
    for (int i = 0; i < n; ++i) {
      int j = Range(i, n);
      if (j != i) std::swap(items[i], items[j]);
    }
  }

  uint64_t NextU64();
  uint64_t Seed() const { return _seed; }

 private:
  uint64_t _seed;
  uint64_t _s[4];
};

}  // namespace quillora
