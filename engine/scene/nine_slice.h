#pragma once
// A nine-slice frame: a picture cut into corners, edges and centre by four borders, so a frame
// stretches to any size while its corners keep their shape. The renderer draws the nine parts.

#include <string>

#include "engine/core/color.h"
#include "engine/scene/component.h"
#include "platform/picture.h"

namespace quillora::engine {

struct SliceBorders {
  // In the picture's pixels, from each edge.
  float left = 0, right = 0, bottom = 0, top = 0;
};

class NineSlice : public CopyableComponent<NineSlice> {
 public:
  NineSlice() = default;
  NineSlice(std::string spriteName, SliceBorders cut)
      : sprite(std::move(spriteName)), borders(cut) {}

  // What is drawn: `picture`, else the built-in picture called `sprite`.
  PictureRef picture;
  std::string sprite;
  SliceBorders borders;
  // Canvas units per picture pixel in the corners and edges (2 draws a 16 px corner 32 wide).
  float borderScale = 1;
  Color color{1, 1, 1, 1};
  // Without the centre only the frame is drawn.
  bool fillCenter = true;
  bool raycastTarget = true;
};

}  // namespace quillora::engine
