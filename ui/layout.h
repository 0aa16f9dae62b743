#pragma once
// Placing UI nodes in the reference canvas: an anchor preset (where in the parent the node
// hangs; its pivot goes with it), an offset from that point and a size. Stretch fills the
// parent less the insets.

#include <glm/vec2.hpp>

namespace quillora::engine {
class Node;
}

namespace quillora::ui {

enum class Anchor {
  Center,
  Top,
  Bottom,
  Left,
  Right,
  TopLeft,
  TopRight,
  BottomLeft,
  BottomRight,
  Stretch
};

// Anchors and pivot from the preset, then the offset (y up) and the size.
void Place(engine::Node& node, Anchor anchor, glm::vec2 offset, glm::vec2 size);
// Fills the parent, `inset` units in from every edge.
void Stretch(engine::Node& node, float inset = 0);
// Lays the active children of `node` one below the other from its top, `gap` apart, each
// keeping its height and taking the node's width less `sideInset` (or, with a `rowWidth`, that
// width in the middle, however wide the node grows); then sets the node's height to what they
// take (plus `padding` above and below). Returns that height.
float StackVertically(engine::Node& node, float gap, float padding = 0, float sideInset = 0,
                      float rowWidth = 0);

}  // namespace quillora::ui
