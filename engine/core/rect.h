#pragma once
// An axis-aligned rectangle: the area of a UI node in its own space, and the area a text is
// laid out in.

#include <glm/vec2.hpp>

namespace quillora::engine {

struct Rect {
  glm::vec2 min{0, 0};
  glm::vec2 size{0, 0};

  glm::vec2 Max() const { return min + size; }
  glm::vec2 Center() const { return min + size * 0.5f; }
  bool Contains(glm::vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
  bool operator==(const Rect&) const = default;
};

}  // namespace quillora::engine
