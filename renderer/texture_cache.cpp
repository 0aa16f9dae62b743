/*
 * Turns pictures into GL textures on demand, keeping the GL name and uploaded version in each
 * picture's own slot, so no lookup table is needed. A release hook, installed while the cache
 * lives, deletes a texture by its handle. Construction, upload and destruction all issue GL calls
 * and need a current context.
 */
#include "renderer/texture_cache.h"

namespace quillora::renderer {
namespace {

// At file scope because the release hook is a plain function that receives only a handle.
bool gAlive = false;

void ReleaseTexture(uint64_t handle) {
  // Pictures can outlive the renderer (a cached pack icon); after it, there is nothing to free.
  if (!gAlive || handle == 0) return;
  GLuint texture = GLuint(handle);
  glDeleteTextures(1, &texture);
}

}  // namespace

TextureCache::TextureCache() {
  gAlive = true;
  Picture::SetReleaseHook(&ReleaseTexture);
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &_white);
  glBindTexture(GL_TEXTURE_2D, _white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

TextureCache::~TextureCache() {
  gAlive = false;
  Picture::SetReleaseHook(nullptr);
  glDeleteTextures(1, &_white);
}

GLuint TextureCache::Texture(const Picture& picture) {
  // With too few bytes glTexImage2D would read past the buffer: a 2 x 2 picture needs 16.
  if (picture.Empty() || picture.rgba.size() < size_t(picture.width) * picture.height * 4)
    return _white;
  Picture::RendererSlot& slot = picture.Slot();
  if (!picture.NeedsUpload()) return GLuint(slot.handle);
  GLuint texture = GLuint(slot.handle);
  // A changed picture keeps its texture name and gets new storage, so names already handed out
  // stay valid.
  if (!texture) glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Rows come from the top; the renderer's texture coordinates take that into account.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, picture.rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  slot.handle = texture;
  slot.uploadedVersion = picture.Version();
  ++_uploads;
  return texture;
}

}  // namespace quillora::renderer
