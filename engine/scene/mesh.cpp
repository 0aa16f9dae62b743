#include "engine/scene/mesh.h"

#include <glm/common.hpp>

namespace quillora::engine {

glm::vec3 Mesh::BoundsMin() const {
  if (positions.empty()) return glm::vec3(0);
  glm::vec3 low = positions.front();
  for (const auto& p : positions) low = glm::min(low, p);
  return low;
}

glm::vec3 Mesh::BoundsMax() const {
  if (positions.empty()) return glm::vec3(0);
  glm::vec3 high = positions.front();
  for (const auto& p : positions) high = glm::max(high, p);
  return high;
}

}  // namespace quillora::engine
