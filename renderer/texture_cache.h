#pragma once
// Textures of the app's pictures, owned by one renderer: each picture is uploaded once (again
// only when its pixels change) and its texture is freed by Sweep() once the picture is gone.
// Every texture has a place in the cache's table whose generation goes up when the place is
// emptied; the picture's slot names the cache, the place and its generation, so a slot from
// another renderer, from one that is gone or from before the context was lost is never used.
// One 1 x 1 white texture stands in for plain colour.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/picture.h"
#include "renderer/gl.h"
#include "renderer/gl_state.h"

namespace quillora::renderer {

class TextureCache {
 public:
  // Binds through `gl`, the renderer's state record.
  explicit TextureCache(GlState& gl);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  GLuint White() const { return _white; }
  // The picture's texture, uploaded when needed (white for an empty picture).
  GLuint Texture(const PictureRef& picture);
  // Frees the textures of pictures nobody holds any more.
  void Sweep();
  // The GL context is gone, and its textures with it: every name is forgotten without a GL call
  // (the destructor then frees nothing).
  void Abandon();
  int Uploads() const { return _uploads; }
  // Textures held for pictures.
  size_t Count() const { return _byId.size(); }

 private:
  struct Entry {
    std::weak_ptr<const Picture> picture;
    uint64_t pictureId = 0;
    GLuint texture = 0;
    uint32_t version = 0;  // the picture's version uploaded
    uint32_t generation = 1;
  };
  uint32_t Place(const PictureRef& picture);
  void Free(Entry& entry, uint32_t index);
  GlState& _gl;
  const uint64_t _owner;
  GLuint _white = 0;
  std::vector<Entry> _entries;
  std::vector<uint32_t> _free;
  std::unordered_map<uint64_t, uint32_t>
      _byId;  // picture id -> place (a picture two renderers draw)
  int _uploads = 0;
};

}  // namespace quillora::renderer
