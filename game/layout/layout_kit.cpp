#include "game/layout/layout_kit.h"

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
  auto& image = node.AddComponent<engine::Image>(sprite);
  image.color = color;
  return node;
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
  if (!style.font.empty()) label.SetFont(style.font);
  return node;
}

engine::Node& ButtonBox(engine::Node& parent, std::string name, std::string text, Anchor anchor,
                        glm::vec2 position, glm::vec2 size, engine::Color color,
                        const LabelStyle& style, const char* sprite) {
  engine::Node& node = Panel(parent, std::move(name), anchor, position, size, color, sprite);
  node.AddComponent<engine::Button>();
  if (!text.empty()) Label(node, "Label", std::move(text), kStretch, {0, 0}, {-24, 0}, style);
  return node;
}

engine::Button* ButtonOf(engine::Node& node, std::string_view child) {
  engine::Node* target = child.empty() ? &node : node.Find(child);
  return target ? target->GetComponent<engine::Button>() : nullptr;
}

void OnClick(engine::Node& root, std::string_view child, std::function<void()> action) {
  if (auto* button = ButtonOf(root, child)) button->AddListener(std::move(action));
}

engine::Text* TextOf(engine::Node& root, std::string_view child) {
  engine::Node* target = child.empty() ? &root : root.Find(child);
  return target ? target->GetComponent<engine::Text>() : nullptr;
}

void SetText(engine::Node& root, std::string_view child, const std::string& text) {
  if (auto* label = TextOf(root, child)) label->SetText(text);
}

}  // namespace quillora::layout
