#pragma once
// Layouts that arrange themselves differently on a tall screen and on a wide one (a phone
// turned on its side, a window made wider than tall): OnOrientation calls the layout's own
// arrangement on the first frame and again each time the node turns.

#include <functional>

#include "engine/scene/behaviour.h"
#include "engine/scene/node.h"

namespace quillora::ui {

// Calls `arrange(landscape)` on the first frame and whenever `node` turns between taller than
// wide and wider than tall (a phone turned, a window reshaped). Lives on `node`.
class OrientationWatch : public engine::Behaviour {
 public:
  explicit OrientationWatch(std::function<void(bool landscape)> arrange);
  void Check();
  bool Landscape() const { return _landscape == 1; }

 private:
  std::function<void(bool)> _arrange;
  int _landscape = -1;  // not yet known
};
OrientationWatch& OnOrientation(engine::Node& node, std::function<void(bool landscape)> arrange);

}  // namespace quillora::ui
