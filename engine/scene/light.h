#pragma once
// The world's lighting: one key light shining along its node's forward axis, and the ambient
// light that reaches every surface. The renderer uses the first active light of the scene;
// without one it uses a soft light from the upper left.

#include "engine/core/color.h"
#include "engine/scene/component.h"

namespace quillora::engine {

class Node;

class Light : public CopyableComponent<Light> {
 public:
  Color color{1, 0.97f, 0.92f, 1};
  float intensity = 0.8f;
  Color ambient{0.26f, 0.24f, 0.36f, 1};
};

// The first active light in the tree (depth-first), or null.
Light* FindLight(const Node& root);

}  // namespace quillora::engine
