#pragma once
// The matrix products the per-frame scene walks need, written out over plain floats. They give
// the same numbers as glm's operators (the same products, summed in the same order), at a
// fraction of the cost in an unoptimised build, where every glm operator is a chain of calls.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace quillora::engine {

// a * b, summed as glm sums it: ((a0 b0 + a1 b1) + a2 b2) + a3 b3 for each column of b.
inline glm::mat4 Multiply(const glm::mat4& a, const glm::mat4& b) {
  glm::mat4 r;
  const float* A = &a[0][0];
  const float* B = &b[0][0];
  float* R = &r[0][0];
  for (int c = 0; c < 4; ++c) {
    const float* col = B + 4 * c;
    for (int k = 0; k < 4; ++k)
      R[4 * c + k] = ((A[k] * col[0] + A[4 + k] * col[1]) + A[8 + k] * col[2]) + A[12 + k] * col[3];
  }
  return r;
}

// The point m * (p, 1), summed as glm sums it: (m0 px + m1 py) + (m2 pz + m3).
inline glm::vec3 TransformPoint(const glm::mat4& m, const glm::vec3& p) {
  const float* M = &m[0][0];
  return {(M[0] * p.x + M[4] * p.y) + (M[8] * p.z + M[12]),
          (M[1] * p.x + M[5] * p.y) + (M[9] * p.z + M[13]),
          (M[2] * p.x + M[6] * p.y) + (M[10] * p.z + M[14])};
}

}  // namespace quillora::engine
