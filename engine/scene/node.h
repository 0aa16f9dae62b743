#pragma once
// A scene node: a name, an active flag, ordered owned children, a 3D transform, an optional UI
// rectangle (anchors, pivot, anchored position, size) and the components it carries. Screens
// are trees of nodes; templates are subtrees that are cloned. A node owns its children and its
// components through unique_ptr; NodeRef is the non-owning handle that notices destruction.

#include <array>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/rect.h"
#include "engine/scene/component.h"

namespace quillora::engine {

class Node;

// A weak handle: Get() is null once the node has been destroyed (Destroy() or deletion).
class NodeRef {
 public:
  NodeRef() = default;
  Node* Get() const {
    auto alive = _alive.lock();
    return alive ? *alive : nullptr;
  }
  explicit operator bool() const { return Get() != nullptr; }
  Node* operator->() const { return Get(); }

 private:
  friend class Node;
  explicit NodeRef(std::weak_ptr<Node*> alive) : _alive(std::move(alive)) {}
  std::weak_ptr<Node*> _alive;
};

class Node {
 public:
  explicit Node(std::string name = "Node");
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  static std::unique_ptr<Node> New(std::string name) {
    return std::make_unique<Node>(std::move(name));
  }
  // A node with a UI rectangle (centre anchors and pivot, 100 x 100).
  static std::unique_ptr<Node> NewUi(std::string name);

  // ---- identity and activity
  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  // Unique for the process run; never reused (unlike addresses).
  uint64_t Id() const { return _id; }
  NodeRef Ref() const { return NodeRef(_alive); }

  bool ActiveSelf() const { return _active; }
  void SetActive(bool active) { _active = active; }
  // Active and every ancestor active too.
  bool ActiveInHierarchy() const;

  // ---- hierarchy
  Node* Parent() const { return _parent; }
  size_t ChildCount() const { return _children.size(); }
  Node& Child(size_t index) const { return *_children.at(index); }
  const std::vector<std::unique_ptr<Node>>& Children() const { return _children; }

  Node& AddChild(std::unique_ptr<Node> child);
  Node& AddChild(std::string name) { return AddChild(New(std::move(name))); }
  Node& AddUiChild(std::string name) { return AddChild(NewUi(std::move(name))); }
  // Inserts at `index` (clamped to the child count); 0 makes it the first child.
  Node& InsertChild(size_t index, std::unique_ptr<Node> child);
  // Takes this node out of its parent and hands over ownership (null for a root).
  std::unique_ptr<Node> Detach();
  // Moves this node under `newParent` (at the end, or at `index`), keeping its local values.
  // Moving a node under itself or its own descendant, or a root (its owner hands it over with
  // AddChild), is refused (returns false).
  bool SetParent(Node& newParent, size_t index = SIZE_MAX);
  size_t SiblingIndex() const;
  void SetSiblingIndex(size_t index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(SIZE_MAX); }
  bool IsAncestorOf(const Node& other) const;

  // Removes this node and its subtree from the scene now (refs turn null, tweens stop, it leaves
  // its parent) and frees it at the end of the frame, so a callback may destroy its own node.
  // A root (no parent) is only marked destroyed and deactivated: its owner frees it.
  void Destroy();
  bool IsDestroyed() const { return _destroyed; }

  // Depth-first (pre-order) search of the descendants, inactive ones included.
  Node* Find(std::string_view name) const;
  // A path of direct-child names, "A/B/C"; the first child with each name is taken.
  Node* FindPath(std::string_view path) const;
  // Deep copy of this subtree (components included); the copy has no parent.
  std::unique_ptr<Node> Clone() const;

  // ---- components
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T& GetOrAddComponent() {
    if (T* t = GetComponent<T>()) return *t;
    return AddComponent<T>();
  }
  // This node first, then its descendants depth-first; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !_active) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : _children)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    CollectComponents(found, includeInactive);
    return found;
  }
  template <class T>
  bool RemoveComponent() {
    for (auto it = _components.begin(); it != _components.end(); ++it)
      if (dynamic_cast<T*>(it->get())) {
        Uncount(**it);
        _components.erase(it);
        return true;
      }
    return false;
  }
  // How many components of `kind` this node and its descendants carry, active or not.
  uint32_t CountBelow(CountedKind kind) const { return _countBelow[static_cast<size_t>(kind)]; }
  // This node's first component of `kind`, or null: one virtual call per component instead of
  // a cast, for the walks that run every frame.
  Component* FirstCounted(CountedKind kind) const {
    if (CountBelow(kind) == 0) return nullptr;
    for (const auto& c : _components)
      if (c->CountedKindIndex() == static_cast<int>(kind)) return c.get();
    return nullptr;
  }
  // A component of the descendant called `name`, or null.
  template <class T>
  T* FindComponent(std::string_view name) const {
    Node* node = Find(name);
    return node ? node->GetComponent<T>() : nullptr;
  }

