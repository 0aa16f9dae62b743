/*
 * Builds the node tree of a panel over a screen and supplies the looks its parts share.
 * NewOverlayPanel makes a root with two children, the shade and the card, and hangs a FitInParent
 * on the card; a layout then fills the card, usually starting with AddCardHeading. From there
 * FitInParent compares card and parent on each frame and changes only the card's scale, never its
 * size.
 */
#include "ui/overlay_panel.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "engine/scene/panel.h"
#include "platform/context.h"

namespace quillora::ui {

PanelLook OverlayCardLook() {
  PanelLook look = SurfaceLook();
  look.color = palette::Rgb(0x33266A);
  look.bottomColor = palette::Rgb(0x1E1546);
  look.radius = metrics::kCardRadius;
  return look;
}

PanelLook RowLook() {
  PanelLook look = SurfaceLook();
  look.radius = 34;
  look.shadow = false;
  return look;
}

PanelLook FlatLook(const Color& color, float radius) {
  PanelLook look;
  look.color = color;
  look.radius = radius;
  look.shadow = false;
  look.catchesTouches = false;
  return look;
}

OverlayPanel NewOverlayPanel(std::string name, std::string shadeName, std::string cardName,
                             glm::vec2 cardSize) {
  std::unique_ptr<Node> root = Node::NewUi(std::move(name));
  Stretch(*root);
  Node& shade = root->AddUiChild(std::move(shadeName));
  Stretch(shade);
  // The dim must be a touch target, or taps beside the card would reach the screen underneath.
  shade.AddComponent<engine::Panel>(palette::kDim, 0).raycastTarget = true;
  Node& card =
      AddPanel(*root, std::move(cardName), Anchor::Center, {0, 0}, cardSize, OverlayCardLook());
  card.AddComponent<FitInParent>(metrics::kGap);
  // The shade and card references point into the tree that root owns, so they are valid only while
  // that tree lives. Moving root elsewhere leaves them intact.
  return OverlayPanel{std::move(root), shade, card};
}

// The card must already have its final width, since the title's room is measured once, here. A
// card 900 wide leaves 900 - 2 * (36 + 112 + 20) = 564 for the title.
Node& AddCardHeading(Node& card, std::string title, float titleWidth, std::string buttonName,
                     const char* icon, Anchor buttonAnchor, float titleY) {
  constexpr float kButton = 112, kInset = 36, kClearance = 20;
  // A long title (some languages' words are long) shrinks before it reaches the button; the
  // room is kept on both sides so it stays centred.
  const float room = card.Size().x - 2 * (kInset + kButton + kClearance);
  AddTitle(card, "Title", std::move(title), Anchor::Top, {0, titleY},
           {std::min(titleWidth, room), 120});
  // Offsets count from the anchor, so a button at the right edge needs a negative x to move
  // inwards.
  const float x = buttonAnchor == Anchor::TopRight ? -kInset : kInset;
  return AddIconButton(card, std::move(buttonName), icon, buttonAnchor, {x, -52}, kButton);
}

FitInParent::FitInParent(float margin) : _margin(margin) {
  // Per-frame updates need the frame loop; a layout built without one keeps its full size.
  if (Context::HasCurrent()) EveryFrame([this] { Fit(); });
}

float FitInParent::ScaleFor(glm::vec2 size, glm::vec2 room, float margin) {
  if (size.x <= 0 || size.y <= 0) return 1;
  // The floor of 1 keeps the scale above zero when the margins eat up the whole parent. With a 900
  // x 1500 card, a 1920 x 1080 parent and margin 28, inner is 1864 x 1024 and the scale is 1024 /
  // 1500, about 0.68.
  const glm::vec2 inner = glm::max(room - 2 * margin, glm::vec2(1));
  return std::min({1.0f, inner.x / size.x, inner.y / size.y});
}

void FitInParent::Fit() {
  const Node* parent = GetNode().Parent();
  if (!parent) return;
  const float scale = ScaleFor(GetNode().Size(), parent->Size(), _margin);
  // Writes only on a change, so a card that already fits is not touched every frame.
  if (GetNode().LocalScale() != glm::vec3(scale)) GetNode().SetLocalScale(scale);
}

}  // namespace quillora::ui
