#pragma once
// The fonts the app ships (in the build's assets/fonts folder) by family name and weight, and
// the shaping cache that makes layout cheap: a piece of text is shaped once per face in em, and
// every font size reuses it. One library lives in the process context.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/text/font_face.h"

namespace quillora {
class Context;
}

namespace quillora::engine {

class FontLibrary {
 public:
  static constexpr const char* kDefaultFamily = "NotoSans";

  FontLibrary();
  explicit FontLibrary(Context& context);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // The library of the current context.
  static FontLibrary& Current();

  // Where font files are looked up; faces already opened stay.
  void SetFolder(std::string folder) { _folder = std::move(folder); }
  const std::string& Folder() const { return _folder; }
  // Maps a family name (as layouts and <font> tags name it) to its two files in the folder.
  void RegisterFamily(std::string family, std::string regularFile, std::string boldFile);

  // The face for a family ("" is the default family) and weight. An unknown family, or a file
  // that does not open, falls back to the default family (one log line per name); when even
  // that is missing, a stand-in face keeps layout going.
  const FontFace& Face(std::string_view family, bool bold);

  // The shaped glyphs of `piece` in `face`, cached.
  const std::vector<ShapedGlyph>& Shape(const FontFace& face, std::u32string_view piece);
  size_t CachedShapes() const { return _shapeCount; }

 private:
  struct Family {
    std::string regularFile, boldFile;
    std::unique_ptr<FontFace> regular, bold;
    bool regularTried = false, boldTried = false;
  };
  const FontFace* Open(Family& family, bool bold, const std::string& name);
  void Warn(const std::string& line);

  Context* _context = nullptr;
  struct FreeType;
  std::unique_ptr<FreeType> _freetype;
  std::string _folder;
  std::unordered_map<std::string, Family> _families;
  std::unique_ptr<FontFace> _standIn;
  std::unordered_map<const FontFace*, std::unordered_map<std::u32string, std::vector<ShapedGlyph>>>
      _shapes;
  size_t _shapeCount = 0;
  std::vector<std::string> _warned;
  std::vector<ShapedGlyph> _scratch;
};

}  // namespace quillora::engine
