/*
 * Turns pictures into GL textures on demand. A lookup tries the slot kept on the picture, then the
 * id map, then takes an emptied or new place in the table; pixels are uploaded only if the
 * recorded version differs. Emptying a place raises its generation, which makes older slots stale.
 */
#include "renderer/texture_cache.h"

#include <atomic>

namespace quillora::renderer {
namespace {

// Ids of caches, never reused: a picture's slot names the cache that wrote it.
uint64_t NextOwner() {
  static std::atomic<uint64_t> next{1};
  return next++;
}

}  // namespace

TextureCache::TextureCache(GlState& gl) : _gl(gl), _owner(NextOwner()) {
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &_white);
  _gl.BindTexture(_white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // There is one level only, and GL's default minifying filter wants mipmaps, which would leave
  // the texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

TextureCache::~TextureCache() {
  for (uint32_t i = 0; i < _entries.size(); ++i)
    if (_entries[i].texture) Free(_entries[i], i);
  if (_white) glDeleteTextures(1, &_white);
}

void TextureCache::Abandon() {
  // The places stay, each a generation on, so no slot written before matches again.
  _free.clear();
  // Places already empty are listed again too, so the free list is cleared first; otherwise an
  // index could be handed to two pictures.
  for (uint32_t i = 0; i < _entries.size(); ++i) {
    _entries[i] = {{}, 0, 0, 0, _entries[i].generation + 1};
    _free.push_back(i);
  }
  _byId.clear();
  _white = 0;
}

void TextureCache::Free(Entry& entry, uint32_t index) {
  glDeleteTextures(1, &entry.texture);
  // Erased by the stored id, since the picture itself may have expired.
  _byId.erase(entry.pictureId);
  entry = {{}, 0, 0, 0, entry.generation + 1};
  _free.push_back(index);
}

void TextureCache::Sweep() {
  for (uint32_t i = 0; i < _entries.size(); ++i)
    if (_entries[i].texture && _entries[i].picture.expired()) Free(_entries[i], i);
}

uint32_t TextureCache::Place(const PictureRef& picture) {
  Picture::RendererSlot& slot = picture->Slot();
  // If place 3 is freed at generation 1 it moves to 2, so a slot holding 3 and 1 fails here even
  // after another picture moves in.
  if (slot.owner == _owner && slot.index < _entries.size() &&
      _entries[slot.index].generation == slot.generation && _entries[slot.index].texture)
    return slot.index;
  uint32_t index = 0;
  // Another cache drawing the same picture overwrites the slot; the map then finds the place
  // without making a second texture.
  if (auto known = _byId.find(picture->Id()); known != _byId.end()) {
    index = known->second;
  } else {
    if (!_free.empty()) {
      index = _free.back();
      _free.pop_back();
    } else {
      index = uint32_t(_entries.size());
      _entries.emplace_back();
    }
    // Taken only after the table has grown, since growing can move the entries.
    Entry& entry = _entries[index];
    entry.picture = picture;
    entry.pictureId = picture->Id();
    glGenTextures(1, &entry.texture);
    _byId.emplace(picture->Id(), index);
  }
  slot = {_owner, index, _entries[index].generation};
  return index;
}

GLuint TextureCache::Texture(const PictureRef& picture) {
  // A 2 x 2 picture needs 16 bytes; with fewer, the upload would read past the pixels.
  if (!picture || picture->Empty() ||
      picture->rgba.size() < size_t(picture->width) * picture->height * 4)
    return _white;
  Entry& entry = _entries[Place(picture)];
  if (entry.version == picture->Version()) return entry.texture;
  _gl.BindTexture(entry.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Rows come from the top; the renderer's texture coordinates take that into account.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture->width, picture->height, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, picture->rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  entry.version = picture->Version();
  ++_uploads;
  return entry.texture;
}

}  // namespace quillora::renderer
