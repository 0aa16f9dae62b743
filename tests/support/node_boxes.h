#pragma once
// Where nodes stand on the canvas, for the layout checks: a node's box (the axis-aligned
// bounds of its world corners, scale and turns included) and its path of names from the root.

#include <glm/vec2.hpp>

#include <string>

#include "engine/scene/node.h"

namespace quillora::testing {

struct Box {
  glm::vec2 min{0}, max{0};
  // With `slack` units of room for rounding in the layout's sums.
  bool Inside(const Box& o, float slack = 0.5f) const {
    return min.x >= o.min.x - slack && min.y >= o.min.y - slack && max.x <= o.max.x + slack &&
           max.y <= o.max.y + slack;
  }
  bool Overlaps(const Box& o, float slack = 0.5f) const {
    return min.x < o.max.x - slack && o.min.x < max.x - slack && min.y < o.max.y - slack &&
           o.min.y < max.y - slack;
  }
};

Box BoxOf(const engine::Node& node);
// "Root/Panel/Button".
std::string PathOf(const engine::Node& node);

}  // namespace quillora::testing
