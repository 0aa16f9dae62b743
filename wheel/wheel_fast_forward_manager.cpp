/*
 * Keeps the wheel's speed multiplier and paints the button's nodes to match. A click and a direct
 * set both store the multiplier before redrawing, because the redraw picks between the two looks
 * from that number alone.
 */
#include "wheel/wheel_fast_forward_manager.h"

#include <fmt/format.h>

#include "engine/scene/image.h"
#include "engine/scene/panel.h"
#include "engine/scene/text_label.h"
#include "platform/context.h"
#include "storage/text_lookup.h"

namespace quillora {

void WheelFastForwardManager::ClickChangeFastForward() {
  // An unset callback counts as unavailable, so the click changes nothing.
  if (!spinAvailable || !spinAvailable()) return;
  isNormalSpeed = !isNormalSpeed;
  // Derived from the flag, not the old multiplier: after SetFastForward(3) with the flag still
  // true, a click gives 2.
  multiplier = isNormalSpeed ? 1 : 2;
  RefreshDisplay();
  Context::Current().Logger().Write(fmt::format("ClickChangeFastForward : {0}", multiplier));
}

void WheelFastForwardManager::SetFastForward(int m) {
  multiplier = m;
  RefreshDisplay();
}

void WheelFastForwardManager::RefreshDisplay() {
  // Anything above 1 takes the fast look, so 3 also shows the 2x label.
  const bool fast = multiplier > 1;
  const std::string label = TextLookup::GetText(fast ? "Game/Speed 2x" : "Game/Speed 1x");
  for (const engine::NodeRef& ref : {fastForwardText, fastForwardDisplayText})
    if (engine::Node* node = ref.Get())
      if (auto* text = node->GetComponent<engine::Text>()) text->SetText(label);
  if (engine::Node* icon = playIcon.Get()) {
    const std::string& picture = fast ? fastForwardPlaySprite : normalPlaySprite;
    if (auto* image = icon->GetComponent<engine::Image>()) image->sprite = picture;
    if (auto* symbol = icon->GetComponent<engine::Text>()) symbol->SetText(picture);
  }
  // Image and panel are tried independently, so the background node may carry either.
  if (engine::Node* back = background.Get()) {
    const engine::Color& color = fast ? FastForwardSpeedColor : NormalSpeedColor;
    if (auto* image = back->GetComponent<engine::Image>()) image->color = color;
    if (auto* panel = back->GetComponent<engine::Panel>()) panel->color = color;
  }
}

}  // namespace quillora
