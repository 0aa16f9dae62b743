/*
 * Finds the face that draws a given family, weight or character, and caches the glyphs shaped with
 * it. A family starts as file names only: Open loads a face when it is first asked for, and
 * FaceRef and FaceFor walk a chain of fallbacks. New files, a new folder or an arrived file lead
 * to Forget, which drops faces and raises the generation, so the next request opens the files
 * anew. FaceRef returns a reference into the library itself, so a caller that needs the face
 * beyond such a change must copy the FontRef.
 */
#include "engine/text/font_library.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <filesystem>

#include "platform/assets.h"
#include "platform/context.h"

namespace quillora::engine {
namespace {
// Shaped pieces kept per library before the cache starts over; a challenge text has a few
// dozen pieces, so this holds thousands of texts.
constexpr size_t kMaxCachedShapes = 50000;
}  // namespace

struct FontLibrary::FreeType {
  FT_Library library = nullptr;
  FreeType() { FT_Init_FreeType(&library); }
  ~FreeType() {
    if (library) FT_Done_FreeType(library);
  }
};

FontLibrary::FontLibrary() : _freetype(std::make_shared<FreeType>()), _folder(AssetPath("fonts")) {
  RegisterFamily(kDefaultFamily, "NotoSans-Regular.ttf", "NotoSans-Bold.ttf");
  RegisterFamily(kEmojiFamily, "NotoColorEmoji.ttf", "NotoColorEmoji.ttf");
  // Arabic ships in one weight: its bold would double the largest of these fonts.
  RegisterFamily(kArabicFamily, "NotoSansArabic-Regular.ttf", "NotoSansArabic-Regular.ttf");
  RegisterFamily(kHebrewFamily, "NotoSansHebrew-Regular.ttf", "NotoSansHebrew-Bold.ttf");
}

FontLibrary::FontLibrary(Context& context) : FontLibrary() {
  _context = &context;
}

// Faces still held by layouts keep the FreeType library alive themselves.
FontLibrary::~FontLibrary() = default;

FontLibrary& FontLibrary::Current() {
  return Context::Current().State<FontLibrary>();
}

void FontLibrary::RegisterFamily(std::string family, std::string regularFile,
                                 std::string boldFile) {
  // An unknown family is added here with empty file names; the test for a non-empty name below
  // keeps such a new entry from passing as unchanged.
  Family& f = _families[std::move(family)];
  // The same files again change nothing: their faces, shapes and the glyphs drawn from them
  // stay.
  if (f.regularFile == regularFile && f.boldFile == boldFile && !f.regularFile.empty()) return;
  Forget(f);
  f.regularFile = std::move(regularFile);
  f.boldFile = std::move(boldFile);
}

void FontLibrary::SetFolder(std::string folder) {
  _folder = std::move(folder);
  for (auto& [name, family] : _families) Forget(family);
}

// Clears the tried flags too, so a file that failed before gets another attempt. The shapes go
// while the face is still held, because its id is their key. Each call raises the generation by
// one: the constructor's four families take it from 1 to 5.
void FontLibrary::Forget(Family& family) {
  for (FontRef* face : {&family.regular, &family.bold}) {
    if (*face) _shapes.erase((*face)->Id());
    face->reset();
  }
  family.regularTried = family.boldTried = false;
  ++_generation;
}

void FontLibrary::Warn(const std::string& line) {
  if (std::find(_warned.begin(), _warned.end(), line) != _warned.end()) return;
  _warned.push_back(line);
  // A missing font is an installation fault the user sees on stderr.
  if (_context) _context->Logger().Warn("[Text] " + line);
}

void FontLibrary::ExpectFile(std::string file) {
  if (!Expecting(file)) _expected.push_back(std::move(file));
}

bool FontLibrary::Expecting(const std::string& file) const {
  return std::find(_expected.begin(), _expected.end(), file) != _expected.end();
}

void FontLibrary::FileArrived(const std::string& file) {
  auto it = std::find(_expected.begin(), _expected.end(), file);
  if (it == _expected.end()) return;
  // While the name is still on the list, Open keeps returning null for it, so it has to go before
  // a face can load.
  _expected.erase(it);
  for (auto& [name, family] : _families)
    if (family.regularFile == file || family.boldFile == file) Forget(family);
}

std::vector<std::string> FontLibrary::MissingFiles() const {
  std::vector<std::string> missing;
  for (const auto& [name, family] : _families)
    for (const std::string* file : {&family.regularFile, &family.boldFile}) {
      if (file->empty() || std::find(missing.begin(), missing.end(), *file) != missing.end())
        continue;
      // With an error_code a failing lookup does not throw; it gives false, and the file counts as
      // missing.
      std::error_code ec;
      if (!std::filesystem::exists(_folder + "/" + *file, ec)) missing.push_back(*file);
    }
  std::sort(missing.begin(), missing.end());
  return missing;
}

// Loads each weight at most once until Forget: the flag is set even when loading fails, so a
// missing file costs one attempt and later calls return null at once.
const FontRef* FontLibrary::Open(Family& family, bool bold, const std::string& name) {
  auto& face = bold ? family.bold : family.regular;
  bool& tried = bold ? family.boldTried : family.regularTried;
  const std::string& file = bold ? family.boldFile : family.regularFile;
  // On its way: nothing yet, and tried again once it is here (FileArrived).
  if (!tried && Expecting(file)) return nullptr;
  if (!tried) {
    tried = true;
    face = FontFace::Load(_freetype->library, _freetype, _folder + "/" + file,
                          name + (bold ? " Bold" : ""));
    if (!face) Warn("Font file not found: " + _folder + "/" + file);
  }
  return face ? &face : nullptr;
}

const FontRef& FontLibrary::FaceRef(std::string_view familyName, bool bold) {
  std::string name = familyName.empty() ? kDefaultFamily : std::string(familyName);
  auto it = _families.find(name);
  if (it == _families.end()) {
    Warn("Font \"" + name + "\" not found, using " + kDefaultFamily);
  } else {
    if (const FontRef* face = Open(it->second, bold, name)) return *face;
    if (bold)
      if (const FontRef* face = Open(it->second, false, name)) return *face;
  }
  Family& fallback = _families[kDefaultFamily];
  if (const FontRef* face = Open(fallback, bold, kDefaultFamily)) return *face;
  if (const FontRef* face = Open(fallback, false, kDefaultFamily)) return *face;
  if (!_standIn) _standIn = FontFace::StandIn("stand-in");
  return _standIn;
}

const FontRef& FontLibrary::FaceFor(const FontRef& primary, char32_t c, bool bold, bool emoji) {
  const FontRef* emojiFace = nullptr;
  // Opens the emoji face on first use, so text that other faces can draw does not load that font
  // unless the caller asks for emoji.
  auto emojiHas = [&] {
    if (!emojiFace) {
      auto it = _families.find(kEmojiFamily);
      emojiFace = it == _families.end() ? nullptr : Open(it->second, false, kEmojiFamily);
    }
    return emojiFace && !(*emojiFace)->IsStandIn() && (*emojiFace)->GlyphIndex(c) != 0;
  };
  if (emoji && emojiHas()) return *emojiFace;
  if (primary->IsStandIn() || primary->GlyphIndex(c) != 0) return primary;
  const FontRef& fallback = FaceRef(kDefaultFamily, bold);
  if (!fallback->IsStandIn() && fallback->GlyphIndex(c) != 0) return fallback;
  for (const char* script : {kArabicFamily, kHebrewFamily}) {
    auto it = _families.find(script);
    if (it == _families.end()) continue;
    const FontRef* face = Open(it->second, bold, script);
    if (face && !(*face)->IsStandIn() && (*face)->GlyphIndex(c) != 0) return *face;
  }
  if (emojiHas()) return *emojiFace;
  return primary;
}

const std::vector<ShapedGlyph>& FontLibrary::Shape(const FontFace& face,
                                                   std::u32string_view piece) {
  auto& perFace = _shapes[face.Id()];
  std::u32string key(piece);
  if (auto it = perFace.find(key); it != perFace.end()) return it->second;
  if (_shapeCount >= kMaxCachedShapes) {
    // Start over rather than grow without bound. Callers copy what they need from a result
    // before they shape the next piece, so no reference outlives this.
    _shapes.clear();
    _shapeCount = 0;
  }
  face.Shape(piece, _scratch);
  ++_shapeCount;
  // The clearing above destroys the map perFace refers to, so the face's map is looked up again.
  // Copying _scratch leaves its storage for the next piece.
  return _shapes[face.Id()].emplace(std::move(key), _scratch).first->second;
}

}  // namespace quillora::engine
