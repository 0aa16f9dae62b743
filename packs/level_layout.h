#pragma once
// The pack screen's views, in one place: the header (back, title, settings), the single or
// multiple selection toggle, the scrolling list with its tile and group-header templates, the
// Play button with the hint shown while nothing is picked, and the input blocker.

#include "engine/scene/node.h"

namespace quillora {

struct LevelViews {
  engine::NodeRef parent;  // the list content
  engine::NodeRef child;   // the tile template (hidden)
  engine::NodeRef sepa;    // the group header template (hidden), with a child "Text"
  engine::NodeRef objBtnPlay;
  engine::NodeRef infoEmptyList;
  engine::NodeRef btnBack;
  engine::NodeRef btnSetting;
  engine::NodeRef blocker;
  engine::NodeRef rectScrollView;  // carries the scroll view
  engine::NodeRef toggle;          // the single / multiple toggle
  engine::NodeRef toggleKnob;
  engine::NodeRef singlePackButton;
  engine::NodeRef multiPackButton;
  float singlePackX = 0, multiPackX = 0;
  float minTitleSize = 40;
  float tileHeight = 320;
  float tileGap = 26;
  float playRoom = 240;   // below the tall list's last tile, room to scroll it past Play
  float wideMargin = 50;  // on a wide screen, from the list's sides to the tiles
};

// The tile's parts, found by name below a tile.
namespace level_tile {
inline constexpr const char* kIcon = "Icon";
inline constexpr const char* kTitle = "Title";
inline constexpr const char* kDescription = "Description";
inline constexpr const char* kLeftColor = "LeftColor";
inline constexpr const char* kSelectedColor = "SelectedColor";
inline constexpr const char* kNew = "New";
inline constexpr const char* kTwoPlayers = "TwoPlayers";
inline constexpr const char* kActiveLight = "ActiveLight";
inline constexpr const char* kBar = "Bar";
inline constexpr const char* kDownload = "Download";
inline constexpr const char* kCard = "Card";
// The text column's edges (from the tile's left and right edges), the description's height
// with and without the row of badges under it, and that row's place.
inline constexpr float kTextLeft = 310;
inline constexpr float kTextRight = 46;
inline constexpr float kDescriptionHeight = 126;
inline constexpr float kDescriptionHeightAlone = 176;
inline constexpr float kBadgeBottom = 16;
inline constexpr float kBadgeHeight = 48;
inline constexpr float kBadgeGap = 16;
}  // namespace level_tile

LevelViews BuildLevelLayout(engine::Node& root);

}  // namespace quillora
