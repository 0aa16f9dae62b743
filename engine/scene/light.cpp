/*
 * Finds a light by testing each node before its children, skipping an inactive node together with
 * everything below it.
 */
#include "engine/scene/light.h"

#include "engine/scene/node.h"

namespace quillora::engine {

Light* FindLight(const Node& root) {
  if (!root.ActiveSelf()) return nullptr;
  if (auto* light = root.GetComponent<Light>()) return light;
  for (const auto& child : root.Children())
    if (Light* found = FindLight(*child)) return found;
  return nullptr;
}

}  // namespace quillora::engine
