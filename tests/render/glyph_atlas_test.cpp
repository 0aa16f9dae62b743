// The glyph atlas when it fills up and starts over: the glyphs of after must not show traces of
// the glyphs of before (the texture is read back from the GPU).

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

}  // namespace
}  // namespace quillora::testing
