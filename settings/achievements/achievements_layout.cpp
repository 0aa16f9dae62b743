#include "settings/achievements/achievements_layout.h"

#include "custom/panel_look.h"
#include "engine/scene/button.h"
#include "engine/scene/image.h"
#include "engine/scene/text_label.h"
#include "settings/achievements/achievement_display.h"
#include "storage/text_lookup.h"

namespace quillora {
namespace {

using namespace PanelLook;
using engine::HorizontalAlignment;
using engine::Node;

// The tile template: its plate, icon, name and state marks, and the tooltip above it.
void BuildTile(Node& tiles) {
  Node& tile = Place(tiles, "Tile", {0, 1}, {30, -20}, {270, 280});
  Plate(tile, kRow);
  Label(Place(tile, "Icon", {0.5f, 1}, {0, -34}, {140, 140}), "", 120, HorizontalAlignment::Center,
        kGold)
      .SetFont("MaterialIcons");
  Label(Place(tile, "Name", {0.5f, 0}, {0, 26}, {240, 100}), "", 36, HorizontalAlignment::Center,
        kText, true, 20);
  Node& reached = Place(tile, "Reached", {1, 1}, {-12, -12}, {64, 64});
  Plate(reached, kAccent, "circle");
  Label(Stretch(reached, "Icon", 6), "check", 48, HorizontalAlignment::Center, kText)
      .SetFont("MaterialIcons");
  Node& locked = Place(tile, "Locked", {1, 1}, {-12, -12}, {64, 64});
  Label(Stretch(locked, "Glyph", 6), "lock", 44, HorizontalAlignment::Center, kMuted)
      .SetFont("MaterialIcons");

  Node& tooltip = Place(tile, "Tooltip", {0, 1}, {0, 250}, {640, 330});
  Plate(tooltip, {0.98f, 0.95f, 1.0f, 1});
  Node& mask = Place(tooltip, "IconMask", {0, 1}, {24, -24}, {120, 120});
  Plate(mask, kCard, "circle");
  Label(Stretch(mask, "Icon", 14), "", 80, HorizontalAlignment::Center, kGold)
      .SetFont("MaterialIcons");
  const engine::Color ink{0.15f, 0.1f, 0.27f, 1};
  Label(Place(tooltip, "Title", {0, 1}, {164, -24}, {450, 70}), "", 44, HorizontalAlignment::Left,
        ink, true);
  Label(Place(tooltip, "Text", {0, 1}, {164, -100}, {450, 120}), "", 34, HorizontalAlignment::Left,
        ink);
  Label(Place(tooltip, "Status", {0, 0}, {24, 24}, {590, 70}), "", 36, HorizontalAlignment::Left,
        {0.75f, 0.15f, 0.42f, 1}, true);
  Plate(Place(tooltip, "BottomArrowLeft", {0, 0}, {100, -30}, {60, 40}), {0.98f, 0.95f, 1.0f, 1},
        "arrow_down");
  Plate(Place(tooltip, "BottomArrowRight", {1, 0}, {-100, -30}, {60, 40}), {0.98f, 0.95f, 1.0f, 1},
        "arrow_down");
  tooltip.SetActive(false);
  tile.AddComponent<engine::Button>();
}

}  // namespace

std::unique_ptr<engine::Node> BuildAchievementsPanel() {
  auto root = Node::NewUi(kAchievementsPanelName);
  root->SetAnchors({0, 0}, {1, 1});
  root->SetSizeDelta({0, 0});
  Plate(Stretch(*root, "Shade"), kShade, "");
  Node& card = Place(*root, "Card", {0.5f, 0.5f}, {0, 0}, {1000, 1760});
  Plate(card, kCard);
  Label(Place(card, "Title", {0.5f, 1}, {0, -48}, {700, 110}),
        TextLookup::GetText("Settings/Achievements"), 76, HorizontalAlignment::Center, kText, true);
  Node& back = Place(card, "BtnBack", {0, 1}, {30, -52}, {100, 100});
  back.AddComponent<engine::Button>().AddListener([ref = root->Ref()] {
    if (Node* panel = ref.Get()) panel->Destroy();
  });
  Label(Stretch(back, "Icon"), "arrow_back", 64, HorizontalAlignment::Center, kText)
      .SetFont("MaterialIcons");
  Node& tiles = Place(card, "Tiles", {0.5f, 1}, {0, -200}, {960, 1540});
  BuildTile(tiles);
  root->AddComponent<AchievementDisplay>().Bind();
  return root;
}

}  // namespace quillora
