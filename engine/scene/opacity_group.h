#pragma once
// An opacity group: its alpha multiplies into every node below it, and it can make the whole
// subtree non-interactable or transparent to touches.

#include "engine/scene/component.h"

namespace quillora::engine {

class OpacityGroup : public CopyableComponent<OpacityGroup> {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  // A group that starts afresh instead of multiplying the groups above it.
  bool ignoreParentGroups = false;
};

}  // namespace quillora::engine
