#pragma once
// AchievementDisplay: the achievements as a grid of tiles, each with its icon, its name and
// its reached state (a reached tile is tinted and marked). Tapping a tile opens its tooltip
// (icon, title, what to do, and the progress or the reached text) for five seconds; opening
// another closes the first. The tooltips of the last two entries point from the right. It
// lives on the panel's root; "Tiles" is the container and "Tile" the inactive template in it.

#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>

#include "engine/scene/color.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/tasks/step_owner.h"
#include "engine/tasks/task.h"
#include "settings/achievements/achievements.h"

namespace quillora::engine {
class Node;
}

namespace quillora {

class AchievementDisplay : public engine::Component, public engine::StepOwner {
 public:
  static constexpr double kTooltipSeconds = 5;
  // The tint of a reached tile ("EFDEFE").
  static constexpr const char* kReachedTint = "EFDEFE";
  // Where the tooltips of the last two tiles go (anchored position).
  static constexpr float kRightTooltipX = -250, kRightTooltipY = 50;

  static engine::Color ReachedTint();

  AchievementDisplay() = default;
  std::unique_ptr<engine::Component> Clone() const override { return nullptr; }

  // Finds the container and the template and builds the tiles.
  void Bind();
  void Refresh();
  void InstantAll();
  void InstantAchievement(const Achievements::Achievement& achievement);
  void ShowTooltip(engine::Node& tile, const Achievements::Achievement& achievement);
  void HideAllTooltip();

  // The tiles' parent (null once the panel has gone).
  engine::Node* Container() const { return _parent.Get(); }
  // Lays the tiles out `columns` to a row (3 on a tall screen; a wide one takes more).
  void SetColumns(int columns);
  int Columns() const { return _columns; }

 private:
  engine::Task HideLater(engine::Node& tooltip, uint64_t shown);
  // Moves the tooltip sideways so it stays inside the tile grid, its arrow under the tile.
  void KeepInside(engine::Node& tile, engine::Node& tooltip) const;
  // Puts `tile` in the cell of entry `index` of the list.
  void PlaceTile(engine::Node& tile, size_t index) const;
  int _columns = 3;
  glm::vec2 _tooltipPlace{0, 0};
  engine::NodeRef _parent;
  engine::NodeRef _child;
  uint64_t _shown = 0;
};

}  // namespace quillora
