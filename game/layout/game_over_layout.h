#pragma once
// The two game-over panels' layouts: the classic ranking and the animated list. Both carry the
// buttons "Continue" (a new game with the same players) and "Close" (the player screen).
//
// Classic: "Scroll" (a scroll view over "Content", the container for long lists), "LowCount"
// (the container for short lists), "Row" (the row template: "Badge", "Name" with "Name_Show"
// and "Name_Show_shadow", "Amount", "Strike").
// List: "Scroll" over "Content", and "Entry" (the entry template: "Badge", "Name", "Point",
// "PointStr").

#include "engine/scene/node.h"

namespace quillora {

// Height of one row or entry in the lists.
inline constexpr float kGameOverRowHeight = 150;
// The least room between a panel and the screen's edges (the panel shrinks to keep it).
inline constexpr float kGameOverMargin = 20;

engine::Node& BuildGameOverClassic(engine::Node& templates);
// Gives the rank badge of a row or entry its colour: gold, silver and bronze for the first three
// places (`order` from 0), the panel's quiet violet after them.
void ColourRankBadge(engine::Node& row, int order);
engine::Node& BuildGameOverList(engine::Node& templates);

}  // namespace quillora
