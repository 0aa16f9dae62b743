#include "custom/own_challenge_layout.h"

#include "custom/own_challenge.h"
#include "custom/own_challenge_edit.h"
#include "custom/panel_look.h"
#include "engine/scene/button.h"
#include "engine/scene/image.h"
#include "engine/scene/scroll_view.h"
#include "engine/scene/text_input.h"
#include "engine/scene/text_label.h"
#include "storage/text_lookup.h"

namespace quillora {
namespace {

using namespace PanelLook;
using engine::HorizontalAlignment;
using engine::Node;

std::string T(const char* key) {
  return TextLookup::GetText(key);
}

// One row: the challenge text (a button that edits it), the on/off switch and the delete
// button on the right.
void BuildRowTemplate(Node& content) {
  Node& entry = content.AddUiChild("Entry");
  entry.SetAnchors({0, 1}, {1, 1});
  entry.SetPivot({0.5f, 1});
  entry.SetSizeDelta({0, 200});
  Node& plate = Stretch(entry, "Plate", 0);
  plate.SetOffsets({0, 14}, {0, -14});
  Plate(plate, kRow);
  plate.GetComponent<engine::Image>()->raycastTarget = false;

  Node& text = entry.AddUiChild("Text");
  text.SetAnchors({0, 0}, {1, 1});
  text.SetOffsets({44, 40}, {-300, -40});
  auto& label = text.AddComponent<engine::Text>("");
  label.SetFontSize(42);
  label.SetAlignment(HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
  text.AddComponent<engine::Button>();

  Node& onOff = Place(entry, "OnOffButton", {1, 0.5f}, {-140, 0}, {140, 76});
  onOff.AddComponent<engine::Button>();
  Node& on = Stretch(onOff, "On");
  Plate(on, kAccent, "pill");
  Plate(Place(on, "Knob", {1, 0.5f}, {-8, 0}, {60, 60}), kText, "circle");
  Node& off = Stretch(onOff, "Off");
  Plate(off, kOff, "pill");
  Plate(Place(off, "Knob", {0, 0.5f}, {8, 0}, {60, 60}), kMuted, "circle");
  off.SetActive(false);

  Node& del = Place(entry, "DeleteButton", {1, 0.5f}, {-24, 0}, {92, 92});
  del.AddComponent<engine::Button>();
  Plate(del, {1, 1, 1, 0.08f}, "circle");
  Label(Stretch(del, "Icon", 12), "delete", 54, HorizontalAlignment::Center, kMuted)
      .SetFont("MaterialIcons");
  entry.SetActive(false);
}

void BuildEditor(Node& root) {
  Node& edition = Stretch(root, "Edition");
  Plate(edition, kShade, "");
  Node& card = Place(edition, "Card", {0.5f, 0.5f}, {0, 180}, {960, 900});
  Plate(card, kCard);
  Label(Place(card, "Title", {0.5f, 1}, {0, -40}, {860, 90}), T("Level/OwnQuestion Add"), 60,
        HorizontalAlignment::Center, kText, true);

  Node& field = Place(card, "Field", {0.5f, 1}, {0, -150}, {860, 420});
  Plate(field, {0.08f, 0.05f, 0.16f, 1});
  auto& input = field.AddComponent<engine::TextInput>();
  input.SetCharacterLimit(280);
  input.placeholder = T("Level/OwnQuestion Placeholder");
  Node& shown = Stretch(field, "FieldText", 32);
  auto& shownText = shown.AddComponent<engine::Text>(input.placeholder);
  shownText.SetFontSize(44);
  shownText.SetAutoSizeRange(26, 44);
  shownText.SetAutoSize(true);
  shownText.SetAlignment(HorizontalAlignment::Left, engine::VerticalAlignment::Top);

  LabelButton(Place(card, "AddPlayerButton", {0, 1}, {50, -600}, {420, 110}),
              T("Level/OwnQuestion AddPlayer"), kRow, 44);
  LabelButton(Place(card, "AddSipButton", {1, 1}, {-50, -600}, {420, 110}),
              T("Level/OwnQuestion AddSip"), kRow, 44);
  LabelButton(Place(card, "BtnDiscard", {0, 0}, {50, 50}, {420, 120}),
              T("Level/OwnQuestion Discard"), kOff, 46);
  LabelButton(Place(card, "BtnAdd", {1, 0}, {-50, 50}, {420, 120}), T("Level/OwnQuestion Save"),
              kAccent, 46);
  edition.AddComponent<OwnChallengeEdit>().Bind();
  edition.SetActive(false);
}

}  // namespace

std::unique_ptr<engine::Node> BuildOwnChallengePanel() {
  auto root = Node::NewUi(kOwnChallengePanelName);
  root->SetAnchors({0, 0}, {1, 1});
  root->SetSizeDelta({0, 0});
  Node& shade = Stretch(*root, "Shade");
  Plate(shade, kShade, "");

  Node& popup = Place(*root, "Popup", {0.5f, 0.5f}, {0, 0}, {1000, 1700});
  Plate(popup, kCard);
  Label(Place(popup, "Title", {0.5f, 1}, {0, -50}, {760, 100}), T("Level/OwnQuestion Title"), 72,
        HorizontalAlignment::Center, kText, true);
  Label(Place(popup, "Hint", {0.5f, 1}, {0, -150}, {860, 70}), T("Level/OwnQuestion Hint"), 36,
        HorizontalAlignment::Center, kMuted);
  Node& back = Place(popup, "BtnBack", {0, 1}, {30, -48}, {100, 100});
  back.AddComponent<engine::Button>();
  Label(Stretch(back, "Icon"), "arrow_back", 64, HorizontalAlignment::Center, kText)
      .SetFont("MaterialIcons");

  Node& scroll = Place(popup, "Scroll View", {0.5f, 1}, {0, -240}, {920, 1220});
  auto& view = scroll.AddComponent<engine::ScrollView>();
  Node& viewport = Stretch(scroll, "Viewport");
  Node& content = viewport.AddUiChild("Content");
  content.SetAnchors({0, 1}, {1, 1});
  content.SetPivot({0.5f, 1});
  content.SetSizeDelta({0, 0});
  view.SetContent(&content);
  BuildRowTemplate(content);

  // The list area (shown once the rows are in) and the add button under it.
  Node& panelList = Place(popup, "PanelList", {0.5f, 0}, {0, 40}, {920, 150});
  LabelButton(Stretch(panelList, "BtnNew"), "+  " + T("Level/OwnQuestion Add"), kAccent, 50);

  BuildEditor(*root);
  root->AddComponent<OwnChallenge>().Open();
  return root;
}

}  // namespace quillora
