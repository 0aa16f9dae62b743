#pragma once
// Textures of the app's pictures: each picture is uploaded once (again only when its pixels
// change) into the texture slot the picture carries, and its texture is freed when the
// picture goes. One 1 x 1 white texture stands in for plain colour.

#include "platform/picture.h"
#include "renderer/gl.h"

namespace quillora::renderer {

class TextureCache {
 public:
  TextureCache();
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  GLuint White() const { return _white; }
  // The picture's texture, uploaded when needed (white for an empty picture).
  GLuint Texture(const Picture& picture);
  int Uploads() const { return _uploads; }

 private:
  GLuint _white = 0;
  int _uploads = 0;
};

}  // namespace quillora::renderer
