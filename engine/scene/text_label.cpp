/*
 * Holds a text and its settings and lays them out only when the layout is asked for. Setters that
 * can alter the shape call Changed, and Layout rebuilds its cached result when that, the node's
 * rectangle or the fonts require it. Offsets of single letters live outside the layout, so they
 * survive a rebuild and stay with the index, not the letter.
 */
#include "engine/scene/text_label.h"

#include "engine/scene/node.h"
#include "engine/text/font_library.h"

namespace quillora::engine {

void Text::SetText(std::string text) {
  if (text == _text) return;
  _text = std::move(text);
  Changed();
}

float Text::FontSize() const {
  // With auto size on, the size is a result of fitting, so this call may lay the text out.
  return _settings.autoSize ? Layout().fontSize : _settings.fontSize;
}

void Text::SetFontSize(float size) {
  _settings.fontSize = size;
  Changed();
}

void Text::SetAutoSize(bool on) {
  _settings.autoSize = on;
  Changed();
}

void Text::SetAutoSizeRange(float minSize, float maxSize) {
  _settings.minSize = minSize;
  _settings.maxSize = maxSize;
  Changed();
}

void Text::SetColor(const Color& color) {
  // Stored in the settings as well, so that the next full layout starts from the new colour.
  _settings.color = color;
  // Colour tweens run every frame: recolour what is laid out instead of laying it out again.
  if (!_dirty) Recolor(_layout, color);
}

void Text::SetAlpha(float alpha) {
  Color color = _settings.color;
  color.a = alpha;
  SetColor(color);
}

void Text::SetFont(std::string family) {
  _settings.font = std::move(family);
  Changed();
}

void Text::SetBold(bool bold) {
  _settings.bold = bold;
  Changed();
}

void Text::SetAlignment(HorizontalAlignment horizontal, VerticalAlignment vertical) {
  _settings.horizontal = horizontal;
  _settings.vertical = vertical;
  Changed();
}

void Text::SetWrap(bool wrap) {
  _settings.wrap = wrap;
  Changed();
}

void Text::SetRichText(bool on) {
  _settings.richText = on;
  Changed();
}

// Returns a reference to the cache, so its contents can change with a later call.
const TextLayout& Text::Layout() const {
  // Read on each call and compared, so a resized node gets a new layout without having to tell the
  // text.
  Rect area = GetNode().LocalRect();
  FontLibrary& fonts = FontLibrary::Current();
  // A family registered again since the last layout: lay out with its new faces (the old
  // layout kept the old ones alive until now).
  if (_dirty || !(area == _layoutArea) || _fontGeneration != fonts.Generation()) {
    _layout = LayoutText(fonts, _text, _settings, area);
    _layoutArea = area;
    _fontGeneration = fonts.Generation();
    _dirty = false;
  }
  return _layout;
}

float Text::PreferredWidth() const {
  TextSettings unwrapped = _settings;
  // Measures at the size now in use; auto size is switched off so that size is taken as it is.
  unwrapped.autoSize = false;
  unwrapped.fontSize = FontSize();
  return engine::PreferredWidth(_text, unwrapped);
}

glm::vec3 Text::CharacterOffset(int visibleIndex) const {
  // An index that was never set reads as no offset.
  if (visibleIndex < 0 || visibleIndex >= static_cast<int>(_offsets.size())) return glm::vec3(0);
  return _offsets[visibleIndex];
}

void Text::SetCharacterOffset(int visibleIndex, glm::vec3 offset) {
  if (visibleIndex < 0) return;
  // Setting index 4 on an empty list makes five entries, the first four zero.
  if (visibleIndex >= static_cast<int>(_offsets.size()))
    _offsets.resize(visibleIndex + 1, glm::vec3(0));
  _offsets[visibleIndex] = offset;
}

}  // namespace quillora::engine
