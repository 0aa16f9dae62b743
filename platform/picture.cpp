/*
 * Gives each constructed picture its own id from a process-wide counter, and passes a leftover
 * texture handle to the release hook on destruction.
 */
#include "platform/picture.h"

#include <utility>

namespace quillora {
namespace {
uint64_t NextPictureId() {
  static uint64_t next = 1;
  return next++;
}
Picture::ReleaseHook g_releaseHook = nullptr;
}  // namespace

Picture::Picture() : _id(NextPictureId()) {}

Picture::Picture(int w, int h, std::vector<uint8_t> pixels)
    : width(w), height(h), rgba(std::move(pixels)), _id(NextPictureId()) {}

// The slot stays empty: with a shared handle, both destructors would release the same texture.
Picture::Picture(const Picture& other)
    : width(other.width),
      height(other.height),
      rgba(other.rgba),
      pivotX(other.pivotX),
      pivotY(other.pivotY),
      _id(NextPictureId()) {}

Picture::~Picture() {
  if (_slot.handle != 0 && g_releaseHook) g_releaseHook(_slot.handle);
}

void Picture::SetReleaseHook(ReleaseHook hook) {
  g_releaseHook = hook;
}

}  // namespace quillora
