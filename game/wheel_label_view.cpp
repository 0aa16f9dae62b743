#include "game/wheel_label_view.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/camera.h"
#include "engine/scene/text_label.h"
#include "platform/context.h"
#include "ui/player_avatar.h"
#include "wheel/wheel_assets.h"

namespace quillora {
namespace {
// The avatar on a slice's label, in label units (the label is kLabelWidth long).
constexpr float kAvatarSize = 84;
constexpr float kAvatarInset = 76;
}  // namespace

void WheelLabelView::Attach(engine::Node& layer, engine::Node& world, engine::Node& wheel) {
  _layer = layer.Ref();
  _world = world.Ref();
  _wheel = wheel.Ref();
  // Headless (the desktop stand-in device: no window draws the world) the names need no
  // placing; tests and simulations skip the per-frame work.
  if (dynamic_cast<DesktopDevice*>(&Context::Current().Device())) return;
  _steps.EveryFrame([this] { Update(); });
}

void WheelLabelView::Follow(const std::vector<engine::NodeRef>& slices,
                            const std::vector<std::string>& names) {
  engine::Node* layer = _layer.Get();
  if (!layer) return;
  for (auto& p : _pairs)
    if (engine::Node* shown = p.shown.Get()) shown->Destroy();
  _pairs.clear();
  for (size_t i = 0; i < slices.size(); ++i) {
    engine::Node* slice = slices[i].Get();
    if (!slice) continue;
    engine::Node* canvas = slice->Find("Canvas");
    engine::Node* text = canvas ? canvas->Find("Text") : nullptr;
    if (!text || !text->GetComponent<engine::Text>()) continue;
    engine::Node& shown = layer->AddUiChild("Label");
    shown.SetSize({kLabelWidth, kLabelHeight});
    shown.AddComponent<engine::Text>(*text->GetComponent<engine::Text>());
    // The player's avatar at the label's outer end, by the wheel's rim.
    if (i < names.size()) {
      engine::Node& avatar =
          ui::AddAvatar(shown, "Avatar", ui::Anchor::Right, {kAvatarInset, 0}, kAvatarSize);
      ui::ShowLook(avatar, ui::LookOfName(names[i]));
    }
    _pairs.push_back({slice->Ref(), canvas->Ref(), text->Ref(), shown.Ref()});
  }
  Update();
}

void WheelLabelView::Update() {
  engine::Node* layer = _layer.Get();
  engine::Node* world = _world.Get();
  if (!layer || !world) return;
  engine::Camera* camera = engine::FindCamera(*world);
  engine::Node* wheel = _wheel.Get();
  const bool visible = camera && wheel && wheel->ActiveInHierarchy();
  const glm::vec2 canvasSize = layer->Size();
  const float aspect = canvasSize.y > 0 ? canvasSize.x / canvasSize.y : 0.5625f;
  const float halfWidth = kLabelWidth * kLabelScale / 2;
  for (auto& p : _pairs) {
    engine::Node* shown = p.shown.Get();
    engine::Node* canvas = p.canvas.Get();
    engine::Node* textNode = p.text.Get();
    if (!shown) continue;
    if (!visible || !canvas || !textNode || !canvas->ActiveInHierarchy()) {
      shown->SetActive(false);
      continue;
    }
    const glm::vec3 centre = canvas->WorldPosition();
    const glm::vec3 across = canvas->Right() * halfWidth;
    const glm::vec3 a = camera->WorldToViewport(centre - across, aspect);
    const glm::vec3 b = camera->WorldToViewport(centre + across, aspect);
    const glm::vec3 c = camera->WorldToViewport(centre, aspect);
    if (c.z <= camera->nearPlane) {
      shown->SetActive(false);
      continue;
    }
    shown->SetActive(true);
    const glm::vec2 pa = (glm::vec2(a) - 0.5f) * canvasSize;
    const glm::vec2 pb = (glm::vec2(b) - 0.5f) * canvasSize;
    const glm::vec2 d = pb - pa;
    shown->SetAnchoredPosition((glm::vec2(c) - 0.5f) * canvasSize);
    shown->SetLocalEulerAngles({0, 0, glm::degrees(std::atan2(d.y, d.x))});
    // On steps of 5 %: the renderer keeps a glyph per drawn size, and a label scaled
    // continuously through a spin would ask for a new size every frame.
    shown->SetLocalScale(std::max(0.05f, std::round(glm::length(d) / kLabelWidth * 20) / 20));
    const auto& source = *textNode->GetComponent<engine::Text>();
    auto& label = *shown->GetComponent<engine::Text>();
    if (label.GetText() != source.GetText()) label.SetText(source.GetText());
    if (label.FontSize() != source.FontSize() || label.AutoSize()) {
      label.SetAutoSize(false);
      label.SetFontSize(source.FontSize());
    }
    label.SetColor(source.GetColor());
    // A letter punched towards the viewer hops up on the flat label.
    label.ClearCharacterOffsets();
    const auto& offsets = source.CharacterOffsets();
    for (size_t i = 0; i < offsets.size(); ++i)
      label.SetCharacterOffset(static_cast<int>(i),
                               {offsets[i].x, offsets[i].y - offsets[i].z * 2, 0});
  }
}

}  // namespace quillora
