/*
 * Places a content node behind a viewport according to a normalised scroll position. The setters
 * and ScrollBy store their value and then call Refresh, which derives the content's local position
 * from the viewport and the scrollable range. Nothing here watches for size changes, so Refresh
 * must be called after one.
 */
#include "engine/scene/scroll_view.h"

#include <algorithm>

namespace quillora::engine {

void ScrollView::SetContent(Node* content) {
  _content = content ? content->Ref() : NodeRef();
  Refresh();
}

void ScrollView::SetInsets(const ScrollInsets& insets) {
  _insets = insets;
  Refresh();
}

Rect ScrollView::Viewport() const {
  Rect r = GetNode().LocalRect();
  r.min += glm::vec2(_insets.left, _insets.bottom);
  r.size -= glm::vec2(_insets.left + _insets.right, _insets.top + _insets.bottom);
  // Insets wider than the node give an empty viewport, not a negative size.
  r.size = glm::max(r.size, glm::vec2(0));
  return r;
}

glm::vec2 ScrollView::ContentSize() const {
  Node* content = Content();
  return content ? content->Size() : glm::vec2(0);
}

glm::vec2 ScrollView::Scrollable() const {
  return glm::max(ContentSize() - Viewport().size, glm::vec2(0));
}

void ScrollView::SetVerticalPosition(float normalized) {
  _position.y = std::clamp(normalized, 0.0f, 1.0f);
  Refresh();
}

void ScrollView::SetHorizontalPosition(float normalized) {
  _position.x = std::clamp(normalized, 0.0f, 1.0f);
  Refresh();
}

void ScrollView::ScrollBy(glm::vec2 delta) {
  glm::vec2 range = Scrollable();
  // Content 1000 high in a viewport of 400 has a range of 600, so a drag of 150 lowers the
  // position by 0.25. Content that fits has no range to divide by.
  if (vertical && range.y > 0)
    _position.y = std::clamp(_position.y - delta.y / range.y, 0.0f, 1.0f);
  if (horizontal && range.x > 0)
    _position.x = std::clamp(_position.x - delta.x / range.x, 0.0f, 1.0f);
  Refresh();
}

void ScrollView::Refresh() {
  Node* content = Content();
  if (!content) return;
  Rect view = Viewport();
  glm::vec2 range = Scrollable();
  Rect own = content->LocalRect();
  // An axis that does not scroll keeps its present value. With the viewport's top at 200, a range
  // of 600, a position of 0.75 and the content's own top at 0, y becomes 350.
  glm::vec3 position = content->LocalPosition();
  // Top-left of the content at the viewport's top-left, pushed up (or left) by the scroll.
  if (vertical) position.y = view.Max().y + (1 - _position.y) * range.y - own.Max().y;
  if (horizontal) position.x = view.min.x - _position.x * range.x - own.min.x;
  content->SetLocalPosition(position);
}

void ScrollView::RemapReferences(const CloneMap& map) {
  if (Node* content = _content.Get()) _content = map.Map(content)->Ref();
}

}  // namespace quillora::engine
