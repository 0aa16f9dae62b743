#include "engine/physics/trigger_tracker.h"

#include <algorithm>
#include <cmath>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/overlap.h"
#include "engine/scene/node.h"

namespace quillora::engine {
namespace {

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
  if (auto* t = node.GetComponent<Trigger>(); t && t->enabled) triggers.push_back({&node, world});
  if (auto* c = node.GetComponent<MeshCollider>(); c && c->enabled && c->CollisionMesh())
    colliders.push_back({&node, world});
  for (const auto& child : node.Children()) Collect(*child, world, triggers, colliders);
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

// Whether an enabled trigger sits on an active node below `node`: a walk without any matrix
// work down the subtrees that hold a trigger at all, so a scene without live triggers costs next
// to nothing per frame.
bool HasTrigger(const Node& node) {
  if (!node.ActiveSelf() || node.CountBelow(CountedKind::Trigger) == 0) return false;
  if (auto* t = node.GetComponent<Trigger>(); t && t->enabled) return true;
  for (const auto& child : node.Children())
    if (HasTrigger(*child)) return true;
  return false;
}

}  // namespace

void TriggerTracker::Update(Node& root) {
  Node* roots[] = {&root};
  Update(std::span<Node* const>(roots));
}

void TriggerTracker::Update(std::span<Node* const> roots) {
  bool any = false;
  for (Node* root : roots)
    if (root && root->ActiveInHierarchy() && HasTrigger(*root)) any = true;
  if (!any) {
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
    const auto& trigger = *t.node->GetComponent<Trigger>();
    const glm::mat4 fromWorld = glm::inverse(t.world);
    for (const Placed& c : _colliders) {
      if (c.node == t.node) continue;
      const Mesh& mesh = *c.node->GetComponent<MeshCollider>()->CollisionMesh();
      if (!Overlaps(trigger, mesh, fromWorld * c.world)) continue;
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
