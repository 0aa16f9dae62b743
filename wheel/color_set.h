#pragma once
// A colour set of the wheel: slice colours, the group slice's dark colour and the ring's colour,
// for the packs it names. The game screen's layout holds the first set (used when the wheel is
// built); the per-pack sets come from the wheel colour configuration.

#include <vector>

#include "engine/scene/color.h"

namespace quillora {

struct ColorSet {
  std::vector<int> categoryIds;
  std::vector<engine::Color> colors;
  engine::Color colorDark{0, 0, 0, 1};
  engine::Color colorRing{1, 1, 1, 1};
};

}  // namespace quillora
