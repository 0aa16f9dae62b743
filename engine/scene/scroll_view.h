#pragma once
// A scroll view: a viewport (its node's rectangle less the insets) over a content node, and
// the normalised scroll position (vertical 1 is the top, horizontal 0 is the left edge). The
// content is expected to be a UI child of the scroll view's node; setting a position or
// calling Refresh places it.

#include <glm/vec2.hpp>

#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace quillora::engine {

struct ScrollInsets {
  float top = 0, bottom = 0, left = 0, right = 0;
};

class ScrollView : public CopyableComponent<ScrollView> {
 public:
  bool vertical = true;
  bool horizontal = false;

  void SetContent(Node* content);
  Node* Content() const { return _content.Get(); }

  const ScrollInsets& Insets() const { return _insets; }
  void SetInsets(const ScrollInsets& insets);
  // The viewport in the scroll view node's own space.
  Rect Viewport() const;
  glm::vec2 ContentSize() const;

  float VerticalPosition() const { return _position.y; }
  float HorizontalPosition() const { return _position.x; }
  void SetVerticalPosition(float normalized);
  void SetHorizontalPosition(float normalized);
  // A drag by `delta` (content units; positive y moves the content up, towards the end).
  void ScrollBy(glm::vec2 delta);
  // Places the content again, after its size or the insets changed.
  void Refresh();

  void RemapReferences(const CloneMap& map) override;

 private:
  glm::vec2 Scrollable() const;

  NodeRef _content;
  ScrollInsets _insets;
  glm::vec2 _position{0, 1};
};

}  // namespace quillora::engine
