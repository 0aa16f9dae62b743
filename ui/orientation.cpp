/*
 * Checks the node's size every frame and calls the arrangement only when the orientation differs
 * from the last one seen. Without a current context no frame callback is set, so Check() must be
 * called directly.
 */
#include "ui/orientation.h"

#include "platform/context.h"

namespace quillora::ui {

OrientationWatch::OrientationWatch(std::function<void(bool)> arrange)
    : _arrange(std::move(arrange)) {
  if (Context::HasCurrent()) EveryFrame([this] { Check(); });
}

void OrientationWatch::Check() {
  const glm::vec2 size = GetNode().Size();
  if (size.x <= 0 || size.y <= 0) return;
  // A square counts as portrait. The initial -1 matches neither value, so the first usable size is
  // always reported.
  const int landscape = size.x > size.y ? 1 : 0;
  if (landscape == _landscape) return;
  _landscape = landscape;
  if (_arrange) _arrange(landscape == 1);
}

OrientationWatch& OnOrientation(engine::Node& node, std::function<void(bool)> arrange) {
  return node.AddComponent<OrientationWatch>(std::move(arrange));
}

}  // namespace quillora::ui
