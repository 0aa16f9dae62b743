/*
 * Builds UI nodes in layers: Box places a bare node, Panel and Label each put a component on one,
 * and ButtonBox sets a Label inside a Panel that can be pressed. Callers get the new node back and
 * can later reach its button or text by child name through ButtonOf and TextOf. A name or
 * component that isn't found is passed over without an error, so a misspelt name shows only as a
 * missing click or an unchanged text.
 */
#include "game/layout/layout_kit.h"

#include <algorithm>

#include "engine/scene/panel.h"
#include "engine/scene/press_feedback.h"
#include "ui/metrics.h"

namespace quillora::layout {

engine::Node& Box(engine::Node& parent, std::string name, Anchor anchor, glm::vec2 position,
                  glm::vec2 size) {
  engine::Node& node = parent.AddUiChild(std::move(name));
  node.SetAnchors(anchor.min, anchor.max);
  if (anchor.min == anchor.max) {
    node.SetSizeDelta(size);
  } else {
    node.SetSizeDelta(size);  // stretched: size is the delta to the parent's size
  }
  node.SetAnchoredPosition(position);
  return node;
}

engine::Node& Fill(engine::Node& parent, std::string name) {
  return Box(parent, std::move(name), kStretch, {0, 0}, {0, 0});
}

engine::Node& Panel(engine::Node& parent, std::string name, Anchor anchor, glm::vec2 position,
                    glm::vec2 size, engine::Color color, const char* sprite) {
  engine::Node& node = Box(parent, std::move(name), anchor, position, size);
  // Held as a string_view so the comparisons below go by characters, not by pointer; null means
  // the rounded shape.
  const std::string_view shape = sprite ? sprite : sprites::kRounded;
  if (shape == sprites::kRing) {
    // A ring carries an Image and no Panel component, so Shadow has no effect on it.
    auto& image = node.AddComponent<engine::Image>();
    image.color = color;
    image.fill = engine::ImageFill::Radial360;
    // 14% of the shorter side: 14 units for a 100 x 120 ring. Needs a real size, since with
    // stretched anchors `size` is only a delta.
    image.ringWidth = std::min(size.x, size.y) * 0.14f;
    image.raycastTarget = false;
    return node;
  }
  auto& panel = node.AddComponent<engine::Panel>(color, ui::metrics::kPanelRadius);
  // Far more than half of any box in the canvas, so the ends stay round at every size; a circle is
  // a pill in a square box.
  if (shape == sprites::kPill || shape == sprites::kCircle) panel.cornerRadius = 10000;
  if (shape == sprites::kFlat) panel.cornerRadius = 0;
  if (shape == sprites::kGradient) {
    panel.cornerRadius = 0;
    panel.gradient = true;
    // The caller's `color` gives way to the two night colours here.
    panel.color = ui::palette::kNightTop;
    panel.bottomColor = ui::palette::kNightBottom;
    panel.raycastTarget = false;
  }
  return node;
}

void Shadow(engine::Node& node, float blur, float drop) {
  if (auto* panel = node.GetComponent<engine::Panel>()) {
    panel->shadow.color = ui::palette::kShadow;
    panel->shadow.blur = blur;
    // The canvas's y axis points up, so a positive `drop` moves the shadow down.
    panel->shadow.offset = {0, -drop};
  }
}

engine::Node& Label(engine::Node& parent, std::string name, std::string text, Anchor anchor,
                    glm::vec2 position, glm::vec2 size, const LabelStyle& style) {
  engine::Node& node = Box(parent, std::move(name), anchor, position, size);
  auto& label = node.AddComponent<engine::Text>(std::move(text));
  label.SetFontSize(style.size);
  if (style.minSize > 0) {
    label.SetAutoSizeRange(style.minSize, style.size);
    label.SetAutoSize(true);
  }
  label.SetColor(style.color);
  label.SetBold(style.bold);
  label.SetAlignment(style.horizontal, style.vertical);
  label.SetWrap(style.wrap);
  label.SetFont(std::string(style.font.empty() ? ui::fonts::kText : style.font));
  return node;
}

engine::Node& ButtonBox(engine::Node& parent, std::string name, std::string text, Anchor anchor,
                        glm::vec2 position, glm::vec2 size, engine::Color color,
                        const LabelStyle& style, const char* sprite) {
  engine::Node& node = Panel(parent, std::move(name), anchor, position, size, color, sprite);
  node.AddComponent<engine::Button>();
  node.AddComponent<engine::PressFeedback>();
  // Room at the ends in proportion to the button's height, so a long word never touches them.
  const float ends = std::max(24.0f, size.y * 0.4f);
  // `ends` is the whole width taken off, not the amount per side: a button 100 high has a label 40
  // narrower than itself.
  if (!text.empty()) Label(node, "Label", std::move(text), kStretch, {0, 0}, {-ends, 0}, style);
  return node;
}

engine::Button* ButtonOf(engine::Node& node, std::string_view child) {
  engine::Node* target = child.empty() ? &node : node.Find(child);
  return target ? target->GetComponent<engine::Button>() : nullptr;
}

void OnClick(engine::Node& root, std::string_view child, std::function<void()> action) {
  if (auto* button = ButtonOf(root, child)) button->AddListener(std::move(action));
}

// For a ButtonBox pass "Label" as `child`: its text sits on that child, so an empty `child` gives
// null.
engine::Text* TextOf(engine::Node& root, std::string_view child) {
  engine::Node* target = child.empty() ? &root : root.Find(child);
  return target ? target->GetComponent<engine::Text>() : nullptr;
}

void SetText(engine::Node& root, std::string_view child, const std::string& text) {
  if (auto* label = TextOf(root, child)) label->SetText(text);
}

}  // namespace quillora::layout
