#pragma once
// Overlap tests between a triangle and the trigger volumes, in the volume's own space.

#include <glm/vec3.hpp>

namespace quillora::engine {

glm::vec3 ClosestPointOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b,
                                 const glm::vec3& c);
bool TriangleSphereOverlap(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                           const glm::vec3& center, float radius);
bool TriangleBoxOverlap(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                        const glm::vec3& center, const glm::vec3& halfExtents);

}  // namespace quillora::engine
