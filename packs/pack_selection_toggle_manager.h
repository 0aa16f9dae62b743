#pragma once
// PackSelectionToggleManager: the switch between picking one pack (the game starts at once)
// and picking several (confirmed by Play). The knob slides behind the chosen label.

#include "engine/scene/color.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace quillora {

class LevelManager;

class PackSelectionToggleManager : public engine::Component {
 public:
  static constexpr double kMoveSeconds = 0.25;
  PackSelectionToggleManager(LevelManager& manager, engine::Node& knob, engine::Node& singleLabel,
                             engine::Node& multiLabel, float singleX, float multiX);
  std::unique_ptr<engine::Component> Clone() const override { return nullptr; }

  // Places the knob for the current mode (when the screen starts).
  void Place();
  void SelectSinglePack();
  void SelectMultiPack();
  bool noSpamming = false;

  engine::Color selectedTextColor{0.13f, 0.09f, 0.22f, 1};
  engine::Color notSelectedTextColor{1, 1, 1, 0.75f};

 private:
  void MoveKnob(float x);
  void ColourLabels(bool multi);
  LevelManager& _manager;
  engine::NodeRef _knob, _single, _multi;
  float _singleX, _multiX;
};

}  // namespace quillora
