#pragma once
// The layout of the achievements panel (opened from the settings panel): a shade, a card with
// the title, the back button and the tile grid. The returned tree carries its
// AchievementDisplay, with the tiles built from the stored totals.

#include <memory>

#include "engine/scene/node.h"

namespace quillora {

inline constexpr const char* kAchievementsPanelName = "Achievements";

std::unique_ptr<engine::Node> BuildAchievementsPanel();

}  // namespace quillora
