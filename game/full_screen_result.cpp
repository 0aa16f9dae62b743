/*
 * Writes and reads the card texts through a node reference; once that no longer resolves, writing
 * does nothing and reading gives an empty string.
 */
#include "game/full_screen_result.h"

#include "game/layout/layout_kit.h"

namespace quillora {

void FullScreenResult::SetupText(const std::string& text, const std::string& packName) {
  engine::Node* node = _node.Get();
  if (!node) return;
  layout::SetText(*node, "Content", text);
  layout::SetText(*node, "PackName", packName);
}

std::string FullScreenResult::Content() const {
  engine::Node* node = _node.Get();
  auto* text = node ? layout::TextOf(*node, "Content") : nullptr;
  return text ? text->GetText() : std::string();
}

}  // namespace quillora
