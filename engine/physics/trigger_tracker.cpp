#include "engine/physics/trigger_tracker.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>
#include <glm/vector_relational.hpp>
#include <limits>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/overlap.h"
#include "engine/scene/node.h"

namespace quillora::engine {
namespace {

// A component that counts as a trigger (or a collider) is one: the kind is theirs alone.
Trigger* TriggerOf(const Node& node) {
  return static_cast<Trigger*>(node.FirstCounted(CountedKind::Trigger));
}
MeshCollider* ColliderOf(const Node& node) {
  return static_cast<MeshCollider*>(node.FirstCounted(CountedKind::Collider));
}

bool HoldsAny(const Node& node) {
  return node.CountBelow(CountedKind::Trigger) + node.CountBelow(CountedKind::Collider) > 0;
}

// Only the subtrees that hold a trigger or a collider are walked, and only their nodes' matrices
// are computed: the rest of the screen costs nothing here.
void Collect(Node& node, const glm::mat4& parentWorld,
             std::vector<TriggerTracker::Placed>& triggers,
             std::vector<TriggerTracker::Placed>& colliders) {
  if (!node.ActiveSelf() || !HoldsAny(node)) return;
  glm::mat4 world = parentWorld * node.LocalMatrix();
  if (auto* t = TriggerOf(node); t && t->enabled) triggers.push_back({&node, world, t, nullptr});
  if (auto* c = ColliderOf(node); c && c->enabled && c->CollisionMesh())
    colliders.push_back({&node, world, nullptr, c});
  for (const auto& child : node.Children())
    if (child->ActiveSelf() && HoldsAny(*child)) Collect(*child, world, triggers, colliders);
}

// Whether the collider's bounding box, taken into the trigger's space, can touch the volume: the
// box of the eight moved corners holds the moved mesh, so a miss here is a miss for every
// triangle.
bool MayOverlap(const Trigger& trigger, const MeshCollider::Box& bounds,
                const glm::mat4& toTrigger) {
  glm::vec3 low(std::numeric_limits<float>::infinity()), high(-low);
  for (int corner = 0; corner < 8; ++corner) {
    glm::vec3 p(corner & 1 ? bounds.max.x : bounds.min.x, corner & 2 ? bounds.max.y : bounds.min.y,
                corner & 4 ? bounds.max.z : bounds.min.z);
    glm::vec3 moved(toTrigger * glm::vec4(p, 1));
    low = glm::min(low, moved);
    high = glm::max(high, moved);
  }
  if (trigger.shape == TriggerShape::Sphere) {
    glm::vec3 nearest = glm::clamp(trigger.center, low, high);
    glm::vec3 d = nearest - trigger.center;
    return glm::dot(d, d) <= trigger.radius * trigger.radius * 1.0001f + 1e-6f;
  }
  return glm::all(glm::lessThanEqual(low, trigger.center + trigger.halfExtents + 1e-5f)) &&
         glm::all(glm::greaterThanEqual(high, trigger.center - trigger.halfExtents - 1e-5f));
}

// `toTrigger` takes the collider's space into the trigger's, where its volume is a plain sphere
// or box.
bool Overlaps(const Trigger& trigger, const Mesh& mesh, const glm::mat4& toTrigger) {
  const auto& v = mesh.positions;
  const auto& idx = mesh.indices;
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    if (idx[t] >= v.size() || idx[t + 1] >= v.size() || idx[t + 2] >= v.size()) continue;
    glm::vec3 a(toTrigger * glm::vec4(v[idx[t]], 1));
    glm::vec3 b(toTrigger * glm::vec4(v[idx[t + 1]], 1));
    glm::vec3 c(toTrigger * glm::vec4(v[idx[t + 2]], 1));
    bool hit = trigger.shape == TriggerShape::Sphere
                   ? TriangleSphereOverlap(a, b, c, trigger.center, trigger.radius)
                   : TriangleBoxOverlap(a, b, c, trigger.center, trigger.halfExtents);
    if (hit) return true;
  }
  return false;
}

// Whether an enabled trigger sits on a node active in the hierarchy below one of the roots: asked
// of the few triggers alive rather than of the scene, so a frame without a live trigger costs
// next to nothing.
bool AnyLiveTrigger(std::span<Node* const> roots) {
  for (const Trigger* t : Trigger::All()) {
    if (!t->enabled || !t->HasNode()) continue;
    const Node& node = t->GetNode();
    if (!node.ActiveInHierarchy()) continue;
    for (const Node* root : roots)
      if (root && (root == &node || root->IsAncestorOf(node))) return true;
  }
  return false;
}

}  // namespace

void TriggerTracker::Update(Node& root) {
  Node* roots[] = {&root};
  Update(std::span<Node* const>(roots));
}

void TriggerTracker::Update(std::span<Node* const> roots) {
  if (!AnyLiveTrigger(roots)) {
    _overlapping.clear();
    return;
  }
  _triggers.clear();
  _colliders.clear();
  for (Node* root : roots) {
    if (!root || !root->ActiveInHierarchy()) continue;
    glm::mat4 parentWorld = root->Parent() ? root->Parent()->WorldMatrix() : glm::mat4(1);
    Collect(*root, parentWorld, _triggers, _colliders);
  }
  _now.clear();
  struct Entry {
    NodeRef trigger, collider;
  };
  std::vector<Entry> entered;
  for (const Placed& t : _triggers) {
    if (std::abs(glm::determinant(t.world)) < 1e-12f) continue;
    const Trigger& trigger = *t.trigger;
    const glm::mat4 fromWorld = glm::inverse(t.world);
    for (const Placed& c : _colliders) {
      if (c.node == t.node) continue;
      const glm::mat4 toTrigger = fromWorld * c.world;
      if (!MayOverlap(trigger, c.collider->Bounds(), toTrigger)) continue;
      if (!Overlaps(trigger, *c.collider->CollisionMesh(), toTrigger)) continue;
      auto key = std::make_pair(t.node->Id(), c.node->Id());
      _now.push_back(key);
      if (!std::binary_search(_overlapping.begin(), _overlapping.end(), key))
        entered.push_back({t.node->Ref(), c.node->Ref()});
    }
  }
  std::sort(_now.begin(), _now.end());
  _overlapping.swap(_now);
  // Listeners run after the scan: they may change the scene.
  for (const Entry& e : entered) {
    Node* triggerNode = e.trigger.Get();
    Node* colliderNode = e.collider.Get();
    if (!triggerNode || !colliderNode) continue;
    auto* trigger = triggerNode->GetComponent<Trigger>();
    auto* collider = colliderNode->GetComponent<MeshCollider>();
    if (trigger && collider) trigger->NotifyEnter(*collider);
  }
}

}  // namespace quillora::engine
