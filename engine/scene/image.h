#pragma once
// An image: a picture (downloaded, a cached pack icon, or built in), tinted by a colour,
// optionally filled radially (the countdown rings of the banners). A built-in picture can also
// be named (Image("play")): the renderer finds it in the picture library
// (engine/scene/picture_library.h) when no picture is set. With neither, the image draws a plain
// rectangle in its colour, or, filled radially, the disc inside its rectangle (a ring, when it
// has a ring width), swept from the top by its fill amount.

#include <algorithm>
#include <string>

#include "engine/core/color.h"
#include "engine/scene/component.h"
#include "platform/picture.h"

namespace quillora::engine {

enum class ImageFill { Simple, Radial360 };

class Image : public CopyableComponent<Image> {
 public:
  Image() = default;
  explicit Image(PictureRef shown) : picture(std::move(shown)) {}
  explicit Image(std::string builtInName) : sprite(std::move(builtInName)) {}

  // What is drawn; shared with whoever else shows it (a pack's icon in the list and the card).
  PictureRef picture;
  // The name of a built-in picture, used when `picture` is empty.
  std::string sprite;
  Color color{1, 1, 1, 1};
  ImageFill fill = ImageFill::Simple;
  // Radial fill starts at the top and runs clockwise unless told otherwise.
  bool fillClockwise = true;
  // A radial fill without a picture: 0 draws a disc, more a ring this wide (layout units).
  float ringWidth = 0;
  // Whether touches on the image count (buttons are hit through their image).
  bool raycastTarget = true;
  bool preserveAspect = false;

  float FillAmount() const { return _fillAmount; }
  void SetFillAmount(float amount) { _fillAmount = std::clamp(amount, 0.0f, 1.0f); }

 private:
  float _fillAmount = 1;
};

}  // namespace quillora::engine
