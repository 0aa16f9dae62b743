#pragma once
// A rounded panel: a rectangle with rounded corners, filled with one colour or a vertical
// gradient, with an optional border and an optional soft drop shadow. Cards, buttons, dialogs,
// chips and the background are panels. The renderer draws a panel as one distance-field quad
// (plus one for its shadow), so its corners stay smooth at every scale a tween passes through.

#include <glm/vec2.hpp>

#include "engine/core/color.h"
#include "engine/scene/component.h"

namespace quillora::engine {

struct PanelShadow {
  // Transparent: no shadow.
  Color color{0, 0, 0, 0};
  // Width of the soft edge in canvas units.
  float blur = 24;
  // Where the shadow falls (y up: negative is below the panel).
  glm::vec2 offset{0, -10};
  // Grows (or shrinks) the shadow's rectangle on every side.
  float spread = 0;
};

class Panel : public CopyableComponent<Panel> {
 public:
  Panel() = default;
  explicit Panel(const Color& fill, float radius = 24) : color(fill), cornerRadius(radius) {}

  // The fill: `color` at the top, `bottomColor` at the bottom when `gradient` is on.
  Color color{1, 1, 1, 1};
  bool gradient = false;
  Color bottomColor{1, 1, 1, 1};
  // Clamped by the renderer to half the shorter side (a pill).
  float cornerRadius = 24;
  float borderWidth = 0;
  Color borderColor{1, 1, 1, 0.25f};
  PanelShadow shadow;
  // Whether touches on the panel count (buttons are hit through their panel, and a dimmed
  // full-screen panel keeps touches from what lies below).
  bool raycastTarget = true;

  bool HasShadow() const { return shadow.color.a > 0; }
};

}  // namespace quillora::engine
