#pragma once
// The shipped six packs as a catalogue in GameData, and helpers to read the pack order.

#include <vector>

#include "models/category.h"

namespace quillora::testing {

// Classic 50, Brain Freeze 61, Showtime 72 (group Party), Truth Serum 83, Hot Seat 94, Duo 1020
// (group Daring); ids 1 to 6, orders 1 to 6, the first two free.
std::vector<Models::Category> SixPacks();
// The main_category of every pack of GameData::Levels(), in order.
std::vector<int> LevelNumbers();

}  // namespace quillora::testing
