#pragma once
// An image: a sprite by name, tinted by a colour, optionally filled radially (the countdown
// rings of the banners).

#include <algorithm>
#include <string>

#include "engine/scene/color.h"
#include "engine/scene/component.h"

namespace quillora::engine {

enum class ImageFill { Simple, Radial360 };

class Image : public CopyableComponent<Image> {
 public:
  Image() = default;
  explicit Image(std::string spriteName) : sprite(std::move(spriteName)) {}

  std::string sprite;
  Color color{1, 1, 1, 1};
  ImageFill fill = ImageFill::Simple;
  // Radial fill starts at the top and runs clockwise unless told otherwise.
  bool fillClockwise = true;
  // Whether touches on the image count (buttons are hit through their image).
  bool raycastTarget = true;
  bool preserveAspect = false;

  float FillAmount() const { return _fillAmount; }
  void SetFillAmount(float amount) { _fillAmount = std::clamp(amount, 0.0f, 1.0f); }

 private:
  float _fillAmount = 1;
};

}  // namespace quillora::engine
