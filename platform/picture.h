#pragma once
// The app's one picture type: RGBA pixels (8 bits per channel, rows from the top), a size and a
// pivot, shared as PictureRef and never copied. Downloaded pictures, cached pack icons and
// built-in pictures are all decoded into it (platform/http/image_decoder.h), records hold it
// (a pack's icon), and the scene draws it (engine::Image, engine::Material).
//
// A renderer notes in the picture's slot where it keeps the picture's texture: which renderer
// (an id never reused), the place in its table and that place's generation. The slot is only a
// hint: the renderer checks all three against its own table, so a slot left by a renderer that
// is gone, or by one whose GL context was lost, is never taken for a texture. The renderer owns
// its textures and frees a picture's once the picture is gone. A picture whose pixels change
// calls Changed(), and the renderer uploads again when the versions differ.

#include <cstdint>
#include <memory>
#include <vector>

namespace quillora {

class Picture {
 public:
  Picture();
  Picture(int width, int height, std::vector<uint8_t> rgba);
  ~Picture();
  Picture(const Picture& other);  // a copy is a new picture, with no texture yet
  Picture& operator=(const Picture&) = delete;

  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width x height x 4 bytes
  // The point the picture is placed by, as a fraction of its size (0,0 = bottom-left, the
  // default, as pack icons are placed).
  float pivotX = 0;
  float pivotY = 0;

  bool Empty() const { return width <= 0 || height <= 0; }
  // Unique for the process run and never reused, so a texture cache keyed by it cannot go stale.
  uint64_t Id() const { return _id; }
  // Goes up whenever the pixels change; the renderer compares it with what it uploaded.
  uint32_t Version() const { return _version; }
  void Changed() { ++_version; }

  // The renderer's slot (see above); `owner` 0: no renderer has the picture.
  struct RendererSlot {
    uint64_t owner = 0;
    uint32_t index = 0;
    uint32_t generation = 0;
  };
  RendererSlot& Slot() const { return _slot; }

 private:
  uint64_t _id;
  uint32_t _version = 1;
  mutable RendererSlot _slot;
};

using PictureRef = std::shared_ptr<const Picture>;

}  // namespace quillora
