/*
 * Turns a list of slice labels into the slices of the wheel. ComposeLabels works out that list
 * from the roster, and InstantWheel copies one template per entry, colours it and remembers it in
 * transforms. The layout fields, colour set and group label have to be filled in before
 * InstantWheel runs. Font levelling waits for the end of the frame, while the controller is
 * enabled at once, after the last slice is in place.
 */
#include "wheel/wheel_builder.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/engine.h"
#include "engine/scene/text_label.h"
#include "engine/tasks/awaiters.h"
#include "engine/text/rich_text.h"
#include "models/player.h"
#include "platform/context.h"
#include "ui/palette.h"
#include "wheel/wheel_controller.h"

namespace quillora {
namespace {
WheelBuilder* g_instance = nullptr;
}

WheelBuilder::WheelBuilder() {
  g_instance = this;
}

WheelBuilder::~WheelBuilder() {
  // A newer builder may already have taken the place, and the end of an older one must not clear
  // it.
  if (g_instance == this) g_instance = nullptr;
}

WheelBuilder* WheelBuilder::Instance() {
  return g_instance;
}

engine::Color WheelBuilder::LabelColorFor(const engine::Color& c) {
  // Weighs the channels by how bright they look (the Rec. 709 weights). Pure green gives 0.7152
  // and gets dark ink; pure red gives 0.2126 and gets white.
  const float luminance = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
  return luminance > 0.66f ? ui::palette::kInk : engine::Color{1, 1, 1, 1};
}

void WheelBuilder::SetLabelColor(engine::Node& slice, const engine::Color& sliceColor) {
  engine::Node* canvas = slice.Find("Canvas");
  engine::Node* text = canvas ? canvas->Find("Text") : nullptr;
  if (auto* label = text ? text->GetComponent<engine::Text>() : nullptr)
    label->SetColor(LabelColorFor(sliceColor));
}

std::vector<std::string> WheelBuilder::ComposeLabels(const std::vector<std::string>& roster,
                                                     const std::string& allPlayerText) {
  const int n = static_cast<int>(roster.size());
  // Small rosters are repeated to fill the wheel: 2 names three times make 6, 5 names twice make
  // 10, and from 6 names on each appears once.
  const int repetitions = n < 3 ? 3 : (n <= 5 ? 2 : 1);
  int groups = 1;
  if (n >= 2 && n <= 6)
    groups = 2;
  else if (n == 7)
    groups = 1;
  else if (n == 8)
    groups = 2;
  else if (n == 9)
    groups = 3;
  else if (n == 10)
    groups = 2;

  std::vector<std::string> labels;
  for (int r = 0; r < repetitions; ++r) labels.insert(labels.end(), roster.begin(), roster.end());
  // Names per block between group slices. For 4 names the list holds 8 and groups is 2, so step is
  // 4: the group text goes in at 4 and then at 9, giving 10 labels with the group after each block
  // of four.
  const int step = static_cast<int>(labels.size()) / groups;
  int at = step;
  for (int g = 0; g < groups; ++g) {
    labels.insert(labels.begin() + std::min<int>(at, static_cast<int>(labels.size())),
                  allPlayerText);
    // The extra one steps over the group label just inserted.
    at += step + 1;
  }
  return labels;
}

// Replaces the lists of the previous build but leaves its nodes alone. A refused count returns
// with labels and transforms empty and the controller not enabled.
void WheelBuilder::InstantWheel(std::vector<std::string> playerNameList) {
  labels.clear();
  transforms.clear();
  playerNames = std::move(playerNameList);
  const int count = static_cast<int>(playerNames.size());
  const engine::Node* templ = child8.Get();
  switch (count) {
    case 7:
      templ = child7.Get(), materials = SevenPiecesMaterials;
      break;
    case 8:
      templ = child8.Get(), materials = EightPiecesMaterials;
      break;
    case 10:
      templ = child10.Get(), materials = TenPiecesMaterials;
      break;
    case 11:
      templ = child11.Get(), materials = ElevenPiecesMaterials;
      break;
    case 12:
      templ = child12.Get(), materials = TwelvePiecesMaterials;
      break;
    default:
      // The wheel has slices for 7, 8 and 10 to 12 entries, all a roster of 2 to 10 players
      // gives; any other count is refused, loudly, rather than drawn on slices that do not fit.
      Context::Current().Logger().Warn(fmt::format(
          "The wheel has no slices for {0} entries (7, 8, 10, 11 or 12); no wheel is built",
          count));
      return;
  }
  Context::Current().Logger().Write(fmt::format("Player names : {0}", count));
  if (!templ || !parent || materials.empty()) return;

  const size_t m = materials.size();
  const size_t c = colorSet0.colors.size();
  float angle = 0;
  for (size_t i = 0; i < playerNames.size(); ++i) {
    const auto& material = materials[i % m];
    engine::Node& slice = InstantPlayer(playerNames[i], angle, material, *templ);
    transforms.push_back(slice.Ref());
    if (playerNames[i] == allPlayerText)
      material->color = colorSet0.colorDark;
    else if (c > 0)
      material->color = colorSet0.colors[i % c];
    SetLabelColor(slice, material->color);
    if (auto* renderer = slice.GetComponent<engine::MeshRenderer>())
      renderer->SetSharedMaterial(material);
    // Eight entries stand 45 degrees apart, the first at 0.
    angle += 360.0f / static_cast<float>(count);
  }
  AdjustFontSize();
  // Comes after the loop because the intro goes through the slices that exist when it starts.
  if (controller) controller->Enable();
}

engine::Node& WheelBuilder::InstantPlayer(const std::string& playerName, float rot,
                                          const std::shared_ptr<engine::Material>& material,
                                          const engine::Node& child) {
  // The caller makes sure that parent is set; it is not checked here.
  engine::Node& slice = engine::Instantiate(child, *parent.Get());
  // The slice is added to transforms only after this call, so the size is its own index, starting
  // at 0.
  slice.SetName(fmt::format("Piece {0} ({1})", transforms.size(), playerName));
  slice.SetActive(true);
  slice.SetLocalPosition({0, 0, 0});
  slice.SetLocalScale(child.LocalScale());
  // WheelController::Turn reads this angle back to work out how far to spin.
  slice.SetLocalEulerAngles({0, 0, rot});
  if (auto* renderer = slice.GetComponent<engine::MeshRenderer>())
    renderer->SetSharedMaterial(material);
  if (engine::Node* canvas = slice.Find("Canvas"))
    if (engine::Node* textNode = canvas->Find("Text"))
      if (auto* text = textNode->GetComponent<engine::Text>()) {
        // Exactly as typed (no markup applied), cut to the length a name is drawn at.
        text->SetText(engine::EscapeRichText(Models::ShownName(playerName)));
        labels.push_back(text);
      }
  return slice;
}

void WheelBuilder::AdjustFontSize() {
  _steps.Start([this]() -> engine::Task {
    co_await engine::EndOfFrame();
    // The slices' labels, those still on the wheel (a new wheel may have replaced them).
    std::vector<engine::Text*> shown;
    // Goes by the node references and not by the raw pointers in labels, since a slice destroyed
    // during the wait comes back as null here.
    for (const engine::NodeRef& ref : transforms)
      if (engine::Node* slice = ref.Get())
        if (engine::Node* canvas = slice->Find("Canvas"))
          if (engine::Node* textNode = canvas->Find("Text"))
            if (auto* text = textNode->GetComponent<engine::Text>()) shown.push_back(text);
    if (shown.empty()) co_return;
    float smallest = shown.front()->FontSize();
    for (const auto* label : shown) smallest = std::min(smallest, label->FontSize());
    for (auto* label : shown) {
      // Auto-sizing goes off first, or each label would fit itself again. Sizes of 66, 48 and 30
      // all become 30.
      label->SetAutoSize(false);
      label->SetFontSize(smallest);
    }
  });
}

}  // namespace quillora
