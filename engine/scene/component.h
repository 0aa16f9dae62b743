#pragma once
// The base of everything a node carries (text, image, button, mesh, collider, ...). A node owns
// its components; a component knows its node. Copyable components derive from
// CopyableComponent so that templates can be cloned with them.

#include <cstddef>
#include <memory>
#include <unordered_map>

namespace quillora::engine {

class Node;

// Original node -> its copy, filled while a subtree is cloned.
class CloneMap {
 public:
  void Add(const Node* original, Node* copy) { _map[original] = copy; }
  // The copy of `original` when it lies inside the cloned subtree; otherwise `original` itself
  // (a reference to something outside the template keeps pointing there).
  Node* Map(Node* original) const {
    auto it = _map.find(original);
    return it == _map.end() ? original : it->second;
  }

 private:
  std::unordered_map<const Node*, Node*> _map;
};

// The kinds of component the per-frame scene walks look for. Every node counts them over its
// subtree (Node::CountBelow), so a walk for them skips the many subtrees that hold none.
enum class CountedKind : unsigned char { Trigger, Collider };
inline constexpr size_t kCountedKinds = 2;

class Component {
 public:
  Component() = default;
  // A component that goes takes the tweens that animate it along (RemoveComponent included).
  virtual ~Component();

  Node& GetNode() const { return *_node; }
  // False until the component is added to a node.
  bool HasNode() const { return _node != nullptr; }

  // A copy for a cloned template, or nullptr when this kind is not copied with its node
  // (behaviours that own steps or refer to screen objects).
  virtual std::unique_ptr<Component> Clone() const = 0;
  // Called on the copies once the whole subtree is cloned, so references to nodes inside the
  // template can be pointed at their copies.
  virtual void RemapReferences(const CloneMap&) {}
  // Called once when its node (or an ancestor) is destroyed, at once, while the node itself is
  // only freed at the end of the frame: what works for the node stops here (engine::Behaviour).
  virtual void OnNodeDestroyed() {}
  // The counted kind this component is, if any (never changes over its life).
  virtual int CountedKindIndex() const { return -1; }

 protected:
  Component(const Component&) = default;
  Component& operator=(const Component&) = default;

 private:
  friend class Node;
  Node* _node = nullptr;
};

// Components whose copy constructor is the right clone.
template <class Derived>
class CopyableComponent : public Component {
 public:
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace quillora::engine
