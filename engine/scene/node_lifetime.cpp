#include "engine/scene/node_lifetime.h"

#include <vector>

#include "engine/scene/node.h"
#include "platform/context.h"

namespace quillora::engine {
namespace {
// The destroyed subtrees of the current frame.
struct NodeGraveyard {
  std::vector<std::unique_ptr<Node>> nodes;
};
}  // namespace

namespace detail {
void BuryNode(std::unique_ptr<Node> node) {
  if (!node) return;
  if (!Context::HasCurrent()) return;  // freed here and now
  Context::Current().State<NodeGraveyard>().nodes.push_back(std::move(node));
}

void NodeGone(const Node&) {}
}  // namespace detail

void FlushDestroyedNodes() {
  if (!Context::HasCurrent() || !Context::Current().HasState<NodeGraveyard>()) return;
  auto& graveyard = Context::Current().State<NodeGraveyard>();
  // Freeing a node can destroy others (a behaviour's destructor); keep going until none is left.
  while (!graveyard.nodes.empty()) {
    auto batch = std::move(graveyard.nodes);
    graveyard.nodes.clear();
    batch.clear();
  }
}

}  // namespace quillora::engine
