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

// The weights by which `to` texels take in `from` texels along one axis when a picture is
// scaled down: each target texel averages the source span it covers, partial texels in part.
struct Tap {
  int source;
  float weight;
};
std::vector<std::vector<Tap>> BoxWeights(int from, int to) {
  std::vector<std::vector<Tap>> taps(static_cast<size_t>(to));
  const float span = float(from) / float(to);
  for (int t = 0; t < to; ++t) {
    const float a = float(t) * span, b = a + span;
    for (int s = int(std::floor(a)); s < std::min(from, int(std::ceil(b))); ++s) {
      const float w = std::min(b, float(s + 1)) - std::max(a, float(s));
      if (w > 0) taps[size_t(t)].push_back({s, w / span});
    }
  }
  return taps;
}

// A premultiplied BGRA bitmap scaled to `width` x `height` as straight-alpha RGBA (what the
// UI's blending takes), in a clear border of `padding` texels.
std::vector<uint8_t> ScaledRgba(const FT_Bitmap& bitmap, int width, int height, int padding) {
  const int sw = int(bitmap.width), sh = int(bitmap.rows);
  const auto across = BoxWeights(sw, width), down = BoxWeights(sh, height);
  std::vector<float> rows(size_t(width) * size_t(sh) * 4, 0);
  for (int y = 0; y < sh; ++y) {
    const uint8_t* line = bitmap.buffer + ptrdiff_t(y) * bitmap.pitch;
    for (int x = 0; x < width; ++x) {
      float* out = &rows[(size_t(y) * size_t(width) + size_t(x)) * 4];
      for (const Tap& tap : across[size_t(x)])
        for (int c = 0; c < 4; ++c) out[c] += tap.weight * float(line[tap.source * 4 + c]);
    }
  }
  const int cellWidth = width + 2 * padding;
  std::vector<uint8_t> cell(size_t(cellWidth) * size_t(height + 2 * padding) * 4, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      float bgra[4] = {0, 0, 0, 0};
      for (const Tap& tap : down[size_t(y)])
        for (int c = 0; c < 4; ++c)
          bgra[c] += tap.weight * rows[(size_t(tap.source) * size_t(width) + size_t(x)) * 4 + c];
      uint8_t* out = &cell[(size_t(y + padding) * size_t(cellWidth) + size_t(x + padding)) * 4];
      const float alpha = bgra[3];
      const float unmultiply = alpha > 0 ? 255.0f / alpha : 0;
      out[0] = uint8_t(std::clamp(bgra[2] * unmultiply + 0.5f, 0.0f, 255.0f));
      out[1] = uint8_t(std::clamp(bgra[1] * unmultiply + 0.5f, 0.0f, 255.0f));
      out[2] = uint8_t(std::clamp(bgra[0] * unmultiply + 0.5f, 0.0f, 255.0f));
      out[3] = uint8_t(std::clamp(alpha + 0.5f, 0.0f, 255.0f));
    }
  return cell;
}

void BindTexture(GlState* gl, GLuint texture) {
  if (gl)
    gl->BindTexture(texture);
  else
    glBindTexture(GL_TEXTURE_2D, texture);
}

GLuint MakeTexture(int size, GLenum internalFormat, GLenum format, GlState* gl) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  BindTexture(gl, texture);
  // No pixels to start with: every glyph uploads its whole cell, clear border included, and no
  // quad samples outside its cell, so whatever the rest of the store holds never shows (and the
  // first frame does not wait for a megabyte of zeros).
  glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), size, size, 0, format, GL_UNSIGNED_BYTE,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}
}  // namespace

GlyphAtlas::GlyphAtlas(int size, GlState* gl) : _gl(gl), _size(size) {
  _mono.texture = MakeTexture(size, GL_R8, GL_RED, _gl);
}

GlyphAtlas::~GlyphAtlas() {
  for (Page* page : {&_mono, &_color})
    if (page->texture) glDeleteTextures(1, &page->texture);
}

int GlyphAtlas::LadderSize(float pixels) {
  if (pixels <= 32) return std::max(4, int(std::lround(pixels)));
  // Steps of 1/24 of an octave above 32 px (about 3 %).
  float step = std::round(std::log2(pixels / 32.0f) * 24.0f);
  return std::min(kMaxPixels, int(std::lround(32.0f * std::exp2(step / 24.0f))));
}

void GlyphAtlas::Clear() {
  _slots.clear();
  for (Page* page : {&_mono, &_color}) {
    page->penX = page->penY = page->rowHeight = 0;
    page->full = false;
  }
}

void GlyphAtlas::EndFrame() {
  if (_mono.full || _color.full) Clear();
}

bool GlyphAtlas::Allocate(Page& page, int width, int height, int* x, int* y) {
  if (page.full) return false;
  if (page.penX + width > _size) {
    page.penX = 0;
    page.penY += page.rowHeight;
    page.rowHeight = 0;
  }
  if (page.penY + height > _size || width > _size) {
    page.full = true;
    return false;
  }
  *x = page.penX;
  *y = page.penY;
  page.penX += width;
  page.rowHeight = std::max(page.rowHeight, height);
  return true;
}

