#pragma once
// The glyph atlas: glyphs rasterised by FreeType at the pixel size they are shown at, packed
// in rows into one single-channel texture, each in a clear border of its own. Sizes are kept on a
// fine ladder (every pixel up to 32 px, then steps of about 4 %), so text stays crisp at every size
// a tween passes through while the atlas is not refilled each frame. A glyph is rasterised and
// uploaded once; a full atlas starts over at the next frame. Colour glyphs (emoji, whose font
// holds pictures at one size) go to a second, RGBA texture, made when the first one is drawn:
// each picture is scaled down to the size it is shown at, so the GPU never minifies it.

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "renderer/gl.h"
#include "renderer/gl_state.h"

namespace quillora::engine {
class FontFace;
}

namespace quillora::renderer {

// Where a glyph's quad samples the atlas and where it stands. The quad is the glyph's bitmap
// and a margin of its clear border (GlyphAtlas::kQuadMargin) on every side.
struct GlyphSlot {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  int width = 0, height = 0;  // the quad's size in pixels; 0 for a blank glyph (a space)
  int left = 0, top = 0;      // its offset from the pen position, pixels (top is up)
  int pixelSize = 0;          // the size it was rasterised at
  bool color = false;         // an RGBA picture in ColorTexture(), drawn as it is (not tinted)
};

class GlyphAtlas {
 public:
  // Clear texels around every glyph's bitmap in the atlas, and how many of them its quad
  // takes in: under linear filtering, at any scale or turn, no quad reads a neighbour's texels.
  static constexpr int kPadding = 2;
  static constexpr int kQuadMargin = 1;

  // Binds through `gl` when given (the renderer's state record).
  explicit GlyphAtlas(int size = 1024, GlState* gl = nullptr);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // The size on the ladder a glyph shown at `pixels` is rasterised at.
  static int LadderSize(float pixels);
  // The glyph at (about) `pixels`, rasterised on first use; null when the atlas is full.
  const GlyphSlot* Find(const engine::FontFace& face, uint32_t glyph, float shownPixels);
  GLuint Texture() const { return _mono.texture; }
  // The colour glyphs' texture; 0 until a colour glyph is first found.
  GLuint ColorTexture() const { return _color.texture; }
  // The texture a slot samples.
  GLuint TextureOf(const GlyphSlot& slot) const { return slot.color ? ColorTexture() : Texture(); }
  // Called between frames: a full atlas is emptied so the next frame refills it.
  void EndFrame();
  // The GL context is gone: the textures are forgotten without a GL call.
  void Abandon() { _mono.texture = _color.texture = 0; }
  size_t GlyphCount() const { return _slots.size(); }
  int Rasterised() const { return _rasterised; }

 private:
  // One texture, filled in rows.
  struct Page {
    GLuint texture = 0;
    int penX = 0, penY = 0, rowHeight = 0;
    bool full = false;
  };
  // Places a cell of `width` x `height` texels in `page`; false when the page is full.
  bool Allocate(Page& page, int width, int height, int* x, int* y);
  // Rasterises a colour glyph from the font's fixed-size pictures into `slot`.
  bool FindColor(const engine::FontFace& face, uint32_t glyph, int px, GlyphSlot& slot);
  void Clear();
  GlState* _gl;
  int _size;
  Page _mono, _color;
  int _rasterised = 0;
  // Keyed by the face's id (never reused, unlike the address of a face that was freed), the
  // glyph and the ladder size.
  struct Key {
    uint64_t face;
    uint32_t glyph;
    int pixels;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      uint64_t h = k.face * 0x9E3779B97F4A7C15ULL;
      h ^= (uint64_t(k.glyph) << 16) ^ uint64_t(uint32_t(k.pixels));
      return size_t(h * 0xBF58476D1CE4E5B9ULL ^ (h >> 31));
    }
  };
  std::unordered_map<Key, GlyphSlot, KeyHash> _slots;
};

}  // namespace quillora::renderer
