/*
 * Builds one tile per achievement by copying a hidden template, and opens a timed tooltip when a
 * tile is tapped. Bind has to come first, since it records the container, the template and the
 * tooltip's usual place that the other steps work from. Refresh clears the copies and builds them
 * again from the achievements list, whose order decides each tile's cell. A tap leads to
 * ShowTooltip, which fills and places the tooltip and starts a timer; the counter _shown tells
 * that timer whether it is still the latest.
 */
#include "settings/achievements/achievement_display.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/scene/button.h"
#include "engine/scene/color.h"
#include "engine/scene/image.h"
#include "engine/scene/node.h"
#include "engine/scene/panel.h"
#include "engine/scene/text_label.h"
#include "engine/tasks/awaiters.h"
#include "storage/text_lookup.h"

namespace quillora {
namespace {

// The step between tiles of the grid.
constexpr float kStepX = 300, kStepY = 300;

// A child without a text component is passed over, so a layout may leave out any of these labels.
void SetText(engine::Node& node, std::string_view child, std::string text) {
  if (auto* label = node.FindComponent<engine::Text>(child)) label->SetText(std::move(text));
}

// How far the owner is, in the unit of the achievement ("37 / 100").
std::string Progress(const Achievements::Achievement& a) {
  const double total = Achievements::Total(a.achievementType);
  // Rounded down so that 99.9 of 100 does not read as finished; the min below then caps a total of
  // 140 at "100 / 100".
  const long long shown = static_cast<long long>(std::floor(total));
  return fmt::format("{} / {}", std::min<long long>(shown, a.value), a.value);
}

}  // namespace

engine::Color AchievementDisplay::ReachedTint() {
  return engine::ColorFromHex(std::string("#") + kReachedTint).value_or(engine::kWhite);
}

void AchievementDisplay::Bind() {
  engine::Node* parent = GetNode().Find("Tiles");
  if (!parent) throw std::logic_error("achievements panel: no Tiles");
  engine::Node* child = parent->Find("Tile");
  if (!child) throw std::logic_error("achievements panel: no Tile");
  // Read from the template, whose tooltip is not moved by KeepInside, so ShowTooltip can go back
  // to it each time.
  if (engine::Node* tooltip = child->Find("Tooltip")) _tooltipPlace = tooltip->AnchoredPosition();
  child->SetActive(false);
  _parent = parent->Ref();
  _child = child->Ref();
  Refresh();
}

void AchievementDisplay::Refresh() {
  engine::Node* parent = _parent.Get();
  if (!parent) return;
  const engine::Node* templ = _child.Get();
  // Counting down keeps the indices still to be visited valid if a destroyed child leaves the list
  // at once. The template must survive, as the new tiles are copied from it.
  for (size_t i = parent->ChildCount(); i-- > 0;) {
    engine::Node& tile = parent->Child(i);
    if (&tile != templ) tile.Destroy();
  }
  InstantAll();
}

void AchievementDisplay::InstantAll() {
  for (const auto& achievement : Achievements::achievements()) InstantAchievement(achievement);
}

void AchievementDisplay::InstantAchievement(const Achievements::Achievement& achievement) {
  engine::Node* templ = _child.Get();
  engine::Node* parent = _parent.Get();
  if (!templ || !parent) return;
  engine::Node& tile = engine::Instantiate(*templ, *parent);
  tile.SetName(achievement.id);
  tile.SetActive(true);
  tile.SetLocalScale(1.0f);
  // Its cell is its place in the list (or, for an entry from elsewhere, the next free one).
  const auto& list = Achievements::achievements();
  // Tests by address whether the entry is an element of the list itself; a copy of a listed entry
  // counts as coming from elsewhere.
  const bool listed = &achievement >= list.data() && &achievement < list.data() + list.size();
  // The child count includes the template and the tile just made, hence the 2. With 12 earlier
  // tiles it is 14, giving index 12, the thirteenth cell.
  PlaceTile(tile,
            listed ? static_cast<size_t>(&achievement - list.data()) : parent->ChildCount() - 2);

  if (auto* icon = tile.FindComponent<engine::Image>("Icon"))
    icon->sprite = achievement.spriteShadow;
  if (auto* glyph = tile.FindComponent<engine::Text>("Icon")) glyph->SetText(achievement.sprite);
  SetText(tile, "Name", TextLookup::GetText(achievement.name));
  const bool reached = achievement.IsAchieved();
  if (reached) {
    const engine::Color tint = ReachedTint();
    if (auto* plate = tile.GetComponent<engine::Image>()) plate->color = tint;
    if (auto* panel = tile.GetComponent<engine::Panel>()) {
      panel->color = tint;
      panel->bottomColor = tint;
    }
    if (auto* glyph = tile.FindComponent<engine::Text>("Icon"))
      glyph->SetColor({0.85f, 0.2f, 0.5f, 1});
  }
  if (engine::Node* mark = tile.Find("Reached")) mark->SetActive(reached);
  if (engine::Node* lock = tile.Find("Locked")) lock->SetActive(!reached);
  // A reached tile reads dark on its light tint.
  if (reached)
    if (auto* name = tile.FindComponent<engine::Text>("Name"))
      name->SetColor({0.15f, 0.1f, 0.27f, 1});
  if (engine::Node* tooltip = tile.Find("Tooltip")) tooltip->SetActive(false);
  const engine::NodeRef ref = tile.Ref();
  auto& button = tile.GetOrAddComponent<engine::Button>();
  // Drops whatever listeners the button already has, so one tap opens the tooltip once.
  button.RemoveAllListeners();
  // The entry is captured by reference and must stay where it is for as long as the tile can be
  // tapped. The tile is held through a NodeRef and looked up at the tap.
  button.AddListener([this, ref, &achievement] {
    if (engine::Node* shown = ref.Get()) ShowTooltip(*shown, achievement);
  });
}

void AchievementDisplay::PlaceTile(engine::Node& tile, size_t index) const {
  // The template's own place is the first cell.
  const engine::Node* templ = _child.Get();
  const glm::vec2 origin = templ ? templ->AnchoredPosition() : glm::vec2(0);
  // With 3 columns, index 7 is column 1, row 2: 300 to the right of the first cell and 600 below
  // it. SetColumns keeps the divisor at 1 or more.
  const int column = static_cast<int>(index) % _columns, row = static_cast<int>(index) / _columns;
  tile.SetAnchoredPosition({origin.x + column * kStepX, origin.y - row * kStepY});
}

void AchievementDisplay::SetColumns(int columns) {
  _columns = std::max(1, columns);
  // An open tooltip was shifted to fit its tile's old cell, so it is closed before the tiles move.
  HideAllTooltip();
  // Tiles are found by the id they were named with, not by child order, which ShowTooltip changes
  // when it moves a tile last.
  const auto& list = Achievements::achievements();
  engine::Node* parent = _parent.Get();
  if (!parent) return;
  for (size_t i = 0; i < list.size(); ++i)
    if (engine::Node* tile = parent->Find(list[i].id)) PlaceTile(*tile, i);
}

void AchievementDisplay::ShowTooltip(engine::Node& tile,
                                     const Achievements::Achievement& achievement) {
  HideAllTooltip();
  engine::Node* tooltip = tile.Find("Tooltip");
  if (!tooltip) return;
  tooltip->SetActive(true);
  if (engine::Node* mask = tooltip->Find("IconMask")) {
    if (auto* icon = mask->FindComponent<engine::Image>("Icon"))
      icon->sprite = achievement.spriteShadow;
    if (auto* glyph = mask->FindComponent<engine::Text>("Icon")) glyph->SetText(achievement.sprite);
  }
  SetText(*tooltip, "Title", TextLookup::GetText(achievement.name));
  SetText(*tooltip, "Text", TextLookup::GetText(achievement.description));
  SetText(*tooltip, "Status",
          achievement.IsAchieved() ? TextLookup::GetText(achievement.description_reach)
                                   : Progress(achievement));

  const auto& list = Achievements::achievements();
  const size_t position = static_cast<size_t>(&achievement - list.data());
  // Adding 2 to the position avoids the unsigned wrap that size() - 2 would give on a list of
  // fewer than two. In a list of 10, positions 8 and 9 qualify.
  const bool lastTwo = position + 2 >= list.size();
  if (engine::Node* right = tooltip->Find("BottomArrowRight")) right->SetActive(lastTwo);
  if (engine::Node* left = tooltip->Find("BottomArrowLeft")) left->SetActive(!lastTwo);
  if (lastTwo)
    tooltip->SetAnchoredPosition({kRightTooltipX, kRightTooltipY});
  else
    tooltip->SetAnchoredPosition(_tooltipPlace);
  // Has to follow the placing above, which undoes the shift from an earlier showing; otherwise
  // shifts would add up.
  KeepInside(tile, *tooltip);
  // Over the tiles that follow it.
  tile.SetAsLastSibling();
  Start(HideLater(*tooltip, ++_shown));
}

void AchievementDisplay::KeepInside(engine::Node& tile, engine::Node& tooltip) const {
  // Tiles and their tooltips hang from their top-left corners: the tooltip's left edge in the
  // container is the tile's x plus the tooltip's.
  const float width = tooltip.Size().x;
  const engine::Node* parent = _parent.Get();
  const float room = parent ? parent->Size().x : 0.0f;
  const float tileX = tile.AnchoredPosition().x;
  glm::vec2 place = tooltip.AnchoredPosition();
  // In a room of 900, a 500 wide tooltip at tile x 600 plus 50 would start at 650; it is held at
  // 400, so its own x becomes -200. A tooltip wider than the room starts at 0.
  const float left = std::clamp(tileX + place.x, 0.0f, std::max(0.0f, room - width));
  place.x = left - tileX;
  tooltip.SetAnchoredPosition(place);
  // Its arrow points at the middle of the tile.
  const float arrowX = tileX + tile.Size().x * 0.5f - left;
  for (const char* name : {"BottomArrowLeft", "BottomArrowRight"})
    if (engine::Node* arrow = tooltip.Find(name)) {
      // arrowX counts from the tooltip's left edge, so the anchors are pinned before it is used.
      // Both arrows move, though just one is showing.
      arrow->SetAnchors({0, 0}, {0, 0});
      arrow->SetAnchoredPosition({arrowX, arrow->AnchoredPosition().y});
    }
}

// Shown at second 0 and again at second 3, the first timer wakes at 5, finds its number out of
// date and leaves the tooltip open; the second closes it at 8.
engine::Task AchievementDisplay::HideLater(engine::Node& tooltip, uint64_t shown) {
  const engine::NodeRef ref = tooltip.Ref();
  co_await engine::Wait(kTooltipSeconds);
  // A tooltip shown again meanwhile keeps its own five seconds.
  if (shown != _shown) co_return;
  if (engine::Node* node = ref.Get()) node->SetActive(false);
}

// Leaves _shown alone, so a timer still waiting may later hide a tooltip that is already hidden,
// which changes nothing.
void AchievementDisplay::HideAllTooltip() {
  engine::Node* parent = _parent.Get();
  if (!parent) return;
  for (const auto& child : parent->Children())
    if (child->ActiveSelf())
      if (engine::Node* tooltip = child->Find("Tooltip")) tooltip->SetActive(false);
}

}  // namespace quillora
