#pragma once
// A decoded picture held by a record at run time (a pack's icon): RGBA pixels, 8 bits per
// channel, rows from the top, with the pivot as a fraction of the size (0,0 = bottom-left).

#include <cstdint>
#include <memory>
#include <vector>

namespace quillora::Models {

struct Sprite {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  float pivotX = 0;
  float pivotY = 0;
};

// Pictures are shared between the records and the screens that show them, never copied.
using SpriteRef = std::shared_ptr<const Sprite>;

}  // namespace quillora::Models
