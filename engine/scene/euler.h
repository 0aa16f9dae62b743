#pragma once
// Euler angles in degrees for rotations, in the order the layouts and the wheel use: about z
// first, then x, then y. Read-back angles are normalised to [0, 360).

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace quillora::engine {

glm::quat QuatFromEuler(glm::vec3 degrees);
glm::vec3 EulerFromQuat(const glm::quat& rotation);
// An angle in degrees brought into [0, 360).
float NormalizeDegrees(float degrees);

}  // namespace quillora::engine
