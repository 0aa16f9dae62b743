#pragma once
// One font file, opened with FreeType (metrics, coverage, and the renderer's rasterising) and
// HarfBuzz (shaping). Measures are in em (font units / units per em), so one shaping serves
// every font size. A face that could not be loaded still measures, with fixed stand-in metrics.
// Faces are shared (FontRef): a face lives as long as the library or any layout refers to it,
// and keeps the FreeType library that opened it alive in turn.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace quillora::engine {

struct ShapedGlyph {
  uint32_t glyph = 0;
  uint32_t cluster = 0;  // index of the first character of the shaped piece it draws
  float advance = 0;     // em
  float offsetX = 0, offsetY = 0;
};

class FontFace;
using FontRef = std::shared_ptr<const FontFace>;

class FontFace {
 public:
  // Opens `path` with `library`, which `keepLibrary` keeps alive as long as the face; returns
  // null when the file is missing or not a font.
  static std::shared_ptr<const FontFace> Load(FT_LibraryRec_* library,
                                              std::shared_ptr<const void> keepLibrary,
                                              const std::string& path, std::string name);
  // A face without a file: every character 0.5 em wide.
  static std::shared_ptr<const FontFace> StandIn(std::string name);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const std::string& Name() const { return _name; }
  // Unique for the process run and never reused (unlike addresses): caches of shapes and of
  // rasterised glyphs key on it, so a face opened where a freed one lived cannot match.
  uint64_t Id() const { return _id; }
  bool IsStandIn() const { return _ft == nullptr; }
  // Vertical metrics in em: ascender above the baseline (> 0), descender below it (< 0).
  float Ascender() const { return _ascender; }
  float Descender() const { return _descender; }
  float LineGap() const { return _lineGap; }
  float LineHeight() const { return _ascender - _descender + _lineGap; }
  float UnitsPerEm() const { return _unitsPerEm; }
  // 0 when the font has no glyph for the character.
  uint32_t GlyphIndex(char32_t codepoint) const;
  // Shapes left to right without ligatures (one glyph stays with one character, so per-letter
  // effects keep working); kerning is applied.
  void Shape(std::u32string_view text, std::vector<ShapedGlyph>& out) const;
  // For the renderer's glyph atlas.
  FT_FaceRec_* FreeTypeFace() const { return _ft; }

 private:
  struct Made {};  // only Load and StandIn make faces

 public:
  explicit FontFace(Made);

 private:
  struct HarfBuzz;
  uint64_t _id;
  std::string _name;
  std::shared_ptr<const void> _library;  // the FreeType library, freed after the face
  FT_FaceRec_* _ft = nullptr;
  std::unique_ptr<HarfBuzz> _hb;
  float _ascender = 0.8f, _descender = -0.2f, _lineGap = 0, _unitsPerEm = 1000;
};

}  // namespace quillora::engine
