#include "engine/text/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <algorithm>

namespace quillora::engine {

struct FontFace::HarfBuzz {
  hb_blob_t* blob = nullptr;
  hb_face_t* face = nullptr;
  hb_font_t* font = nullptr;
  hb_buffer_t* buffer = nullptr;
  ~HarfBuzz() {
    if (buffer) hb_buffer_destroy(buffer);
    if (font) hb_font_destroy(font);
    if (face) hb_face_destroy(face);
    if (blob) hb_blob_destroy(blob);
  }
};

namespace {
uint64_t NextFaceId() {
  static uint64_t next = 1;
  return next++;
}
}  // namespace

std::shared_ptr<const FontFace> FontFace::Load(FT_LibraryRec_* library,
                                               std::shared_ptr<const void> keepLibrary,
                                               const std::string& path, std::string name) {
  if (!library) return nullptr;
  // HarfBuzz maps the file where the system can (the pages are the page cache's, read as they
  // are touched, and shared by every process that opens the font) and reads it whole where it
  // cannot (the web edition's file system); FreeType and the shaping both use that one copy.
  auto hb = std::make_unique<HarfBuzz>();
  hb->blob = hb_blob_create_from_file_or_fail(path.c_str());
  if (!hb->blob) return nullptr;
  unsigned length = 0;
  const char* data = hb_blob_get_data(hb->blob, &length);
  if (!data || length == 0) return nullptr;
  auto face = std::make_shared<FontFace>(Made{});
  face->_name = std::move(name);
  face->_library = std::move(keepLibrary);
  FT_Face ft = nullptr;
  if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(data),
                         static_cast<FT_Long>(length), 0, &ft) != 0)
    return nullptr;
  face->_ft = ft;
  float upem = ft->units_per_EM > 0 ? float(ft->units_per_EM) : 1000.0f;
  face->_unitsPerEm = upem;
  face->_ascender = float(ft->ascender) / upem;
  face->_descender = float(ft->descender) / upem;
  face->_lineGap = std::max(0.0f, float(ft->height - (ft->ascender - ft->descender)) / upem);

  hb->face = hb_face_create(hb->blob, 0);
  hb->font = hb_font_create(hb->face);
  // Shaped positions in font units; dividing by units per em gives em.
  hb_font_set_scale(hb->font, int(upem), int(upem));
  hb->buffer = hb_buffer_create();
  face->_hb = std::move(hb);
  return face;
}

FontFace::FontFace(Made) : _id(NextFaceId()) {}

std::shared_ptr<const FontFace> FontFace::StandIn(std::string name) {
  auto face = std::make_shared<FontFace>(Made{});
  face->_name = std::move(name);
  return face;
}

FontFace::~FontFace() {
  // FreeType's face reads the file's bytes the HarfBuzz blob holds, so it goes first, and
  // before _library lets the FreeType library go.
  if (_ft) FT_Done_Face(_ft);
  _hb.reset();
}

uint32_t FontFace::GlyphIndex(char32_t codepoint) const {
  if (!_ft) return codepoint;
  return FT_Get_Char_Index(_ft, codepoint);
}

void FontFace::Shape(std::u32string_view text, std::vector<ShapedGlyph>& out) const {
  out.clear();
  if (text.empty()) return;
  if (!_hb) {
    for (size_t i = 0; i < text.size(); ++i)
      out.push_back({static_cast<uint32_t>(text[i]), static_cast<uint32_t>(i), 0.5f, 0, 0});
    return;
  }
  hb_buffer_t* buffer = _hb->buffer;
  hb_buffer_clear_contents(buffer);
  hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()),
                      static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
  // The direction follows the script: a piece of Arabic or Hebrew is shaped right to left (so
  // Arabic letters join), and its glyphs come in drawing order, from the left; every other
  // piece left to right.
  hb_buffer_guess_segment_properties(buffer);
  static const hb_feature_t kFeatures[] = {
      {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
      {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
  };
  hb_shape(_hb->font, buffer, kFeatures, 2);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
  out.reserve(count);
  for (unsigned i = 0; i < count; ++i)
    out.push_back({info[i].codepoint, info[i].cluster, float(pos[i].x_advance) / _unitsPerEm,
                   float(pos[i].x_offset) / _unitsPerEm, float(pos[i].y_offset) / _unitsPerEm});
}

}  // namespace quillora::engine
