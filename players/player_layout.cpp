#include "players/player_layout.h"

#include "engine/scene/button.h"
#include "ui/player_avatar.h"

#include "engine/scene/button.h"
#include "engine/scene/panel.h"
#include "engine/scene/scroll_view.h"
#include "engine/scene/text_input.h"
#include "engine/scene/text_label.h"
#include "storage/text_lookup.h"
#include "ui/kit.h"

namespace quillora {
namespace {
using engine::Node;
using ui::Anchor;
namespace pal = ui::palette;

// One row: a raised card with a round badge, the name (or its input while typing), and the
// edit and delete buttons.
Node& RowTemplate(Node& content) {
  ui::PanelLook look = ui::SurfaceLook();
  look.radius = 75;
  Node& row = ui::AddPanel(content, "Row", Anchor::Top, {0, 0}, {900, 150}, look);
  // The player's avatar: a tap gives another emblem; the dot on its edge another colour.
  Node& badge = ui::AddAvatar(row, "Badge", Anchor::Left, {25, 0}, 104, true);
  badge.AddComponent<engine::Button>();
  ui::PanelLook dot = ui::AccentLook(pal::kSurfaceRaised);
  dot.radius = 22;
  dot.borderWidth = 5;
  dot.borderColor = pal::Rgb(0xFFFFFF);
  Node& colorDot = ui::AddPanel(badge, "ColorDot", Anchor::BottomRight, {6, -6}, {44, 44}, dot);
  colorDot.AddComponent<engine::Button>();
  ui::TextLook name = ui::HeadingText();
  name.horizontal = engine::HorizontalAlignment::Left;
  name.size = 56;
  name.autoSize = true;
  name.wrap = false;
  auto& label = ui::AddLabel(row, "Name", "", Anchor::Left, {150, 0}, {500, 110}, name);
  label.SetRichText(false);
  // Down to a size at which the longest name shown (Models::kShownNameCharacters of the widest
  // letter and the "…") still fits the row.
  label.SetAutoSizeRange(20, name.size);
  ui::AddTextField(row, "Input", TextLookup::GetText("Player/Placeholder"), Anchor::Left, {145, 0},
                   {540, 112}, 20)
      .GetNode()
      .SetActive(false);
  ui::AddIconButton(row, "Edit", ui::icons::kEdit, Anchor::Right, {-130, 0}, 96);
  ui::AddIconButton(row, "Delete", ui::icons::kClose, Anchor::Right, {-24, 0}, 96);
  return row;
}

}  // namespace

PlayerListViews BuildPlayerList(Node& parent, bool onboarding) {
  PlayerListViews v;
  Node& root = parent.AddUiChild("PlayerList");
  ui::Stretch(root);
  v.root = root.Ref();

  // The heading drops in from above when the list shows.
  Node& logo = root.AddUiChild("Logo");
  ui::Place(logo, Anchor::Top, {0, 0}, {960, 130});
  logo.SetPivot({0.5f, 0.5f});  // it moves and grows about its middle
  ui::AddTitle(logo, "Title",
               TextLookup::GetText(onboarding ? "OnBoarding/Player/Title" : "Player/Title"),
               Anchor::Stretch, {0, 0}, {0, 0});
  v.objLogoAndroid = logo.Ref();
  Node& logoIos = root.AddUiChild("LogoIOS");
  ui::Place(logoIos, Anchor::Top, {0, 0}, {10, 10});
  logoIos.SetActive(false);
  v.objLogoIOS = logoIos.Ref();

  ui::ScrollList list = ui::AddScrollList(root, "Scroll", Anchor::Stretch, {0, 0}, {0, 0});
  auto* view = list.view.GetComponent<engine::ScrollView>();
  list.content.SetHeight(50);
  view->SetInsets({v.topScrollview, v.bottomScrollview, 0, 0});
  v.playerScrollRect = engine::RefTo(&list.view);
  v.parent = engine::RefTo(&list.content);
  v.child = engine::RefTo(&RowTemplate(list.content));

  ui::TextLook notice = ui::BodyText();
  notice.color = pal::kTextMuted;
  v.objNotEnough =
      engine::RefTo(&ui::AddLabel(root, "NotEnough", TextLookup::GetText("Player/Need two"),
                                  Anchor::Bottom, {0, 500}, {900, 70}, notice)
                         .GetNode());

  ui::PanelLook toast = ui::AccentLook(pal::kDanger);
  toast.radius = 50;
  v.WarningTooManyPlayers = engine::RefTo(
      &ui::AddPanel(root, "WarningTooManyPlayers", Anchor::Bottom, {0, 640}, {800, 120}, toast));
  ui::AddIcon(*v.WarningTooManyPlayers.Get(), "Icon", ui::icons::kWarning, Anchor::Left, {40, 0},
              60);
  ui::TextLook warn = ui::BodyText();
  warn.bold = true;
  ui::AddLabel(*v.WarningTooManyPlayers.Get(), "Text", TextLookup::GetText("Player/Full"),
               Anchor::Stretch, {40, 0}, {-160, 0}, warn);
  v.WarningTooManyPlayers->SetActive(false);

  v.btnAddPlayer = engine::RefTo(
      &ui::AddSecondaryButton(root, "AddPlayer", TextLookup::GetText("Player/Add"), Anchor::Bottom,
                              {0, 330}, {760, v.addButtonHeight}, ui::icons::kAdd));
  v.btnPlayCta = engine::RefTo(
      &ui::AddPrimaryButton(root, "Play", TextLookup::GetText("Player/Next"), Anchor::Bottom,
                            {0, 130}, {760, 170}, pal::kAccent, ui::icons::kPlay));
  v.onboarding = onboarding;
  ArrangePlayerList(v, false);
  return v;
}

void ArrangePlayerList(const PlayerListViews& v, bool landscape) {
  Node* scroll = v.playerScrollRect.Get();
  Node* logo = v.objLogoAndroid.Get();
  Node* notEnough = v.objNotEnough.Get();
  Node* warning = v.WarningTooManyPlayers.Get();
  Node* add = v.btnAddPlayer.Get();
  Node* play = v.btnPlayCta.Get();
  if (!scroll || !logo || !notEnough || !warning || !add || !play) return;
  if (!landscape) {
    scroll->SetOffsets({0, 540}, {0, -380});
    logo->SetAnchoredPosition({0, logo->AnchoredPosition().y});
    notEnough->SetAnchoredPosition({0, 500});
    warning->SetAnchoredPosition({0, 640});
    add->SetAnchoredPosition({0, 330});
    play->SetAnchoredPosition({0, 130});
    return;
  }
  // 1920 x 1080: the left column (60 to 1020) holds the heading and the list, the right one
  // (about 1060 to 1820) the buttons, stacked about the middle of the screen's height.
  constexpr float kLeft = -420, kRight = 480;
  scroll->SetOffsets({60, 40}, {-900, v.onboarding ? -430.0f : -340.0f});
  logo->SetAnchoredPosition({kLeft, logo->AnchoredPosition().y});
  notEnough->SetAnchoredPosition({kRight, 700});
  warning->SetAnchoredPosition({kRight, 680});
  add->SetAnchoredPosition({kRight, 500});
  play->SetAnchoredPosition({kRight, 300});
}

}  // namespace quillora
