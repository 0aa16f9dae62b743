#include "engine/physics/trigger_tracker.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>
#include <glm/vector_relational.hpp>
#include <limits>
#include <vector>

#include "engine/core/matrix_math.h"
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
  glm::mat4 world = Multiply(parentWorld, node.LocalMatrix());
  if (auto* t = TriggerOf(node); t && t->enabled) triggers.push_back({&node, world, t, nullptr});
  if (auto* c = ColliderOf(node); c && c->enabled && c->CollisionMesh())
    colliders.push_back({&node, world, nullptr, c});
  for (const auto& child : node.Children())
    if (child->ActiveSelf() && HoldsAny(*child)) Collect(*child, world, triggers, colliders);
}

// Whether the collider's bounding box, taken into the trigger's space, can touch the volume. The
// moved box is held by the box round its moved centre whose half sizes add up the absolute
// matrix entries, so a miss here is a miss for every triangle.
bool MayOverlap(const Trigger& trigger, const MeshCollider::Box& bounds,
                const glm::mat4& toTrigger) {
  const glm::vec3 centre = (bounds.min + bounds.max) * 0.5f;
  const glm::vec3 half = (bounds.max - bounds.min) * 0.5f;
  const glm::vec3 moved = TransformPoint(toTrigger, centre);
  const float* M = &toTrigger[0][0];
  float reach[3];
  for (int k = 0; k < 3; ++k)
    reach[k] = std::abs(M[k]) * half.x + std::abs(M[4 + k]) * half.y + std::abs(M[8 + k]) * half.z;
  // A little slack: this only decides whether the exact test runs.
  const float slack = 1e-4f * (1 + std::abs(moved.x) + std::abs(moved.y) + std::abs(moved.z));
  float gap2 = 0;
  for (int k = 0; k < 3; ++k) {
    const float limit =
        reach[k] + slack + (trigger.shape == TriggerShape::Box ? trigger.halfExtents[k] : 0.f);
    const float d = std::abs(moved[k] - trigger.center[k]) - limit;
    if (trigger.shape == TriggerShape::Box) {
      if (d > 0) return false;
    } else if (d > 0) {
      gap2 += d * d;
    }
  }
  return trigger.shape == TriggerShape::Box || gap2 <= trigger.radius * trigger.radius;
}

// `toTrigger` takes the collider's space into the trigger's, where its volume is a plain sphere
// or box. Each position is moved once (into `moved`), then the triangles are tested.
bool Overlaps(const Trigger& trigger, const Mesh& mesh, const glm::mat4& toTrigger,
              std::vector<glm::vec3>& moved) {
  const auto& v = mesh.positions;
  const auto& idx = mesh.indices;
  moved.resize(v.size());
  for (size_t i = 0; i < v.size(); ++i) moved[i] = TransformPoint(toTrigger, v[i]);
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    if (idx[t] >= v.size() || idx[t + 1] >= v.size() || idx[t + 2] >= v.size()) continue;
    const glm::vec3& a = moved[idx[t]];
    const glm::vec3& b = moved[idx[t + 1]];
    const glm::vec3& c = moved[idx[t + 2]];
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
      const glm::mat4 toTrigger = Multiply(fromWorld, c.world);
      if (!MayOverlap(trigger, c.collider->Bounds(), toTrigger)) continue;
      if (!Overlaps(trigger, *c.collider->CollisionMesh(), toTrigger, _moved)) continue;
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
