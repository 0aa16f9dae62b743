#pragma once
// LevelSeparationLineCalc: keeps the line beside a group header's title as wide as the room
// the title leaves: 975 less the title's width, every frame.

#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/tasks/step_owner.h"

namespace quillora {

class LevelSeparationLineCalc : public engine::Component, public engine::StepOwner {
 public:
  static constexpr float kFullWidth = 975;
  LevelSeparationLineCalc(engine::Node& title, engine::Node& line);
  std::unique_ptr<engine::Component> Clone() const override { return nullptr; }
  void Update();

 private:
  engine::NodeRef _title, _line;
};

}  // namespace quillora
