/*
 * Supplies the geometry that ray casts and trigger checks work on, and keeps a process-wide list
 * of live triggers. Mesh colliders resolve their mesh on request and cache its bounds, while
 * triggers enter the list in their constructors and leave it in the destructor.
 */
#include "engine/physics/collider.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace quillora::engine {

const Mesh* MeshCollider::CollisionMesh() const {
  return CollisionMeshRef().get();
}

const std::shared_ptr<const Mesh>& MeshCollider::CollisionMeshRef() const {
  // The method returns a reference, so the empty result needs storage that outlives the call.
  static const std::shared_ptr<const Mesh> none;
  if (mesh) return mesh;
  const auto* renderer = GetNode().GetComponent<MeshRenderer>();
  return renderer ? renderer->mesh : none;
}

MeshCollider::Box MeshCollider::Bounds() const {
  const auto& current = CollisionMeshRef();
  // Holding the mesh keeps its address from being reused by another one.
  if (current != _boundsOf) {
    _boundsOf = current;
    _bounds = current ? Box{current->BoundsMin(), current->BoundsMax()} : Box{};
  }
  return _bounds;
}

namespace {
std::vector<Trigger*>& Registry() {
  static std::vector<Trigger*> all;
  return all;
}
}  // namespace

Trigger::Trigger() {
  Registry().push_back(this);
}

// Copy construction has to register the new object itself, and unlike Clone it takes the listeners
// along.
Trigger::Trigger(const Trigger& other) : Component() {
  shape = other.shape;
  center = other.center;
  radius = other.radius;
  halfExtents = other.halfExtents;
  enabled = other.enabled;
  _enter = other._enter;
  Registry().push_back(this);
}

Trigger::~Trigger() {
  auto& all = Registry();
  auto it = std::find(all.begin(), all.end(), this);
  if (it != all.end()) {
    *it = all.back();
    // The last entry has filled the gap, so nothing is shifted, at the price of the list's order.
    all.pop_back();
  }
}

const std::vector<Trigger*>& Trigger::All() {
  return Registry();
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
  // Iterates over a copy, because a listener may add another to this trigger; the added one is
  // first called on the next entry.
  auto listeners = _enter;
  for (auto& listener : listeners)
    if (listener) listener(collider);
}

}  // namespace quillora::engine