  // ---- 3D transform (for a UI node, x and y of the local position follow from its rect)
  glm::vec3 LocalPosition() const;
  void SetLocalPosition(glm::vec3 position);
  const glm::quat& LocalRotation() const { return _localRotation; }
  void SetLocalRotation(const glm::quat& rotation) { _localRotation = rotation; }
  // Euler angles in degrees, applied z, then x, then y; read back each in [0, 360).
  glm::vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(glm::vec3 degrees);
  const glm::vec3& LocalScale() const { return _localScale; }
  void SetLocalScale(glm::vec3 scale) { _localScale = scale; }
  void SetLocalScale(float uniform) { _localScale = glm::vec3(uniform); }

  glm::mat4 LocalMatrix() const;
  glm::mat4 WorldMatrix() const;
  glm::vec3 WorldPosition() const;
  void SetWorldPosition(glm::vec3 position);
  glm::quat WorldRotation() const;
  void SetWorldRotation(const glm::quat& rotation);
  // The node's local axes in world space.
  glm::vec3 Up() const { return WorldRotation() * glm::vec3(0, 1, 0); }
  glm::vec3 Right() const { return WorldRotation() * glm::vec3(1, 0, 0); }
  glm::vec3 Forward() const { return WorldRotation() * glm::vec3(0, 0, 1); }

  // ---- UI rectangle (setting any of these makes the node a UI node)
  bool IsUi() const { return _isUi; }
  void MakeUi();
  glm::vec2 AnchoredPosition() const { return _anchoredPosition; }
  void SetAnchoredPosition(glm::vec2 position);
  glm::vec2 AnchorMin() const { return _anchorMin; }
  glm::vec2 AnchorMax() const { return _anchorMax; }
  void SetAnchors(glm::vec2 min, glm::vec2 max);
  glm::vec2 Pivot() const { return _pivot; }
  void SetPivot(glm::vec2 pivot);
  glm::vec2 SizeDelta() const { return _sizeDelta; }
  void SetSizeDelta(glm::vec2 sizeDelta);
  // The rectangle's size, from the anchors, the parent's size and the size delta.
  glm::vec2 Size() const;
  void SetSize(glm::vec2 size);
  void SetWidth(float width);
  void SetHeight(float height);
  // Edges relative to the anchor box (lower-left and upper-right), as stretched layouts use.
  glm::vec2 OffsetMin() const { return _anchoredPosition - _sizeDelta * _pivot; }
  glm::vec2 OffsetMax() const { return _anchoredPosition + _sizeDelta * (glm::vec2(1) - _pivot); }
  void SetOffsets(glm::vec2 offsetMin, glm::vec2 offsetMax);
  // The rectangle in the node's own space (the pivot at the origin).
  Rect LocalRect() const;
  // The rectangle's corners in world space: lower-left, upper-left, upper-right, lower-right.
  std::array<glm::vec3, 4> WorldCorners() const;
  // Whether a point on the UI plane (world x, y) falls inside the rectangle, rotation and
  // scale included.
  bool ContainsWorldPoint(glm::vec2 point) const;

  // ---- opacity groups
  // The product of every opacity group's alpha from here up to the root (or up to a group
  // that ignores its parents).
  float Opacity() const;
  // False when some opacity group on the way up is not interactable.
  bool InteractableInHierarchy() const;
  // Sets the alpha of this node's opacity group, adding one when it has none.
  void SetGroupOpacity(float alpha);

 private:
  void Attach(std::unique_ptr<Component> component);
  void Uncount(const Component& component);
  // Adds `sign` x `counts` to this node's counts and to every ancestor's.
  void AddCounts(const std::array<uint32_t, kCountedKinds>& counts, int sign);
  void MarkDestroyed(std::vector<Node*>& nodes, std::vector<Component*>& components);
  Rect ParentRect() const;
  std::unique_ptr<Node> CloneInto(CloneMap& map) const;
  void RemapClone(const CloneMap& map);
  template <class T>
  void CollectComponents(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_active) return;
    for (const auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& child : _children) child->CollectComponents(out, includeInactive);
  }

  std::string _name;
  uint64_t _id;
  bool _active = true;
  bool _destroyed = false;
  Node* _parent = nullptr;
  std::vector<std::unique_ptr<Node>> _children;
  std::vector<std::unique_ptr<Component>> _components;
  std::shared_ptr<Node*> _alive;
  std::array<uint32_t, kCountedKinds> _countBelow{};

  glm::vec3 _localPosition{0, 0, 0};
  glm::quat _localRotation{1, 0, 0, 0};
  glm::vec3 _localScale{1, 1, 1};

  bool _isUi = false;
  glm::vec2 _anchorMin{0.5f, 0.5f};
  glm::vec2 _anchorMax{0.5f, 0.5f};
  glm::vec2 _pivot{0.5f, 0.5f};
  glm::vec2 _anchoredPosition{0, 0};
  glm::vec2 _sizeDelta{100, 100};
};

// A handle to `node`, or an empty one for null (a Find that found nothing).
inline NodeRef RefTo(const Node* node) {
  return node ? node->Ref() : NodeRef();
}

// Clones `original` under `parent` (as its last child, or first when asked) and returns it.
Node& Instantiate(const Node& original, Node& parent, bool asFirstChild = false);

// Frees the nodes destroyed during this frame; the frame loop calls it at the end of a frame.
void FlushDestroyedNodes();

}  // namespace quillora::engine
