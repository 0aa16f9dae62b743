#include "custom/own_challenge_layout.h"

#include "custom/own_challenge.h"
#include "custom/own_challenge_edit.h"
#include "engine/scene/button.h"
#include "engine/scene/panel.h"
#include "engine/scene/scroll_view.h"
#include "engine/scene/text_input.h"
#include "engine/scene/text_label.h"
#include "storage/text_lookup.h"
#include "ui/kit.h"

namespace quillora {
namespace {

using engine::HorizontalAlignment;
using engine::Node;
using ui::Anchor;
namespace palette = ui::palette;

std::string T(const char* key) {
  return TextLookup::GetText(key);
}

// One row: the challenge text (a button that edits it), the on/off switch and the delete
// button on the right. Rows are copies of this template.
void BuildRowTemplate(Node& content) {
  Node& entry = content.AddUiChild("Entry");
  entry.SetAnchors({0, 1}, {1, 1});
  entry.SetPivot({0.5f, 1});
  entry.SetSizeDelta({0, 200});
  ui::PanelLook plate = ui::RowLook();
  plate.catchesTouches = false;
  Node& back = entry.AddUiChild("Plate");
  ui::Stretch(back);
  back.SetOffsets({0, 10}, {0, -10});
  ui::SetPanelLook(back, plate);

  ui::TextLook look = ui::BodyText();
  look.size = 42;
  look.horizontal = HorizontalAlignment::Left;
  engine::Text& text =
      ui::AddLabel(entry, "Text", "", Anchor::Stretch, {-125, 0}, {-330, -60}, look);
  text.GetNode().AddComponent<engine::Button>();

  ui::ToggleSwitch& toggle = ui::AddToggle(entry, "OnOffButton", true, Anchor::Right, {-128, 0});
  // The row's switch answers to the panel, which saves first and then shows the new state.
  toggle.GetNode().GetComponent<engine::Button>()->RemoveAllListeners();
  Node& on = toggle.GetNode().AddUiChild("On");
  Node& off = toggle.GetNode().AddUiChild("Off");
  on.SetActive(true);
  off.SetActive(false);
  ui::AddIconButton(entry, "DeleteButton", ui::icons::kDelete, Anchor::Right, {-20, 0}, 92);
  entry.SetActive(false);
}

void BuildEditor(Node& root) {
  Node& edition = root.AddUiChild("Edition");
  ui::Stretch(edition);
  edition.AddComponent<engine::Panel>(palette::kDim, 0).raycastTarget = true;
  Node& card =
      ui::AddPanel(edition, "Card", Anchor::Center, {0, 200}, {980, 1000}, ui::OverlayCardLook());
  ui::TextLook heading = ui::HeadingText();
  heading.autoSize = true;
  ui::AddLabel(card, "Title", T("Level/OwnQuestion Add"), Anchor::Top, {0, -48}, {860, 100},
               heading);

  engine::TextInput& input = ui::AddTextField(card, "Field", T("Level/OwnQuestion Placeholder"),
                                              Anchor::Top, {0, -176}, {880, 420}, 280);
  // Challenges run over several lines: a box with gentle corners, the text wrapping from its
  // top left.
  ui::PanelLook box;
  box.color = engine::Color(0, 0, 0, 0.28f);
  box.radius = 36;
  box.borderWidth = 3;
  box.borderColor = engine::Color(1, 1, 1, 0.22f);
  box.shadow = false;
  ui::SetPanelLook(input.GetNode(), box);
  if (auto* shown = input.GetNode().FindComponent<engine::Text>("Text")) {
    shown->SetWrap(true);
    shown->SetAlignment(HorizontalAlignment::Left, engine::VerticalAlignment::Top);
    shown->GetNode().SetOffsets({40, 36}, {-40, -36});
  }

  ui::AddSecondaryButton(card, "AddPlayerButton", T("Level/OwnQuestion AddPlayer"), Anchor::Top,
                         {-222, -640}, {420, 120}, ui::icons::kPerson);
  ui::AddSecondaryButton(card, "AddSipButton", T("Level/OwnQuestion AddSip"), Anchor::Top,
                         {222, -640}, {420, 120}, ui::icons::kDrink);
  ui::AddSecondaryButton(card, "BtnDiscard", T("Level/OwnQuestion Discard"), Anchor::BottomLeft,
                         {50, 56}, {420, 136});
  ui::AddPrimaryButton(card, "BtnAdd", T("Level/OwnQuestion Save"), Anchor::BottomRight, {-50, 56},
                       {420, 136}, palette::kAccent, ui::icons::kCheck);
  edition.AddComponent<OwnChallengeEdit>().Bind();
  edition.SetActive(false);
}

}  // namespace

std::unique_ptr<engine::Node> BuildOwnChallengePanel() {
  ui::OverlayPanel panel =
      ui::NewOverlayPanel(kOwnChallengePanelName, "Shade", "Popup", {1000, 1740});
  std::unique_ptr<Node> root = std::move(panel.root);
  Node& popup = panel.card;
  ui::AddCardHeading(popup, T("Level/OwnQuestion Title"), 640, "BtnBack", ui::icons::kBack,
                     Anchor::TopLeft);
  ui::TextLook hint = ui::CaptionText();
  hint.autoSize = true;
  ui::AddLabel(popup, "Hint", T("Level/OwnQuestion Hint"), Anchor::Top, {0, -176}, {860, 70}, hint);

  ui::ScrollList scroll =
      ui::AddScrollList(popup, "Scroll View", Anchor::Top, {0, -270}, {920, 1230});
  BuildRowTemplate(scroll.content);

  // The list area (shown once the rows are in) with the add button under the list.
  Node& panelList = popup.AddUiChild("PanelList");
  ui::Place(panelList, Anchor::Bottom, {0, 50}, {920, 150});
  ui::AddPrimaryButton(panelList, "BtnNew", T("Level/OwnQuestion Add"), Anchor::Center, {0, 0},
                       {720, 140}, palette::kAccent, ui::icons::kAdd);

  BuildEditor(*root);
  auto& list = root->AddComponent<OwnChallenge>();
  list.Open();
  // On a wide screen the card gets wider and lower: the rows run longer and fewer show at
  // once; the editor sits in the middle instead of above where a phone's keyboard comes up.
  const engine::NodeRef popupRef = popup.Ref(), viewRef = scroll.view.Ref(),
                        panelListRef = panelList.Ref(),
                        editorRef = engine::RefTo(root->FindPath("Edition/Card"));
  // The callback lives on the root, with `list`; the parts are looked up each time.
  ui::OnOrientation(*root, [popupRef, viewRef, panelListRef, editorRef, &list](bool landscape) {
    const float width = landscape ? 1400 : 1000, height = landscape ? 1020 : 1740;
    if (Node* node = popupRef.Get()) node->SetSizeDelta({width, height});
    if (Node* node = viewRef.Get()) node->SetSizeDelta({width - 80, height - 270 - 240});
    if (Node* node = panelListRef.Get()) node->SetSizeDelta({width - 80, 150});
    if (Node* node = editorRef.Get()) node->SetAnchoredPosition({0, landscape ? 0.0f : 200.0f});
    list.Restack();
  });
  return root;
}

}  // namespace quillora
