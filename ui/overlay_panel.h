#pragma once
// The frame of a panel that opens over a screen (the settings, the group's challenges, the
// achievements): a full-screen dim that takes every touch and a raised violet card in the
// middle, plus what such panels need to stay whole on any screen. A card keeps its size while
// it fits; where the screen is too small for it (a phone turned on its side), it shrinks as a
// whole so that every row stays on screen. Layouts that have a better arrangement for a wide
// screen give it with ui::OnOrientation (ui/orientation.h).

#include <memory>
#include <string>

#include "engine/scene/behaviour.h"
#include "ui/widgets.h"

namespace quillora::ui {

// What a layout builds on; the screen takes `root` over and keeps its own handles.
struct OverlayPanel {
  std::unique_ptr<Node> root;  // stretched over the screen, named `name`
  Node& shade;                 // the dim behind the card, taking every touch
  Node& card;                  // centred, kept inside the screen (FitInParent)
};
OverlayPanel NewOverlayPanel(std::string name, std::string shadeName, std::string cardName,
                             glm::vec2 cardSize);
// The card's title across its top and its way out, a round button in the top corner at
// `buttonAnchor` (TopLeft: back, TopRight: close). Returns the button.
Node& AddCardHeading(Node& card, std::string title, float titleWidth, std::string buttonName,
                     const char* icon, Anchor buttonAnchor, float titleY = -52);
// The violet card of a panel over a screen.
PanelLook OverlayCardLook();
// A row of a list on such a card: a raised plate with rounded ends and no shadow of its own.
PanelLook RowLook();
// A flat shape behind or around something else (an icon's disc, a badge, a line): no shadow,
// and taps go through it to what is below.
PanelLook FlatLook(const Color& color, float radius);

// Scales `node` (which its layout centres in its parent) down just enough to keep `margin`
// units from every edge of the parent, and back to full size once there is room; checked every
// frame, so a window turned while the panel is open is followed.
class FitInParent : public engine::Behaviour {
 public:
  explicit FitInParent(float margin);
  // The scale for a node of `size` in a parent of `room`.
  static float ScaleFor(glm::vec2 size, glm::vec2 room, float margin);
  void Fit();

 private:
  float _margin;
};

}  // namespace quillora::ui
