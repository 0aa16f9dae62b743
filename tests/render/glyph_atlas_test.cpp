// The glyph atlas when it fills up and starts over: the glyphs of after must not show traces of
// the glyphs of before (the texture is read back from the GPU).

#include <cmath>
#include <string_view>
#include <vector>

#include "engine/text/font_face.h"
#include "engine/text/font_library.h"
#include "renderer/gl.h"
#include "renderer/glyph_atlas.h"
#include "tests/render/window_fixture.h"
#include "ui/fonts.h"

namespace quillora::testing {
namespace {

class GlyphAtlasTest : public WindowTest {
 protected:
  // The atlas texture's red channel, rows from its first texel row.
  static std::vector<uint8_t> ReadBack(GLuint texture, int size) {
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<uint8_t> rgba(size_t(size) * size * 4);
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    std::vector<uint8_t> red(size_t(size) * size);
    for (size_t i = 0; i < red.size(); ++i) red[i] = rgba[i * 4];
    return red;
  }
};

TEST_F(GlyphAtlasTest, AnAtlasThatStartsOverLeavesNothingOfTheOldGlyphsAroundTheNewOnes) {
  constexpr int kSize = 128;
  renderer::GlyphAtlas atlas(kSize);
  const engine::FontFace& face = engine::FontLibrary::Current().Face(ui::fonts::kTitle, true);
  // Big, inky glyphs until the atlas is full, then it starts over.
  const std::u32string_view big = U"WMБЖЩΩ";
  for (int i = 0; atlas.Find(face, face.GlyphIndex(big[size_t(i) % big.size()]), 60); ++i)
    ASSERT_LT(i, 100) << "the atlas never filled";
  atlas.EndFrame();
  // Small glyphs where the big ones were.
  std::vector<const renderer::GlyphSlot*> slots;
  for (char32_t c : std::u32string_view(U"ilj.,:;'!"))
    if (const renderer::GlyphSlot* slot = atlas.Find(face, face.GlyphIndex(c), 14);
        slot && slot->width > 0)
      slots.push_back(slot);
  ASSERT_GE(slots.size(), 5u);
  const std::vector<uint8_t> texels = ReadBack(atlas.Texture(), kSize);
  ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  // The one-texel ring round each slot, which the linear filter reads into, is blank.
  for (const renderer::GlyphSlot* slot : slots) {
    const int x0 = int(slot->u0 * kSize + 0.5f), y0 = int(slot->v0 * kSize + 0.5f);
    int inked = 0;
    for (int y = y0 - 1; y <= y0 + slot->height; ++y)
      for (int x = x0 - 1; x <= x0 + slot->width; ++x) {
        const bool ring =
            y == y0 - 1 || y == y0 + slot->height || x == x0 - 1 || x == x0 + slot->width;
        if (ring && texels[size_t(y) * kSize + size_t(x)] > 0) ++inked;
      }
    EXPECT_EQ(inked, 0) << "slot at " << x0 << ", " << y0;
  }
}

// Card text at several sizes where big letters were: around every quad, the ring of texels a
// filter at its edge reads too is clear, and the letters themselves are there.
TEST_F(GlyphAtlasTest, TheTexelsAroundEveryQuadAreClearAfterTheAtlasStartsOver) {
  constexpr int kAtlasSize = 256;
  ui::fonts::Register();
  const engine::FontFace& face = engine::FontLibrary::Current().Face(ui::fonts::kTitle, true);
  ASSERT_NE(face.FreeTypeFace(), nullptr) << "no title font";
  const std::u32string letters = U"ЖЩЮЯШЫФДБжщюяшыфдбйёъэ";
  renderer::GlyphAtlas atlas(kAtlasSize);
  // Big letters until the atlas is full; the next frame starts over on top of them.
  bool full = false;
  for (float size = 60; !full && size < 200; size += 20)
    for (char32_t c : letters)
      if (!atlas.Find(face, face.GlyphIndex(c), size)) {
        full = true;
        break;
      }
  ASSERT_TRUE(full);
  atlas.EndFrame();
  ASSERT_EQ(atlas.GlyphCount(), 0u);

  // Card text at a few sizes, packed where the big letters were.
  std::vector<renderer::GlyphSlot> slots;
  for (float size : {18.0f, 27.0f, 41.0f})
    for (char32_t c : letters)
      if (const renderer::GlyphSlot* slot = atlas.Find(face, face.GlyphIndex(c), size);
          slot && slot->width > 0)
        slots.push_back(*slot);
  ASSERT_GT(slots.size(), 40u);
  const std::vector<uint8_t> texels = ReadBack(atlas.Texture(), kAtlasSize);
  auto at = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= kAtlasSize || y >= kAtlasSize) return uint8_t(0);
    return texels[size_t(y) * kAtlasSize + x];
  };
  int inked = 0;
  for (const renderer::GlyphSlot& s : slots) {
    const int x0 = int(std::lround(s.u0 * kAtlasSize)), y0 = int(std::lround(s.v0 * kAtlasSize));
    const int x1 = int(std::lround(s.u1 * kAtlasSize)), y1 = int(std::lround(s.v1 * kAtlasSize));
    ASSERT_EQ(x1 - x0, s.width);
    ASSERT_EQ(y1 - y0, s.height);
    // The ring of texels just outside the quad: what a filter at the quad's edge reads too.
    int stray = 0;
    for (int x = x0 - 1; x <= x1; ++x) stray += (at(x, y0 - 1) != 0) + (at(x, y1) != 0);
    for (int y = y0; y < y1; ++y) stray += (at(x0 - 1, y) != 0) + (at(x1, y) != 0);
    EXPECT_EQ(stray, 0) << "texels of other letters beside a glyph at " << x0 << "," << y0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) inked += at(x, y) != 0;
  }
  // The letters themselves are there.
  EXPECT_GT(inked, 2000);
}

}  // namespace
}  // namespace quillora::testing
