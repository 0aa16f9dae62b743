/*
 * Turns anchor presets and vertical lists into anchors, pivot, size and offset on engine nodes.
 * Stretch goes through Place; StackVertically sets its children directly, replacing the placement
 * they had, and must be called again when a child is shown, hidden or resized.
 */
#include "ui/layout.h"

#include "engine/scene/node.h"

namespace quillora::ui {

void Place(engine::Node& node, Anchor anchor, glm::vec2 offset, glm::vec2 size) {
  glm::vec2 at{0.5f, 0.5f};
  switch (anchor) {
    case Anchor::Center:
      at = {0.5f, 0.5f};
      break;
    case Anchor::Top:
      at = {0.5f, 1};
      break;
    case Anchor::Bottom:
      at = {0.5f, 0};
      break;
    case Anchor::Left:
      at = {0, 0.5f};
      break;
    case Anchor::Right:
      at = {1, 0.5f};
      break;
    case Anchor::TopLeft:
      at = {0, 1};
      break;
    case Anchor::TopRight:
      at = {1, 1};
      break;
    case Anchor::BottomLeft:
      at = {0, 0};
      break;
    case Anchor::BottomRight:
      at = {1, 0};
      break;
    case Anchor::Stretch:
      node.SetAnchors({0, 0}, {1, 1});
      node.SetPivot({0.5f, 0.5f});
      node.SetSizeDelta(size);
      node.SetAnchoredPosition(offset);
      return;
  }
  // The same point is anchor and pivot, so TopRight with offset {-36, -52} puts the node's top
  // right corner 36 left of and 52 below the parent's.
  node.SetAnchors(at, at);
  node.SetPivot(at);
  node.SetSizeDelta(size);
  node.SetAnchoredPosition(offset);
}

void Stretch(engine::Node& node, float inset) {
  // Between stretched anchors the size is added to the parent's: inset 28 gives -56, so a
  // 1080-wide parent leaves 1024.
  Place(node, Anchor::Stretch, {0, 0}, {-2 * inset, -2 * inset});
}

float StackVertically(engine::Node& node, float gap, float padding, float sideInset,
                      float rowWidth) {
  // Padding 20, gap 10 and heights 100 and 50 put the children at -20 and -130, and the total is
  // 200.
  float y = -padding;
  bool first = true;
  for (const auto& child : node.Children()) {
    if (!child->ActiveSelf() || !child->IsUi()) continue;
    if (!first) y -= gap;
    first = false;
    float height = child->Size().y;
    if (rowWidth > 0) {
      child->SetAnchors({0.5f, 1}, {0.5f, 1});
      child->SetSizeDelta({rowWidth, height});
    } else {
      child->SetAnchors({0, 1}, {1, 1});
      child->SetSizeDelta({-2 * sideInset, height});
    }
    child->SetPivot({0.5f, 1});
    child->SetAnchoredPosition({0, y});
    y -= height;
  }
  float total = -y + padding;
  node.SetHeight(total);
  return total;
}

}  // namespace quillora::ui