namespace {
// The quad takes in kQuadMargin texels of the border on every side, so the filter fades the
// glyph's edge out inside the quad; a sample anywhere in the quad reads at most half a texel
// beyond it, which is still the glyph's own clear border.
void PlaceInCell(GlyphSlot& slot, int cellX, int cellY, int size) {
  const int pad = GlyphAtlas::kPadding, margin = GlyphAtlas::kQuadMargin;
  const int x0 = cellX + pad - margin, y0 = cellY + pad - margin;
  const int x1 = cellX + pad + slot.width + margin, y1 = cellY + pad + slot.height + margin;
  const float inv = 1.0f / float(size);
  slot.u0 = float(x0) * inv;
  slot.v0 = float(y0) * inv;
  slot.u1 = float(x1) * inv;
  slot.v1 = float(y1) * inv;
  slot.left -= margin;
  slot.top += margin;
  slot.width += 2 * margin;
  slot.height += 2 * margin;
}
}  // namespace

bool GlyphAtlas::FindColor(const engine::FontFace& face, uint32_t glyph, int px, GlyphSlot& slot) {
  FT_Face ft = face.FreeTypeFace();
  if (ft->num_fixed_sizes <= 0) return false;
  // The smallest picture at least as big as the glyph is shown, else the biggest there is.
  int best = 0;
  for (int i = 0; i < ft->num_fixed_sizes; ++i) {
    const int have = ft->available_sizes[i].height, chosen = ft->available_sizes[best].height;
    if ((have >= px && (chosen < px || have < chosen)) || (chosen < px && have > chosen)) best = i;
  }
  if (FT_Select_Size(ft, best) != 0 || FT_Load_Glyph(ft, glyph, FT_LOAD_COLOR) != 0) return false;
  const FT_Bitmap& bitmap = ft->glyph->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA) return false;
  ++_rasterised;
  slot.color = true;
  const int strike = std::max(1, int(ft->size->metrics.y_ppem));
  const float scale = std::min(1.0f, float(px) / float(strike));
  slot.pixelSize = scale < 1 ? px : strike;
  if (bitmap.width == 0 || bitmap.rows == 0) return true;
  slot.width = std::max(1, int(std::lround(float(bitmap.width) * scale)));
  slot.height = std::max(1, int(std::lround(float(bitmap.rows) * scale)));
  slot.left = int(std::lround(float(ft->glyph->bitmap_left) * scale));
  slot.top = int(std::lround(float(ft->glyph->bitmap_top) * scale));
  const int cellWidth = slot.width + 2 * kPadding, cellHeight = slot.height + 2 * kPadding;
  int x = 0, y = 0;
  if (!_color.texture) _color.texture = MakeTexture(_size, GL_RGBA8, GL_RGBA, _gl);
  if (!Allocate(_color, cellWidth, cellHeight, &x, &y)) return false;
  const std::vector<uint8_t> cell = ScaledRgba(bitmap, slot.width, slot.height, kPadding);
  BindTexture(_gl, _color.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, cellWidth, cellHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                  cell.data());
  PlaceInCell(slot, x, y, _size);
  return true;
}

const GlyphSlot* GlyphAtlas::Find(const engine::FontFace& face, uint32_t glyph, float shownPixels) {
  FT_Face ft = face.FreeTypeFace();
  if (!ft) return nullptr;
  int px = LadderSize(shownPixels);
  const Key key{face.Id(), glyph, px};
  if (auto it = _slots.find(key); it != _slots.end()) return &it->second;
  if (_mono.full || _color.full) return nullptr;

  GlyphSlot slot;
  slot.pixelSize = px;
  if (FT_HAS_COLOR(ft)) {
    if (FindColor(face, glyph, px, slot)) return &_slots.emplace(key, slot).first->second;
    if (_color.full) return nullptr;
    slot = GlyphSlot{};
    slot.pixelSize = px;
  }
  if (FT_Set_Pixel_Sizes(ft, 0, FT_UInt(px)) != 0 ||
      FT_Load_Glyph(ft, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0 ||
      ft->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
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
    int x = 0, y = 0;
    if (!Allocate(_mono, cellWidth, cellHeight, &x, &y)) return nullptr;
    std::vector<uint8_t> pixels(size_t(cellWidth) * cellHeight, 0);
    for (int row = 0; row < slot.height; ++row)
      std::copy_n(bitmap.buffer + ptrdiff_t(row) * bitmap.pitch, slot.width,
                  pixels.data() + size_t(row + kPadding) * cellWidth + kPadding);
    BindTexture(_gl, _mono.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, cellWidth, cellHeight, GL_RED, GL_UNSIGNED_BYTE,
                    pixels.data());
    PlaceInCell(slot, x, y, _size);
  }
  return &_slots.emplace(key, slot).first->second;
}

}  // namespace quillora::renderer
