/*
 * Builds the achievements overlay as a node tree and hands it to the caller, who owns it. The grid
 * starts with one template tile whose texts and icon are empty; an AchievementDisplay on the root
 * is bound once that template is in place. From then on an orientation callback resizes the grid
 * and the card and tells the display how many columns to use. Closing destroys the root, and with
 * it the display, the tiles and the callback.
 */
#include "settings/achievements/achievements_layout.h"

#include "engine/scene/button.h"
#include "engine/scene/panel.h"
#include "engine/scene/text_label.h"
#include "engine/screens/back_action.h"
#include "settings/achievements/achievement_display.h"
#include "settings/achievements/achievements.h"
#include "storage/text_lookup.h"
#include "ui/kit.h"

namespace quillora {
namespace {

using engine::HorizontalAlignment;
using engine::Node;
using ui::Anchor;
namespace palette = ui::palette;

constexpr engine::Color kPaper = palette::Rgb(0xFFF7EE);

// The tile template: its plate, icon, name and state marks, and the tooltip above it.
void BuildTile(Node& tiles) {
  ui::PanelLook look = ui::SurfaceLook();
  look.radius = 36;
  Node& tile = ui::AddPanel(tiles, "Tile", Anchor::TopLeft, {45, -20}, {270, 280}, look);
  tile.AddComponent<engine::Button>();
  ui::AddIcon(tile, "Icon", "", Anchor::Top, {0, -34}, 110, palette::kGold);
  ui::TextLook name = ui::CaptionText();
  name.color = palette::kText;
  name.bold = true;
  name.autoSize = true;
  ui::AddLabel(tile, "Name", "", Anchor::Bottom, {0, 22}, {240, 96}, name);
  // The check and the lock share the same corner and size, and both are left active here, so the
  // template by itself shows the two on top of each other. The check's plate has catchesTouches
  // off because it lies over the tile's button, which is meant to get the tap.
  ui::PanelLook mark = ui::AccentLook(palette::kSuccess);
  mark.radius = 30;
  mark.shadow = false;
  mark.catchesTouches = false;
  Node& reached = ui::AddPanel(tile, "Reached", Anchor::TopRight, {-12, -12}, {60, 60}, mark);
  ui::AddIcon(reached, "Icon", ui::icons::kCheck, Anchor::Center, {0, 0}, 40, palette::kInk);
  Node& locked = tile.AddUiChild("Locked");
  ui::Place(locked, Anchor::TopRight, {-12, -12}, {60, 60});
  ui::AddIcon(locked, "Glyph", ui::icons::kLock, Anchor::Center, {0, 0}, 38, palette::kTextFaint);

  ui::PanelLook bubble = ui::CardLook();
  bubble.radius = 34;
  // The offsets centre the bubble over the tile: -195 + 660 / 2 = 135, half of the tile's 270. It
  // is 290 tall and raised by 290, so its lower edge meets the tile's top. A change of either size
  // needs a new offset.
  Node& tooltip = ui::AddPanel(tile, "Tooltip", Anchor::TopLeft, {-195, 290}, {660, 290}, bubble);
  Node& mask = ui::AddPanel(tooltip, "IconMask", Anchor::TopLeft, {26, -26}, {120, 120},
                            ui::FlatLook(palette::kSurface, 60));
  ui::AddIcon(mask, "Icon", "", Anchor::Center, {0, 0}, 72, palette::kGold);
  ui::TextLook title = ui::HeadingText();
  title.size = 44;
  title.color = palette::kInk;
  title.horizontal = HorizontalAlignment::Left;
  title.autoSize = true;
  ui::AddLabel(tooltip, "Title", "", Anchor::TopLeft, {170, -26}, {460, 70}, title);
  ui::TextLook text = ui::CaptionText();
  text.color = palette::kInk;
  text.horizontal = HorizontalAlignment::Left;
  text.autoSize = true;
  ui::AddLabel(tooltip, "Text", "", Anchor::TopLeft, {170, -96}, {460, 96}, text);
  ui::TextLook status = ui::BodyText();
  status.size = 38;
  status.bold = true;
  status.color = palette::kAccentDeep;
  status.horizontal = HorizontalAlignment::Left;
  status.autoSize = true;
  ui::AddLabel(tooltip, "Status", "", Anchor::BottomLeft, {26, 26}, {600, 66}, status);
  const ui::PanelLook arrow = ui::FlatLook(kPaper, 6);
  Node& left =
      ui::AddPanel(tooltip, "BottomArrowLeft", Anchor::BottomLeft, {110, -18}, {40, 40}, arrow);
  // Turned by 45 degrees, the square shows a corner below the bubble's edge and reads as a
  // pointer; the right one works the same way.
  left.SetLocalEulerAngles({0, 0, 45});
  Node& right =
      ui::AddPanel(tooltip, "BottomArrowRight", Anchor::BottomRight, {-110, -18}, {40, 40}, arrow);
  right.SetLocalEulerAngles({0, 0, 45});
  // Hidden last, once its parts are in place; the tile template starts with its tooltip closed.
  tooltip.SetActive(false);
}

}  // namespace

std::unique_ptr<engine::Node> BuildAchievementsPanel() {
  ui::OverlayPanel panel =
      ui::NewOverlayPanel(kAchievementsPanelName, "Shade", "Card", {1000, 1760});
  // Only ownership moves here. The node itself stays where it is, so the card reference taken next
  // remains valid.
  std::unique_ptr<Node> root = std::move(panel.root);
  Node& card = panel.card;
  Node& back = ui::AddCardHeading(card, TextLookup::GetText("Settings/Achievements"), 700,
                                  "BtnBack", ui::icons::kBack, Anchor::TopLeft);
  // The listener holds a Ref to the root and tests it before use, since the button sits inside the
  // very tree it destroys.
  ui::OnClick(back, [ref = root->Ref()] {
    if (Node* shown = ref.Get()) shown->Destroy();
  });
  engine::BackAction::Press(*root, back);
  Node& tiles = card.AddUiChild("Tiles");
  ui::Place(tiles, Anchor::Top, {0, -210}, {960, 1520});
  // The template has to exist before Bind, and Bind runs before the callback below can pass a
  // column count to the display.
  BuildTile(tiles);
  auto& display = root->AddComponent<AchievementDisplay>();
  display.Bind();
  // On a wide screen the grid takes seven tiles to a row, so it needs two rows instead of
  // five; the card shrinks to the screen's height as a whole (ui::FitInParent).
  // The callback lives on the root, with `display`; the card and the grid are looked up.
  ui::OnOrientation(*root,
                    [cardRef = card.Ref(), tilesRef = tiles.Ref(), &display](bool landscape) {
                      Node* cardNode = cardRef.Get();
                      Node* tilesNode = tilesRef.Get();
                      if (!cardNode || !tilesNode) return;
                      const int columns = landscape ? 7 : 3;
                      // Margins of 45 on both sides, a step of 300 from tile to tile, and 270 for
                      // the last tile. Three columns give 45 + 600 + 270 + 45 = 960, seven give
                      // 2160.
                      const float width = 45 + (columns - 1) * 300.0f + 270 + 45;
                      const size_t count = Achievements::achievements().size();
                      // Integer division rounded up, so a part-filled row still counts: 14 entries
                      // make 16 / 3 = 5 rows in three columns and 20 / 7 = 2 in seven.
                      const float rows = float((count + size_t(columns) - 1) / size_t(columns));
                      // Two rows on a wide screen give 20 + 600 + 20 = 640. The tall value is
                      // fixed and does not follow the entry count: 1520 holds the top margin of 20
                      // and five rows of 300.
                      const float height = landscape ? 20 + rows * 300 + 20 : 1520;
                      tilesNode->SetSizeDelta({width, height});
                      // The 210 is the heading space above the grid, the same offset the grid is
                      // placed at. On a wide screen 14 entries give a card of 2200 by 210 + 640 +
                      // 40 = 890.
                      cardNode->SetSizeDelta({width + 40, landscape ? 210 + height + 40 : 1760});
                      display.SetColumns(columns);
                    });
  return root;
}

}  // namespace quillora
