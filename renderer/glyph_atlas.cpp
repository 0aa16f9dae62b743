#include "renderer/glyph_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/text/font_face.h"

namespace quillora::renderer {
namespace {
constexpr int kMaxPixels = 320;
}

GlyphAtlas::GlyphAtlas(int size) : _size(size) {
  glGenTextures(1, &_texture);
  glBindTexture(GL_TEXTURE_2D, _texture);
  // No pixels to start with: every glyph uploads its whole cell, clear border included, and no
  // quad samples outside its cell, so whatever the rest of the store holds never shows (and the
  // first frame does not wait for a megabyte of zeros).
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GlyphAtlas::~GlyphAtlas() {
  if (_texture) glDeleteTextures(1, &_texture);
}

int GlyphAtlas::LadderSize(float pixels) {
  if (pixels <= 32) return std::max(4, int(std::lround(pixels)));
  // Steps of 1/24 of an octave above 32 px (about 3 %).
  float step = std::round(std::log2(pixels / 32.0f) * 24.0f);
  return std::min(kMaxPixels, int(std::lround(32.0f * std::exp2(step / 24.0f))));
}

void GlyphAtlas::Clear() {
  _slots.clear();
  _penX = _penY = 0;
  _rowHeight = 0;
  _full = false;
}

void GlyphAtlas::EndFrame() {
  if (_full) Clear();
}

const GlyphSlot* GlyphAtlas::Find(const engine::FontFace& face, uint32_t glyph, float shownPixels) {
  FT_Face ft = face.FreeTypeFace();
  if (!ft) return nullptr;
  int px = LadderSize(shownPixels);
  const Key key{face.Id(), glyph, px};
  if (auto it = _slots.find(key); it != _slots.end()) return &it->second;
  if (_full) return nullptr;

  GlyphSlot slot;
  slot.pixelSize = px;
  if (FT_Set_Pixel_Sizes(ft, 0, FT_UInt(px)) != 0 ||
      FT_Load_Glyph(ft, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
    return &_slots.emplace(key, slot).first->second;
  ++_rasterised;
  const FT_Bitmap& bitmap = ft->glyph->bitmap;
  slot.width = int(bitmap.width);
  slot.height = int(bitmap.rows);
  slot.left = ft->glyph->bitmap_left;
  slot.top = ft->glyph->bitmap_top;
  if (slot.width > 0 && slot.height > 0) {
    // The glyph's cell: its bitmap in a clear border of kPadding texels, uploaded whole, so
    // the border is clear even where an earlier fill of the atlas left letters behind.
    const int cellWidth = slot.width + 2 * kPadding, cellHeight = slot.height + 2 * kPadding;
    if (_penX + cellWidth > _size) {
      _penX = 0;
      _penY += _rowHeight;
      _rowHeight = 0;
    }
    if (_penY + cellHeight > _size || cellWidth > _size) {
      _full = true;
      return nullptr;
    }
    std::vector<uint8_t> pixels(size_t(cellWidth) * cellHeight, 0);
    for (int y = 0; y < slot.height; ++y)
      std::copy_n(bitmap.buffer + ptrdiff_t(y) * bitmap.pitch, slot.width,
                  pixels.data() + size_t(y + kPadding) * cellWidth + kPadding);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, _penX, _penY, cellWidth, cellHeight, GL_RED, GL_UNSIGNED_BYTE,
                    pixels.data());
    // The quad takes in kQuadMargin texels of the border on every side, so the filter fades
    // the letter's edge out inside the quad; a sample anywhere in the quad reads at most half a
    // texel beyond it, which is still the glyph's own clear border.
    const int x0 = _penX + kPadding - kQuadMargin, y0 = _penY + kPadding - kQuadMargin;
    const int x1 = _penX + kPadding + slot.width + kQuadMargin,
              y1 = _penY + kPadding + slot.height + kQuadMargin;
    float inv = 1.0f / float(_size);
    slot.u0 = float(x0) * inv;
    slot.v0 = float(y0) * inv;
    slot.u1 = float(x1) * inv;
    slot.v1 = float(y1) * inv;
    slot.left -= kQuadMargin;
    slot.top += kQuadMargin;
    slot.width += 2 * kQuadMargin;
    slot.height += 2 * kQuadMargin;
    _penX += cellWidth;
    _rowHeight = std::max(_rowHeight, cellHeight);
  }
  return &_slots.emplace(key, slot).first->second;
}

}  // namespace quillora::renderer
