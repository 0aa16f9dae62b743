#include "engine/scene/node_lifetime.h"

#include <vector>

#include "engine/engine.h"
#include "engine/scene/node.h"
#include "platform/context.h"

namespace quillora::engine {
namespace {
// The destroyed subtrees of the current frame.
struct NodeGraveyard {
  std::vector<std::unique_ptr<Node>> nodes;
  bool flushScheduled = false;
};
}  // namespace

namespace detail {
void BuryNode(std::unique_ptr<Node> node) {
  if (!node) return;
  if (!Context::HasCurrent()) return;  // freed here and now
  Context& context = Context::Current();
  auto& graveyard = context.State<NodeGraveyard>();
  graveyard.nodes.push_back(std::move(node));
  if (!graveyard.flushScheduled && context.HasState<Engine>()) {
    graveyard.flushScheduled = true;
    context.State<Engine>().AtEndOfFrame(FlushDestroyedNodes);
  }
}

void NodeGone(const Node& node) {
  AnimatedGone(&node);
}

void AnimatedGone(const void* object) {
  // While a context is being torn down it is no longer current, and its tweens go with it.
  if (!Context::HasCurrent() || !Context::Current().HasState<Engine>()) return;
  Context::Current().State<Engine>().Tweens().Kill(object);
}
}  // namespace detail

Component::~Component() {
  detail::AnimatedGone(this);
}

void FlushDestroyedNodes() {
  if (!Context::HasCurrent() || !Context::Current().HasState<NodeGraveyard>()) return;
  auto& graveyard = Context::Current().State<NodeGraveyard>();
  graveyard.flushScheduled = false;
  // Freeing a node can destroy others (a behaviour's destructor); keep going until none is left.
  while (!graveyard.nodes.empty()) {
    auto batch = std::move(graveyard.nodes);
    graveyard.nodes.clear();
    batch.clear();
  }
}

}  // namespace quillora::engine
