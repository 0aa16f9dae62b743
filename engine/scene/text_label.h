#pragma once
// A text label: rich text laid out in its node's rectangle, with automatic font sizing,
// colour, alignment and per-letter offsets (for waves and punches). The layout is computed on
// demand and kept until something that affects it changes (its text, settings, rectangle, or
// the fonts themselves).

#include <cstdint>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/scene/component.h"
#include "engine/text/text_layout.h"

namespace quillora::engine {

class Text : public CopyableComponent<Text> {
 public:
  Text() = default;
  explicit Text(std::string text) : _text(std::move(text)) {}

  const std::string& GetText() const { return _text; }
  void SetText(std::string text);

  // The size in use: the chosen size when automatic sizing is on.
  float FontSize() const;
  void SetFontSize(float size);
  bool AutoSize() const { return _settings.autoSize; }
  void SetAutoSize(bool on);
  void SetAutoSizeRange(float minSize, float maxSize);
  float MinSize() const { return _settings.minSize; }
  float MaxSize() const { return _settings.maxSize; }

  const Color& GetColor() const { return _settings.color; }
  void SetColor(const Color& color);
  float Alpha() const { return _settings.color.a; }
  void SetAlpha(float alpha);
  const std::string& Font() const { return _settings.font; }
  void SetFont(std::string family);
  void SetBold(bool bold);
  void SetAlignment(HorizontalAlignment horizontal, VerticalAlignment vertical);
  void SetWrap(bool wrap);
  void SetRichText(bool on);
  const TextSettings& Settings() const { return _settings; }

  // The layout in the node's rectangle (its own space).
  const TextLayout& Layout() const;
  int CharacterCount() const { return static_cast<int>(Layout().characters.size()); }
  int VisibleCharacterCount() const { return Layout().visibleCount; }
  // The width of the widest line without wrapping, at the size in use.
  float PreferredWidth() const;

  // Offsets of the visible characters (index as in LaidCharacter::visibleIndex), added by the
  // renderer to where layout put them.
  glm::vec3 CharacterOffset(int visibleIndex) const;
  void SetCharacterOffset(int visibleIndex, glm::vec3 offset);
  void ClearCharacterOffsets() { _offsets.clear(); }
  const std::vector<glm::vec3>& CharacterOffsets() const { return _offsets; }

 private:
  void Changed() { _dirty = true; }

  std::string _text;
  TextSettings _settings;
  std::vector<glm::vec3> _offsets;
  mutable TextLayout _layout;
  mutable Rect _layoutArea;
  mutable uint64_t _fontGeneration = 0;
  mutable bool _dirty = true;
};

}  // namespace quillora::engine
