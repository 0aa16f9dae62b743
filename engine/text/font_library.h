#pragma once
// The fonts the app ships (in the build's assets/fonts folder) by family name and weight, and
// the shaping cache that makes layout cheap: a piece of text is shaped once per face in em, and
// every font size reuses it. One library lives in the process context.
//
// Lifetimes: faces are shared. The library holds the faces of its families; every layout holds
// the faces its glyphs use (TextLayout::faces). Registering a family with other files, or changing
// the folder, lets the library's old faces go, but a layout that still refers to one keeps it
// alive. Shapes are cached by face id, which is never reused, and Generation() tells cached
// layouts (engine::Text) to lay out again with the new faces.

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
  // Colour emoji (a subset of the system's colour emoji font, made by the build), for
  // characters that neither a label's family nor the default family draws.
  static constexpr const char* kEmojiFamily = "Emoji";
  // The right-to-left scripts of typed names, for characters the default family lacks.
  static constexpr const char* kArabicFamily = "NotoSansArabic";
  static constexpr const char* kHebrewFamily = "NotoSansHebrew";

  FontLibrary();
  explicit FontLibrary(Context& context);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // The library of the current context.
  static FontLibrary& Current();

  // Where font files are looked up; every family opens its files again from there.
  void SetFolder(std::string folder);
  const std::string& Folder() const { return _folder; }
  // Maps a family name (as layouts and <font> tags name it) to its two files in the folder.
  // Naming the files it already has keeps the family as it is.
  void RegisterFamily(std::string family, std::string regularFile, std::string boldFile);

  // The face for a family ("" is the default family) and weight. An unknown family, or a file
  // that does not open, falls back to the default family (one log line per name); when even
  // that is missing, a stand-in face keeps layout going.
  const FontFace& Face(std::string_view family, bool bold) { return *FaceRef(family, bold); }
  // The same face, shared: it stays valid for as long as the reference is held.
  const FontRef& FaceRef(std::string_view family, bool bold);

  // The face that draws `c` in a label of `primary`: `primary` when it has the character, else
  // the default family, else the Arabic or the Hebrew family, else the emoji family; `primary`
  // again when none has it. `emoji`
  // asks for the colour picture first (the character is followed by the emoji variation
  // selector U+FE0F, or is one of the emoji modifiers that belong to the picture before them).
  const FontRef& FaceFor(const FontRef& primary, char32_t c, bool bold, bool emoji = false);

  // Files of the folder that are on their way (the web edition fetches the fonts its first
  // screens do not need after its first frame): until it arrives, a family of such a file is
  // drawn by the fallbacks, as a missing one is, but without a warning.
  void ExpectFile(std::string file);
  // The expected file is in the folder now (or failed to come, and is missing as any file
  // can be): its families open it, and layouts made before lay out again.
  void FileArrived(const std::string& file);
  bool Expecting(const std::string& file) const;
  // The files of the registered families that are not in the folder, each once.
  std::vector<std::string> MissingFiles() const;

  // Goes up whenever a family or the folder changes: layouts made before are out of date.
  uint64_t Generation() const { return _generation; }

  // The shaped glyphs of `piece` in `face`, cached.
  const std::vector<ShapedGlyph>& Shape(const FontFace& face, std::u32string_view piece);
  size_t CachedShapes() const { return _shapeCount; }

 private:
  struct Family {
    std::string regularFile, boldFile;
    FontRef regular, bold;
    bool regularTried = false, boldTried = false;
  };
  const FontRef* Open(Family& family, bool bold, const std::string& name);
  // Lets the family's faces go (layouts that hold them keep them) with their cached shapes.
  void Forget(Family& family);
  void Warn(const std::string& line);

  Context* _context = nullptr;
  struct FreeType;
  std::shared_ptr<FreeType> _freetype;  // shared with every face it opened
  std::string _folder;
  std::unordered_map<std::string, Family> _families;
  FontRef _standIn;
  // By face id.
  std::unordered_map<uint64_t, std::unordered_map<std::u32string, std::vector<ShapedGlyph>>>
      _shapes;
  uint64_t _generation = 1;
  size_t _shapeCount = 0;
  std::vector<std::string> _warned;
  std::vector<std::string> _expected;
  std::vector<ShapedGlyph> _scratch;
};

}  // namespace quillora::engine
