/*
 * Computes mesh bounds and manages whether a renderer shares its material with others or holds a
 * private copy.
 */
#include "engine/scene/mesh.h"

#include <glm/common.hpp>

namespace quillora::engine {

glm::vec3 Mesh::BoundsMin() const {
  // An empty mesh gives a zero corner, and front() below needs at least one position.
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

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  _material = std::move(material);
  _owned = false;
}

Material& MeshRenderer::OwnMaterial() {
  if (!_owned) {
    // Copies the shared material before it can be changed, so the other holders keep theirs.
    _material = _material ? std::make_shared<Material>(*_material) : std::make_shared<Material>();
    _owned = true;
  }
  return *_material;
}

void MeshRenderer::SetOwnMaterial(Material material) {
  _material = std::make_shared<Material>(std::move(material));
  _owned = true;
}

std::unique_ptr<Component> MeshRenderer::Clone() const {
  auto copy = std::make_unique<MeshRenderer>(mesh, _material);
  copy->enabled = enabled;
  // The constructor above shared the pointer, so an owned material is copied by value here; owned
  // implies non-null.
  if (_owned) copy->SetOwnMaterial(*_material);
  return copy;
}

}  // namespace quillora::engine
