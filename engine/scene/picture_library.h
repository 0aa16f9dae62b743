#pragma once
// The built-in pictures by name: pictures registered by code (the renderer's white square, the
// icons a screen paints), and the pictures shipped in the built-in resources (data/icons),
// decoded on first use and kept. One library lives in the process context.

#include <map>
#include <string>
#include <string_view>

#include "platform/picture.h"

namespace quillora {
class Context;
}

namespace quillora::engine {

class PictureLibrary {
 public:
  explicit PictureLibrary(Context& context) : _context(&context) {}
  PictureLibrary() = default;

  static PictureLibrary& Current();

  // Registers (or replaces) a picture under `name`.
  void Register(std::string name, PictureRef picture);
  // The picture called `name`: registered, or read from the built-in resources; null (and one
  // log line per name) when there is none.
  PictureRef Find(std::string_view name);

 private:
  Context* _context = nullptr;
  std::map<std::string, PictureRef, std::less<>> _pictures;  // null: looked for, not found
};

}  // namespace quillora::engine
