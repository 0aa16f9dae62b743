/*
 * Folds a node's world corners into a box and climbs its parents to build its path.
 */
#include "tests/support/node_boxes.h"

#include <glm/common.hpp>

namespace quillora::testing {

Box BoxOf(const engine::Node& node) {
  const auto corners = node.WorldCorners();
  // Starting from a real corner, not from zero, keeps the origin out of the box.
  Box box{glm::vec2(corners[0]), glm::vec2(corners[0])};
  for (const auto& c : corners) {
    box.min = glm::min(box.min, glm::vec2(c));
    box.max = glm::max(box.max, glm::vec2(c));
  }
  return box;
}

std::string PathOf(const engine::Node& node) {
  std::string path = node.Name();
  for (const engine::Node* p = node.Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
  return path;
}

}  // namespace quillora::testing
