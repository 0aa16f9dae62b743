#pragma once
// The slices' names as the players see them: the labels live on the 3D slices (where the
// builder sizes them and the close-up punches their letters), and this view draws each one
// as a label of the screen's UI, placed, turned and scaled every frame where its slice shows
// through the camera, with its letters' offsets.

#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "engine/tasks/step_owner.h"

namespace quillora {

class WheelLabelView {
 public:
  // `layer`: a UI node drawn right over the 3D world; `world`: the node holding the camera.
  void Attach(engine::Node& layer, engine::Node& world, engine::Node& wheel);
  // Follows the current slices (call after the wheel is built); then updates every frame.
  // `names[i]` is the entry of slice i: its label wears that player's avatar.
  void Follow(const std::vector<engine::NodeRef>& slices,
              const std::vector<std::string>& names = {});
  void Update();

 private:
  struct Pair {
    engine::NodeRef slice, canvas, text, shown;
  };
  engine::NodeRef _layer;
  engine::NodeRef _world;
  engine::NodeRef _wheel;
  std::vector<Pair> _pairs;
  engine::StepOwner _steps;
};

}  // namespace quillora
