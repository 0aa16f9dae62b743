/*
 * Serves pictures by name from a map that Find fills on demand, decoding built-in bytes when a
 * name is not there yet.
 */
#include "engine/scene/picture_library.h"

#include "platform/context.h"
#include "platform/http/image_decoder.h"

namespace quillora::engine {

PictureLibrary& PictureLibrary::Current() {
  return Context::Current().State<PictureLibrary>();
}

void PictureLibrary::Register(std::string name, PictureRef picture) {
  _pictures[std::move(name)] = std::move(picture);
}

PictureRef PictureLibrary::Find(std::string_view name) {
  if (auto it = _pictures.find(name); it != _pictures.end()) return it->second;
  PictureRef found;
  if (_context) {
    std::string error = "no such built-in picture";
    if (auto bytes = _context->Resources().Icon(name)) found = DecodeImage(*bytes, &error);
    if (!found)
      _context->Logger().Write("Picture " + std::string(name) + " not available: " + error);
  }
  // A failure is stored as null, so the name is not looked up or logged again; a later Register
  // still replaces it.
  _pictures.emplace(std::string(name), found);
  return found;
}

}  // namespace quillora::engine
