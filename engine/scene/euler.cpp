#include "engine/scene/euler.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace quillora::engine {

float NormalizeDegrees(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  // fmod of a tiny negative value can round back up to 360.
  return d >= 360.0f ? 0.0f : d;
}

glm::quat QuatFromEuler(glm::vec3 degrees) {
  glm::vec3 r = glm::radians(degrees);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 EulerFromQuat(const glm::quat& rotation) {
  // R = Ry * Rx * Rz; glm matrices are column-major, m[col][row].
  glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  float r12 = m[2][1];
  float x = std::asin(glm::clamp(-r12, -1.0f, 1.0f));
  float y, z;
  if (std::abs(r12) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: only y - z (or y + z) is defined; put it all in y.
    z = 0;
    y = std::atan2(-m[0][2], m[0][0]);
  }
  glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
  return {NormalizeDegrees(d.x), NormalizeDegrees(d.y), NormalizeDegrees(d.z)};
}

}  // namespace quillora::engine
