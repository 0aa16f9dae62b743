#include "engine/physics/collider.h"

#include "engine/scene/node.h"

namespace quillora::engine {

const Mesh* MeshCollider::CollisionMesh() const {
  if (mesh) return mesh.get();
  const auto* renderer = GetNode().GetComponent<MeshRenderer>();
  return renderer ? renderer->mesh.get() : nullptr;
}

std::unique_ptr<Component> Trigger::Clone() const {
  // Listeners belong to whoever bound them on the original, not to the copy.
  auto copy = std::make_unique<Trigger>();
  copy->shape = shape;
  copy->center = center;
  copy->radius = radius;
  copy->halfExtents = halfExtents;
  copy->enabled = enabled;
  return copy;
}

void Trigger::NotifyEnter(MeshCollider& collider) {
  auto listeners = _enter;
  for (auto& listener : listeners)
    if (listener) listener(collider);
}

}  // namespace quillora::engine
