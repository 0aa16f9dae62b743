/*
 * Constructs pictures, each constructor, the copying one included, drawing a fresh id from one
 * process-wide counter.
 */
#include "platform/picture.h"

#include <utility>

namespace quillora {
namespace {
uint64_t NextPictureId() {
  static uint64_t next = 1;
  return next++;
}
}  // namespace

Picture::Picture() : _id(NextPictureId()) {}

Picture::Picture(int w, int h, std::vector<uint8_t> pixels)
    : width(w), height(h), rgba(std::move(pixels)), _id(NextPictureId()) {}

// The version and renderer slot are deliberately not copied: they start again at 1 and unowned.
Picture::Picture(const Picture& other)
    : width(other.width),
      height(other.height),
      rgba(other.rgba),
      pivotX(other.pivotX),
      pivotY(other.pivotY),
      _id(NextPictureId()) {}

Picture::~Picture() = default;

}  // namespace quillora
