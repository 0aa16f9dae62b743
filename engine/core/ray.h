#pragma once
// A ray in world space: what a camera casts through a touch and what ray casts test.

#include <glm/vec3.hpp>

namespace quillora::engine {

struct Ray {
  glm::vec3 origin{0, 0, 0};
  glm::vec3 direction{0, 0, 1};  // need not be unit length
};

}  // namespace quillora::engine
