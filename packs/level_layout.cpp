#include "packs/level_layout.h"

#include "engine/scene/button.h"
#include "engine/scene/image.h"
#include "engine/scene/panel.h"
#include "engine/scene/scroll_view.h"
#include "engine/scene/text_label.h"
#include "engine/text/text_layout.h"
#include "storage/text_lookup.h"
#include "ui/kit.h"

namespace quillora {
namespace {
using engine::Node;
using ui::Anchor;
namespace pal = ui::palette;

// One pack: a raised card with the pack's colour as a strip on the left and as the fill that
// sweeps across when the pack is picked, its round icon, name, description and badges.
Node& TileTemplate(Node& content, const LevelViews& v) {
  Node& tile = content.AddUiChild("Tile");
  ui::Place(tile, Anchor::Top, {0, 0}, {986, v.tileHeight});
  ui::PanelLook look = ui::SurfaceLook();
  look.radius = 48;
  Node& card = ui::AddPanel(tile, level_tile::kCard, Anchor::Stretch, {0, 0}, {0, 0}, look);
  tile.AddComponent<engine::Button>();

  ui::PanelLook bar;
  bar.color = pal::kAccent;
  bar.radius = 48;
  bar.shadow = false;
  bar.catchesTouches = false;
  Node& sweep = ui::AddPanel(card, level_tile::kBar, Anchor::Left, {0, 0}, {0, v.tileHeight}, bar);
  sweep.SetGroupOpacity(0.38f);

  ui::PanelLook strip = bar;
  strip.radius = 10;
  Node& left = ui::AddPanel(card, level_tile::kLeftColor, Anchor::Left, {22, 0}, {20, 220}, strip);
  left.SetLocalScale(0.96f);

  ui::PanelLook ring = bar;
  ring.radius = 200;
  ui::AddPanel(card, level_tile::kSelectedColor, Anchor::Left, {62, 0}, {216, 216}, ring);
  Node& icon = card.AddUiChild(level_tile::kIcon);
  ui::Place(icon, Anchor::Left, {70, 0}, {200, 200});
  icon.AddComponent<engine::Image>().preserveAspect = true;

  // The text column runs from beside the icon to the tile's right edge, whatever the tile's
  // width (tiles are narrower on a wide screen, two to a row); the badges have a row of their
  // own at its foot and the check sits on the icon, so nothing lies over the texts.
  auto column = [](Node& node, float top, float height) {
    node.SetAnchors({0, 1}, {1, 1});
    node.SetPivot({0, 1});
    node.SetSizeDelta({-(level_tile::kTextLeft + level_tile::kTextRight), height});
    node.SetAnchoredPosition({level_tile::kTextLeft, top});
  };
  ui::TextLook title = ui::HeadingText();
  title.horizontal = engine::HorizontalAlignment::Left;
  title.size = 64;
  title.autoSize = true;
  title.wrap = false;
  column(
      ui::AddLabel(card, level_tile::kTitle, "", Anchor::TopLeft, {0, 0}, {0, 0}, title).GetNode(),
      -34, 84);
  ui::TextLook text = ui::BodyText();
  text.horizontal = engine::HorizontalAlignment::Left;
  text.vertical = engine::VerticalAlignment::Top;
  text.size = 38;
  text.color = pal::kTextMuted;
  text.autoSize = true;
  column(ui::AddLabel(card, level_tile::kDescription, "", Anchor::TopLeft, {0, 0}, {0, 0}, text)
             .GetNode(),
         -122, level_tile::kDescriptionHeight);

  // Each badge is as wide as its word in this language.
  ui::TextLook badgeText = ui::CaptionText();
  badgeText.color = pal::kInk;
  badgeText.bold = true;
  badgeText.size = 30;
  badgeText.wrap = false;
  const std::string newWord = TextLookup::GetText("Level/New");
  const std::string twoWord = TextLookup::GetText("Level/Two players");
  engine::TextSettings measure;
  measure.font = std::string(ui::fonts::kText);
  measure.fontSize = badgeText.size;
  measure.bold = true;
  const float newWidth = engine::PreferredWidth(newWord, measure) + 48;
  const float twoWidth = engine::PreferredWidth(twoWord, measure) + 96;
  ui::PanelLook badge = ui::AccentLook(pal::kGold);
  badge.radius = 24;
  badge.shadow = false;
  badge.catchesTouches = false;
  Node& isNew = ui::AddPanel(card, level_tile::kNew, Anchor::BottomLeft,
                             {level_tile::kTextLeft, level_tile::kBadgeBottom},
                             {newWidth, level_tile::kBadgeHeight}, badge);
  ui::AddLabel(isNew, "Text", newWord, Anchor::Stretch, {0, 0}, {0, 0}, badgeText);
  badge.color = pal::kAccent2;
  Node& two = ui::AddPanel(card, level_tile::kTwoPlayers, Anchor::BottomLeft,
                           {level_tile::kTextLeft, level_tile::kBadgeBottom},
                           {twoWidth, level_tile::kBadgeHeight}, badge);
  ui::AddIcon(two, "Icon", ui::icons::kGroup, Anchor::Left, {18, 0}, 36, pal::kInk);
  ui::AddLabel(two, "Text", twoWord, Anchor::Stretch, {27, 0}, {-54, 0}, badgeText);

  // The check: on the icon's lower right corner, over the ring a picked pack shows.
  Node& light = card.AddUiChild(level_tile::kActiveLight);
  ui::Place(light, Anchor::Left, {214, -74}, {84, 84});
  ui::PanelLook disc = ui::AccentLook(pal::kSuccess);
  disc.radius = 42;
  disc.catchesTouches = false;
  ui::AddPanel(light, "Disc", Anchor::Stretch, {0, 0}, {0, 0}, disc);
  ui::AddIcon(light, "Check", ui::icons::kCheck, Anchor::Center, {0, 0}, 56, pal::kInk);

  Node& download = ui::AddProgressBar(card, level_tile::kDownload, Anchor::Bottom, {60, 6},
                                      {520, 8}, pal::kAccent2);
  download.SetActive(false);
  tile.SetActive(false);
  return tile;
}

Node& HeaderTemplate(Node& content) {
  Node& header = content.AddUiChild("Separator");
  ui::Place(header, Anchor::Top, {0, 0}, {986, 110});
  ui::TextLook look = ui::HeadingText();
  look.horizontal = engine::HorizontalAlignment::Left;
  look.size = 54;
  look.color = pal::kGold;
  look.wrap = false;
  // Empty here: the group's name goes into this child, which is found as "Text".
  ui::AddLabel(header, "Text", "", Anchor::Left, {0, -8}, {700, 90}, look);
  ui::PanelLook line;
  line.color = pal::Rgb(0xFFC93C, 0.35f);
  line.radius = 3;
  line.shadow = false;
  line.catchesTouches = false;
  ui::AddPanel(header, "Line", Anchor::Right, {0, -8}, {600, 6}, line);
  header.SetActive(false);
  return header;
}

}  // namespace

LevelViews BuildLevelLayout(Node& root) {
  LevelViews v;
  ui::Background(root);
  v.btnBack =
      engine::RefTo(&ui::AddIconButton(root, "Back", ui::icons::kBack, Anchor::TopLeft, {60, -60}));
  v.btnSetting = engine::RefTo(
      &ui::AddIconButton(root, "Settings", ui::icons::kSettings, Anchor::TopRight, {-60, -60}));
  ui::AddTitle(root, "Title", TextLookup::GetText("Level/Title"), Anchor::Top, {0, -210},
               {960, 130});

  // The single / multiple toggle: a pill with a knob behind the chosen label.
  ui::PanelLook pill;
  pill.color = pal::Rgb(0xFFFFFF, 0.08f);
  pill.radius = 48;
  pill.shadow = false;
  v.toggle = engine::RefTo(&ui::AddPanel(root, "Toggle", Anchor::Top, {0, -330}, {760, 96}, pill));
  ui::PanelLook knob = ui::AccentLook(pal::kAccent);
  knob.radius = 42;
  knob.catchesTouches = false;
  v.singlePackX = -188;
  v.multiPackX = 188;
  v.toggleKnob = engine::RefTo(
      &ui::AddPanel(*v.toggle.Get(), "Knob", Anchor::Center, {v.multiPackX, 0}, {368, 84}, knob));
  ui::TextLook label = ui::BodyText();
  label.bold = true;
  label.size = 40;
  v.singlePackButton = engine::RefTo(&v.toggle->AddUiChild("Single"));
  ui::Place(*v.singlePackButton.Get(), Anchor::Center, {v.singlePackX, 0}, {368, 84});
  v.singlePackButton->AddComponent<engine::Button>();
  ui::AddLabel(*v.singlePackButton.Get(), "Text", TextLookup::GetText("Level/Single pack"),
               Anchor::Stretch, {0, 0}, {0, 0}, label);
  v.multiPackButton = engine::RefTo(&v.toggle->AddUiChild("Multi"));
  ui::Place(*v.multiPackButton.Get(), Anchor::Center, {v.multiPackX, 0}, {368, 84});
  v.multiPackButton->AddComponent<engine::Button>();
  ui::AddLabel(*v.multiPackButton.Get(), "Text", TextLookup::GetText("Level/Multi pack"),
               Anchor::Stretch, {0, 0}, {0, 0}, label);

  ui::ScrollList list = ui::AddScrollList(root, "List", Anchor::Stretch, {0, -205}, {0, -410});
  // The last tiles scroll up past the Play button that floats over the list's foot.
  if (auto* scroll = list.view.GetComponent<engine::ScrollView>())
    scroll->SetInsets({0, v.playRoom, 0, 0});
  v.rectScrollView = engine::RefTo(&list.view);
  v.parent = engine::RefTo(&list.content);
  v.child = engine::RefTo(&TileTemplate(list.content, v));
  v.sepa = engine::RefTo(&HeaderTemplate(list.content));

  v.objBtnPlay = engine::RefTo(
      &ui::AddPrimaryButton(root, "Play", TextLookup::GetText("Level/Play"), Anchor::Bottom,
                            {0, 110}, {760, 170}, pal::kAccent, ui::icons::kPlay));
  ui::TextLook hint = ui::BodyText();
  hint.color = pal::kTextMuted;
  ui::AddLabel(root, "EmptyHint", TextLookup::GetText("Level/Empty"), Anchor::Bottom, {0, 150},
               {900, 100}, hint);
  v.infoEmptyList = engine::RefTo(root.Find("EmptyHint"));

  // A wide screen: the title between the header's buttons, the list two tiles to a row down to
  // just above the Play button (LevelManager lays the rows out), nothing over the tiles.
  const engine::NodeRef titleRef = engine::RefTo(root.Find("Title"));
  const engine::NodeRef toggleRef = v.toggle, viewRef = v.rectScrollView, playRef = v.objBtnPlay,
                        emptyRef = v.infoEmptyList;
  ui::OnOrientation(root, [=](bool landscape) {
    Node* title = titleRef.Get();
    Node* toggle = toggleRef.Get();
    Node* view = viewRef.Get();
    Node* play = playRef.Get();
    Node* empty = emptyRef.Get();
    if (!title || !toggle || !view || !play || !empty) return;
    // The list between `top` and `bottom` units from the screen's edges.
    auto between = [view](float top, float bottom) {
      ui::Place(*view, Anchor::Stretch, {0, (bottom - top) / 2}, {0, -(top + bottom)});
    };
    if (landscape) {
      ui::Place(*title, Anchor::Top, {0, -56}, {1000, 110});
      ui::Place(*toggle, Anchor::Top, {0, -176}, {760, 96});
      between(toggle->ActiveSelf() ? 290 : 200, 200);
      ui::Place(*play, Anchor::Bottom, {0, 24}, {760, 170});
      ui::Place(*empty, Anchor::Bottom, {0, 60}, {900, 100});
    } else {
      ui::Place(*title, Anchor::Top, {0, -210}, {960, 130});
      ui::Place(*toggle, Anchor::Top, {0, -330}, {760, 96});
      between(410, 0);
      ui::Place(*play, Anchor::Bottom, {0, 110}, {760, 170});
      ui::Place(*empty, Anchor::Bottom, {0, 150}, {900, 100});
    }
  });

  Node& blocker = root.AddUiChild("Blocker");
  ui::Stretch(blocker);
  blocker.AddComponent<engine::Panel>(engine::Color(0, 0, 0, 0), 0).raycastTarget = true;
  v.blocker = blocker.Ref();
  return v;
}

}  // namespace quillora
