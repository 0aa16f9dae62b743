/*
 * Builds panel pieces by adding child nodes under a given parent and putting components on them,
 * returning a reference the caller can adjust further. LabelButton combines the others: plate and
 * button go on the node itself, the text on a stretched child.
 */
#include "custom/panel_look.h"

#include <algorithm>

#include "engine/scene/button.h"
#include "engine/scene/image.h"
#include "engine/scene/text_label.h"

namespace quillora::PanelLook {

engine::Node& Stretch(engine::Node& parent, std::string name, float inset) {
  engine::Node& node = parent.AddUiChild(std::move(name));
  node.SetAnchors({0, 0}, {1, 1});
  // The far corner needs the negative offset to move inwards: an inset of 18 in a parent 200 wide
  // leaves 164.
  node.SetOffsets({inset, inset}, {-inset, -inset});
  return node;
}

engine::Node& Place(engine::Node& parent, std::string name, glm::vec2 anchor, glm::vec2 position,
                    glm::vec2 size) {
  engine::Node& node = parent.AddUiChild(std::move(name));
  node.SetAnchors(anchor, anchor);
  node.SetPivot(anchor);
  node.SetAnchoredPosition(position);
  node.SetSizeDelta(size);
  return node;
}

engine::Node& Plate(engine::Node& node, const engine::Color& color, std::string_view sprite) {
  // An image already on the node is reused, so a second call restyles the plate.
  auto& image = node.GetOrAddComponent<engine::Image>();
  image.sprite = std::string(sprite);
  image.color = color;
  return node;
}

// Without a positive minSize the floor is 55% of size, but at least 16: size 44 may shrink to
// 24.2, size 20 to 16.
engine::Text& Label(engine::Node& node, std::string text, float size,
                    engine::HorizontalAlignment horizontal, const engine::Color& color, bool bold,
                    float minSize) {
  auto& label = node.AddComponent<engine::Text>(std::move(text));
  label.SetFontSize(size);
  // Every label may shrink to fit its box: translations run longer than the English text.
  label.SetAutoSizeRange(minSize > 0 ? minSize : std::max(16.0f, size * 0.55f), size);
  label.SetAutoSize(true);
  label.SetColor(color);
  label.SetBold(bold);
  label.SetAlignment(horizontal, engine::VerticalAlignment::Middle);
  return label;
}

engine::Button& LabelButton(engine::Node& node, std::string text, const engine::Color& plate,
                            float size, bool bold) {
  Plate(node, plate);
  auto& button = node.AddComponent<engine::Button>();
  engine::Node& caption = Stretch(node, "Label", 18);
  Label(caption, std::move(text), size, engine::HorizontalAlignment::Center, kText, bold);
  return button;
}

}  // namespace quillora::PanelLook
