/*
 * Finds the node under a point by walking the trees in reverse drawing order, then lets a tap act
 * on what was found. The search yields the front-most node that catches touches, which may be a
 * plain image inside a button. The tap therefore climbs from that node through its parents to the
 * control it belongs to.
 */
#include "engine/scene/hit_test.h"

#include <glm/matrix.hpp>

#include "engine/scene/button.h"
#include "engine/scene/image.h"
#include "engine/scene/nine_slice.h"
#include "engine/scene/node.h"
#include "engine/scene/opacity_group.h"
#include "engine/scene/panel.h"
#include "engine/scene/scroll_view.h"
#include "engine/scene/text_input.h"

namespace quillora::engine {
namespace {

bool CatchesTouches(const Node& node) {
  if (auto* image = node.GetComponent<Image>(); image && image->raycastTarget) return true;
  if (auto* panel = node.GetComponent<Panel>(); panel && panel->raycastTarget) return true;
  if (auto* frame = node.GetComponent<NineSlice>(); frame && frame->raycastTarget) return true;
  return node.GetComponent<Button>() || node.GetComponent<TextInput>();
}

// The top-most hit in this subtree: children last-first, then the node itself.
Node* HitNode(Node& node, glm::vec2 point) {
  if (!node.ActiveSelf()) return nullptr;
  if (auto* group = node.GetComponent<OpacityGroup>(); group && !group->blocksRaycasts)
    return nullptr;
  // A scroll view shows its content only inside its viewport: rows scrolled out of it take
  // no touches.
  bool clipped = false;
  if (auto* scroll = node.GetComponent<ScrollView>(); scroll && node.IsUi()) {
    glm::mat4 inverse = glm::inverse(node.WorldMatrix());
    // The point is tested in the scroll node's local space; being clipped skips the children, but
    // the scroll node itself can still be hit below.
    clipped = !scroll->Viewport().Contains(glm::vec2(inverse * glm::vec4(point, 0, 1)));
  }
  const auto& children = node.Children();
  if (!clipped)
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      if (Node* hit = HitNode(**it, point)) return hit;
  if (node.IsUi() && CatchesTouches(node) && node.ContainsWorldPoint(point)) return &node;
  return nullptr;
}

}  // namespace

Node* HitTest(std::span<Node* const> roots, glm::vec2 point) {
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    Node* root = *it;
    // Checks the ancestors of the root too; HitNode looks at each node's own flag from here down.
    if (!root || !root->ActiveInHierarchy()) continue;
    if (Node* hit = HitNode(*root, point)) return hit;
  }
  return nullptr;
}

bool Tap(std::span<Node* const> roots, glm::vec2 point) {
  Node* hit = HitTest(roots, point);
  Button* button = nullptr;
  TextInput* input = nullptr;
  // Stops at the nearest node with either control; a button wins over a text input on the same
  // node.
  for (Node* n = hit; n && !button && !input; n = n->Parent()) {
    button = n->GetComponent<Button>();
    if (!button) input = n->GetComponent<TextInput>();
  }
  // A tap anywhere but on the input being edited ends its editing first.
  if (TextInput* focused = TextInput::Focused(); focused && focused != input) focused->EndEdit();
  // Gives false when the button is not pressable, even though a node was hit.
  if (button) return button->Click();
  if (input) {
    if (!input->interactable || !input->GetNode().InteractableInHierarchy()) return false;
    input->Focus();
    return true;
  }
  // With no control above it, a hit image or panel still counts as taking the tap.
  return hit != nullptr;
}

}  // namespace quillora::engine
