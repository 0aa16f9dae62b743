#pragma once
// What happens around a node's end: destroyed nodes wait in a graveyard until the end of the
// frame, and a node that is freed takes its running tweens with it.

#include <memory>

namespace quillora::engine {
class Node;

namespace detail {
// Keeps a destroyed subtree until FlushDestroyedNodes (frees it at once without a context).
void BuryNode(std::unique_ptr<Node> node);
// Called from ~Node: stops the tweens that target the node.
void NodeGone(const Node& node);
// Called as any animated object goes (a component, a step owner): stops the tweens keyed on it.
void AnimatedGone(const void* object);
}  // namespace detail

}  // namespace quillora::engine
