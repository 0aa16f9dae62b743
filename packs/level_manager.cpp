/*
 * Runs the pack selection screen, from building its list to starting the game. Opening it loads
 * the remembered picks and reorders the catalogue, then starts a coroutine that creates the tiles
 * bottom-up while a blocker covers the list. Meanwhile a per-frame step lays the list out again,
 * because tiles and headers change height as they appear. Whether a pack is picked is held by its
 * tile, which is found through its node name, so the Play button, the saved picks and the game's
 * pack list are all worked out by asking the tiles. Both the order of the packs and the remembered
 * picks must be settled before the build starts.
 */
#include "packs/level_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "analytics/ua_manager.h"
#include "engine/engine.h"
#include "engine/scene/button.h"
#include "engine/scene/node_tweens.h"
#include "engine/scene/scroll_view.h"
#include "engine/scene/text_label.h"
#include "engine/screens/back_action.h"
#include "engine/screens/screen_manager.h"
#include "engine/tasks/awaiters.h"
#include "packs/level_item.h"
#include "packs/level_separation_line_calc.h"
#include "packs/pack_selection_toggle_manager.h"
#include "packs/personalized_pack_order.h"
#include "platform/context.h"
#include "storage/game_data.h"
#include "storage/json_helper.h"
#include "storage/roster_storage.h"
#include "storage/text_lookup.h"
#include "ui/layout.h"
#include "ui/widgets.h"

namespace quillora {
namespace {
namespace tw = engine::node_tweens;

// A part of the screen's layout; the screen's own parts go only with the screen, so one that
// has gone is a fault in the screen, said as such instead of written through.
engine::Node& Part(const engine::NodeRef& ref) {
  engine::Node* node = ref.Get();
  if (!node) throw std::logic_error("pack screen: a part of its layout has gone");
  return *node;
}

// Kept in the Context's state and not owning: the screen enters itself when built and takes itself
// out when destroyed.
struct LiveLevelManager {
  LevelManager* instance = nullptr;
};

// Seconds from `a` to `b` (calendar dates and times of day).
double SecondsBetween(const LocalDateTime& a, const LocalDateTime& b) {
  using namespace std::chrono;
  // Counts whole days since the epoch as seconds and adds the time of day, so midnight and month
  // ends need no special case: 23:59:30 to 00:01:00 the next day gives 90.
  auto at = [](const LocalDateTime& t) {
    const sys_days day =
        year_month_day{year{t.year}, month{unsigned(t.month)}, std::chrono::day{unsigned(t.day)}};
    return duration<double>(day.time_since_epoch()).count() + t.hour * 3600.0 + t.minute * 60.0 +
           t.second;
  };
  // Negative when `b` is earlier than `a`, as after the clock is set back; Open() then sees no
  // elapsed time and does not animate.
  return at(b) - at(a);
}

std::string SelectionTypeName() {
  return Models::ToString(GameData::PackSelectionType());
}

}  // namespace

LevelManager* LevelManager::Instance() {
  return Context::Current().State<LiveLevelManager>().instance;
}

LevelManager::LevelManager() {
  Context& ctx = Context::Current();
  _views = BuildLevelLayout(Root());
  LiveLevelManager& live = ctx.State<LiveLevelManager>();
  // The first live screen keeps the slot; one built while it is alive does not replace it.
  if (!live.instance) live.instance = this;
  ctx.Logger().Write("Level selection type : " + SelectionTypeName());
  if (!GameData::CanSelectMultiplePack()) {
    // The list reaches down to where the Play button would be.
    if (auto* scroll = Part(_views.rectScrollView).GetComponent<engine::ScrollView>()) {
      engine::ScrollInsets insets = scroll->Insets();
      insets.bottom = 0;
      tw::ScrollInsetsTo(Part(_views.rectScrollView), insets, 0.2);
    }
  }
  // This default covers the selection types other than the two tested below.
  const char* openEvent = "LevelMultiSelection";
  if (GameData::PackSelectionType() == Models::PackSelectionType::UniqueSelection)
    openEvent = "LevelUniqueSelection";
  else if (GameData::PackSelectionType() == Models::PackSelectionType::UniqueSelection_v2)
    openEvent = "LevelUniqueSelection_v2";
  UAManager::SendActionEvent(openEvent, "Open");

  ui::OnClick(Part(_views.objBtnPlay), [this] { ClickPlay(); });
  ui::OnClick(Part(_views.btnBack), [this] { ClickBack(); });
  engine::BackAction::Press(Root(), Part(_views.btnBack));
  ui::OnClick(Part(_views.btnSetting), [this] { CLickSettings(); });
  ui::OnClick(Part(_views.blocker), [this] { HurryBuild(); });
  _toggle = &Part(_views.toggle)
                 .AddComponent<PackSelectionToggleManager>(
                     *this, Part(_views.toggleKnob), Part(_views.singlePackButton),
                     Part(_views.multiPackButton), _views.singlePackX, _views.multiPackX);
  Part(_views.singlePackButton).GetComponent<engine::Button>()->AddListener([this] {
    _toggle->SelectSinglePack();
  });
  Part(_views.multiPackButton).GetComponent<engine::Button>()->AddListener([this] {
    _toggle->SelectMultiPack();
  });
  // Only the type whose tiles follow the toggle shows it.
  Part(_views.toggle)
      .SetActive(GameData::PackSelectionType() == Models::PackSelectionType::UniqueSelection_v2);
  // The list layout follows the tiles' growing heights.
  EveryFrame([this] {
    Relayout();
    for (LevelItem* tile : _tiles) tile->UpdateDownload();
  });
}

LevelManager::~LevelManager() {
  // The running steps use this screen's members, so they are stopped before anything else is torn
  // down.
  StopSteps();
  // The screen can be destroyed after its context, and then there is no shared state left to tidy.
  if (!Context::HasCurrent()) return;
  Context& ctx = Context::Current();
  if (ctx.HasState<LiveLevelManager>()) {
    LiveLevelManager& live = ctx.State<LiveLevelManager>();
    // A screen that never got the slot must not clear it for the one that holds it.
    if (live.instance == this) live.instance = nullptr;
  }
  // Leaving the screen stops every running animation of the app.
  if (ctx.HasState<engine::Engine>()) engine::Current().Tweens().KillAll();
}

// The picks are loaded and the packs reordered before BuildList starts, since it reads both. Back
// and settings are shown but stay disabled until the build has created the last tile.
void LevelManager::Open() {
  GameData::LoadPreviousPlayerList();
  LoadPreselection();
  PersonalizedPackOrder::ReArrangedLevelItemOrder();
  ShowBlocker(true);
  Part(_views.child).SetActive(false);
  Part(_views.objBtnPlay).SetActive(false);
  for (const engine::NodeRef& ref : {_views.btnBack, _views.btnSetting}) {
    engine::Node& button = Part(ref);
    button.SetActive(true);
    button.GetComponent<engine::Button>()->interactable = false;
  }
  _toggle->Place();
  Context& ctx = Context::Current();
  const LocalDateTime now = ctx.Clock().Now();
  _animate =
      SecondsBetween(GameData::LastTimeLevelAnimationShown(), now) > kAnimationSpacingSeconds;
  // Stamped only when the list does animate, so the spacing runs from the last animated opening,
  // not the last visit. Animated at 12:00:00, an opening at 12:02:00 is plain and leaves the stamp
  // alone; one at 12:03:01 animates again, as 181 > 180.
  if (_animate) GameData::LastTimeLevelAnimationShown() = now;
  Start(BuildList());
}

// Ends in one of three ways: nothing picked (single selection, or no stored key), the free packs
// (the key is there but holds an empty string, and is deleted), or the ids that SaveLevelSelected
// stored.
void LevelManager::LoadPreselection() {
  Context& ctx = Context::Current();
  _preselected.clear();
  if (!GameData::CanSelectMultiplePack()) {
    ctx.Logger().Write("Can't Select multiple pack, return");
    return;
  }
  PreferenceStore& prefs = ctx.Prefs();
  if (prefs.HasKey(kCategoriesSelectedKey)) {
    const std::string stored = prefs.GetString(kCategoriesSelectedKey);
    if (stored.empty()) {
      prefs.DeleteKey(kCategoriesSelectedKey);
      ctx.Logger().Write("Parsising 'CategoriesSelected' Error ");
      for (const Models::Category& pack : GameData::Levels())
        if (pack.free) _preselected.push_back(pack.id);
    } else {
      _preselected = JsonHelper::GetJsonArray<int>(JsonHelper::RemoveArrayText(stored));
    }
  }
  ctx.Logger().Write(fmt::format("Preselected count :{0}", _preselected.size()));
}

engine::Task LevelManager::BuildList() {
  const auto& levels = GameData::Levels();
  const int n = static_cast<int>(levels.size());
  // Milliseconds per tile, so that the whole build takes about two seconds whatever the number of
  // packs. The pauses grow from half of this to one and a half times it: 20 packs give 100, with
  // pauses from 50 up to 145 that add up to 1950. An empty catalogue skips the division.
  const int delay = n > 0 ? 2000 / n : 0;
  const int delayStart = delay / 2;
  const int delayEnd = static_cast<int>(delay * 1.5);
  int j = 0;
  std::string lastGroup;
  // From the last pack to the first, each inserted at the top, so the list reads in order.
  for (int i = n - 1; i >= 0; --i) {
    // A copy, looked up afresh on each turn: the coroutine is suspended between tiles, and a
    // reference would depend on the catalogue staying unchanged meanwhile.
    const Models::Category pack = GameData::Levels()[static_cast<size_t>(i)];
    // Worked out again for each tile, so a tap during the build makes the remaining ones appear
    // without growth or pause.
    const bool animate = _animate && !_hurried;
    // Going upwards, a change of group means the group below is complete, so its header goes on
    // top of it now. For groups A, A, B the order is tile B, header B, tile A, tile A.
    if (!lastGroup.empty() && lastGroup != pack.group) AddHeader(lastGroup, animate);
    lastGroup = pack.group;
    CreateTile(pack, animate ? delay / 1000.0 : 0);
    if (animate) {
      const int pause = delayStart + j * (delayEnd - delayStart) / n;
      co_await PauseOrHurried(pause / 1000.0);
      ++j;
    }
  }
  // From here each pack has its tile, which the Play button's state and the common title size both
  // depend on.
  isCanClick = true;
  ShowHidePlayButton();
  AdjustTitleSizes();
  for (const engine::NodeRef& ref : {_views.btnBack, _views.btnSetting})
    Part(ref).GetComponent<engine::Button>()->interactable = true;
  SendLevelEvent("Level", "Open");
  // Keeps the blocker up while the last tiles finish growing. A tap in this time still counts as
  // hurrying, because _buildDone is set only afterwards.
  if (_animate) co_await PauseOrHurried(1.0);
  ShowBlocker(false);
  _buildDone = true;
}

engine::UntilWait LevelManager::PauseOrHurried(double seconds) {
  return engine::WaitOrUntil(seconds, [this] { return _hurried; });
}

// The flag ends the pause BuildList is waiting in and turns off animation for the tiles to come.
// Growth that has already started does not look at the flag, so it is completed here. Further taps
// do nothing.
void LevelManager::HurryBuild() {
  if (_buildDone || _hurried) return;
  _hurried = true;
  Context::Current().Logger().Write("Pack list tapped while it builds: the rest comes at once");
  // The tiles and headers that are still growing reach their size now.
  engine::Node& list = Part(_views.parent);
  for (const auto& child : list.Children()) engine::Current().Tweens().Kill(child.get(), true);
}

void LevelManager::AddHeader(const std::string& group, bool animate) {
  engine::Node& header = engine::Instantiate(Part(_views.sepa), Part(_views.parent), true);
  header.SetActive(true);
  header.SetLocalScale(1.0f);
  if (auto* text = header.FindComponent<engine::Text>("Text"))
    text->SetText(TextLookup::GetText("Level/" + group));
  // The header template must have children named "Text" and "Line"; both are dereferenced here.
  header.AddComponent<LevelSeparationLineCalc>(*header.Find("Text"), *header.Find("Line"));
  const float height = Part(_views.sepa).Size().y;
  if (animate)
    tw::HeightFromTo(header, 0, height, 1.5);
  else
    header.SetHeight(height);
}

void LevelManager::CreateTile(const Models::Category& category, double duration) {
  engine::Node& node = engine::Instantiate(Part(_views.child), Part(_views.parent), true);
  node.SetActive(true);
  node.SetHeight(0);
  node.SetLocalScale(0.0f);
  // TileOf looks tiles up by this name, so the two must change together.
  node.SetName("Cat_" + std::to_string(category.id));
  LevelItem& tile = node.AddComponent<LevelItem>();
  const bool isSelected =
      std::find(_preselected.begin(), _preselected.end(), category.id) != _preselected.end();
  // Zero means no animation and must stay zero. Otherwise growth is kept visible but short: 20
  // packs ask for 0.1 s and get 0.45, 4 packs get their 0.5, and 2 packs ask for 1 s and get 0.6.
  if (duration > 0) duration = std::clamp(duration, 0.45, 0.6);
  tile.ShowLevel(*this, category, isSelected, duration);
  // Not owned: the tile belongs to its node. Tiles are added in build order, so the catalogue's
  // last pack comes first.
  _tiles.push_back(&tile);
}

// Gives all titles one size, the smallest that any of them was fitted to, but no less than
// minTitleSize. Sizes 52, 47 and 44 all become 44; with a 36 among them, all become 40.
void LevelManager::AdjustTitleSizes() {
  std::vector<engine::Text*> titles;
  for (LevelItem* tile : _tiles)
    if (auto* title = tile->GetNode().FindComponent<engine::Text>(level_tile::kTitle))
      titles.push_back(title);
  if (titles.empty()) return;
  float smallest = titles.front()->FontSize();
  for (engine::Text* title : titles) smallest = std::min(smallest, title->FontSize());
  smallest = std::max(smallest, _views.minTitleSize);
  for (engine::Text* title : titles) {
    // Automatic sizing goes off first, or it could fit each title separately again.
    title->SetAutoSize(false);
    title->SetFontSize(smallest);
  }
}

namespace {

// A wide screen's list: the tiles two to a row, each group's header on a row of its own at the
// left of the first column. A row is as tall as its taller tile (tiles grow as they appear).
void StackInTwoColumns(engine::Node& list, float columnWidth, float gap, float padding) {
  // Positions are measured from the list's top centre, with y going down into negative values.
  // Columns of 900 with a gap of 26 make 1826 in total, and put the tile centres at -463 and 463.
  const float total = 2 * columnWidth + gap;
  float y = -padding;
  int column = 0;
  float rowHeight = 0;
  bool first = true;
  // Moves y below the open row once its tallest tile is known. It does nothing when no row is
  // open, so it can be called before every header and at the end.
  auto endRow = [&] {
    if (column == 0) return;
    y -= rowHeight;
    column = 0;
    rowHeight = 0;
  };
  for (const auto& child : list.Children()) {
    if (!child->ActiveSelf() || !child->IsUi()) continue;
    const float height = child->Size().y;
    const bool tile = child->GetComponent<LevelItem>() != nullptr;
    // A header closes a half-filled row, leaving its right-hand place empty.
    if (!tile) endRow();
    // The gap is added once as a row or header begins, not for the second tile and not above the
    // first child.
    if (column == 0 && !first) y -= gap;
    first = false;
    child->SetAnchors({0.5f, 1}, {0.5f, 1});
    child->SetPivot({0.5f, 1});
    if (tile) {
      child->SetSizeDelta({columnWidth, height});
      child->SetAnchoredPosition({(column == 0 ? -1.0f : 1.0f) * (columnWidth + gap) / 2, y});
      rowHeight = std::max(rowHeight, height);
      if (++column == 2) endRow();
    } else {
      child->SetSizeDelta({LevelItem::SelectWidth, height});
      // Lines the header's left edge up with the first column's: with a total of 1826 and a width
      // of 986 the centre is at -420, so the edge is at -913, half the total.
      child->SetAnchoredPosition({(LevelItem::SelectWidth - total) / 2, y});
      y -= height;
    }
  }
  endRow();
  // With a padding of 8, a single row 320 tall leaves y at -328 and the list 336 high.
  list.SetHeight(-y + padding);
}

}  // namespace

void LevelManager::Relayout() {
  // Tiles keep their width (986, the width their colour sweeps to) in the middle of the list;
  // a wide screen shows them two to a row, as wide as two fit.
  engine::Node& list = Part(_views.parent);
  const glm::vec2 screen = Root().Size();
  const bool wide = screen.x > screen.y;
  auto* scroll = Part(_views.rectScrollView).GetComponent<engine::ScrollView>();
  // Insets are touched only when the screen changes between tall and wide, not every frame. _wide
  // starts as false, so a screen that opens tall keeps the insets it was built with.
  if (wide != _wide && scroll) {
    // Only the tall list runs under the floating Play button; the wide one ends above it.
    engine::ScrollInsets insets = scroll->Insets();
    insets.bottom = !wide && GameData::CanSelectMultiplePack() ? _views.playRoom : 0;
    scroll->SetInsets(insets);
  }
  _wide = wide;
  if (wide) {
    // A list 2000 wide gives (2000 - 100 - 26) / 2 = 937 per column; at 2200 it would be 1037, so
    // the tile's normal width of 986 is used.
    const float column = std::min(LevelItem::SelectWidth,
                                  (list.Size().x - 2 * _views.wideMargin - _views.tileGap) / 2);
    StackInTwoColumns(list, column, _views.tileGap, 8);
  } else {
    ui::StackVertically(list, _views.tileGap, 20, 0, LevelItem::SelectWidth);
  }
  // Comes after the stacking, which has just set the tiles' widths; the scroll view is refreshed
  // last, once the list has its new height.
  for (LevelItem* tile : _tiles) tile->FitBar();
  if (scroll) scroll->Refresh();
}

// Null while the pack's tile is not built yet, which GetCatState reports as not picked and
// SetState ignores.
LevelItem* LevelManager::TileOf(const Models::Category& category) const {
  engine::Node* node = Part(_views.parent).Find("Cat_" + std::to_string(category.id));
  return node ? node->GetComponent<LevelItem>() : nullptr;
}

std::vector<LevelItem*> LevelManager::Tiles() const {
  return _tiles;
}

bool LevelManager::GetCatState(const Models::Category& category) const {
  LevelItem* tile = TileOf(category);
  return tile && tile->selected;
}

void LevelManager::SetState(const Models::Category& category, bool state) {
  if (LevelItem* tile = TileOf(category)) tile->SetState(state);
}

bool LevelManager::HasSelectedCategory() const {
  for (const Models::Category& pack : GameData::Levels())
    if (GetCatState(pack)) return true;
  return false;
}

void LevelManager::ShowHidePlayButton() {
  if (!GameData::CanSelectMultiplePack()) {
    ForceHidePlayButton();
    Part(_views.infoEmptyList).SetActive(false);
    return;
  }
  const bool any = HasSelectedCategory();
  // Must be read before SetActive below: the pop plays only when the button goes from hidden to
  // shown, not on each further pick.
  if (any && !Part(_views.objBtnPlay).ActiveSelf())
    tw::ScaleFromTo(Part(_views.objBtnPlay), glm::vec3(0.8f), glm::vec3(1), 0.3)
        .SetEase(engine::Ease::OutBack);
  Part(_views.objBtnPlay).SetActive(any);
  Part(_views.infoEmptyList).SetActive(!any);
}

void LevelManager::ForceHidePlayButton() {
  Part(_views.objBtnPlay).SetActive(false);
}

void LevelManager::ShowBlocker(bool shown) {
  Part(_views.blocker).SetActive(shown);
}

void LevelManager::SendLevelEvent(std::string_view eventName, std::string_view action) {
  UAManager::SendCustomEvent(eventName,
                             {{"actionName", action}, {"PackSelectionType", SelectionTypeName()}});
}

// With single selection the chosen list is used as it stands; with multiple selection it is
// rebuilt from the tiles, in catalogue order. The events come after that, since they report the
// list's contents.
void LevelManager::ClickPlay() {
  SendLevelEvent("Level", "Play");
  auto sendPlayed = [&] {
    for (const Models::Category& pack : GameData::SelectedCategories())
      UAManager::SendCustomEvent("LevelPlayed", {{"actionName", "Tap"},
                                                 {"PackID", std::to_string(pack.main_category)},
                                                 {"PackSelectionType", SelectionTypeName()}});
  };
  if (!GameData::CanSelectMultiplePack()) {
    sendPlayed();
  } else {
    GameData::SelectedCategories().clear();
    for (const Models::Category& pack : GameData::Levels())
      if (GetCatState(pack)) GameData::SelectedCategories().push_back(pack);
    sendPlayed();
    SaveLevelSelected();
  }
  // With nothing chosen the screen stays open, and the button and hint are brought back in line
  // with the tiles.
  if (GameData::SelectedCategories().empty()) {
    ShowHidePlayButton();
    return;
  }
  UAManager::SendCustomEvent(
      "LevelSelect", {{"actionName", "Tap"},
                      {"PacksCount", static_cast<int32_t>(GameData::SelectedCategories().size())},
                      {"PackSelectionType", SelectionTypeName()}});
  if (!GameData::IsFirstTap()) {
    // Set before sending, so later plays skip this event for as long as the flag stays set.
    GameData::IsFirstTap() = true;
    UAManager::SendCustomEvent(
        "LevelFirstTap",
        {{"actionName", "Tap"}, {"PackID", "8888"}, {"PackSelectionType", SelectionTypeName()}});
  }
  SendLevelEvent("Level", "End");
  engine::ScreenManager::Current().LoadScreen("Game");
}

// Also refreshes _preselected, so Preselected() agrees with what was stored. The text is the JSON
// array of pack ids that LoadPreselection reads back on the next opening.
void LevelManager::SaveLevelSelected() {
  _preselected.clear();
  for (const Models::Category& pack : GameData::Levels())
    if (GetCatState(pack)) _preselected.push_back(pack.id);
  const std::string text = JsonHelper::ToJson(_preselected);
  Context::Current().Prefs().SetString(kCategoriesSelectedKey, text);
  Context::Current().Logger().Write("save category : " + text);
}

// Leaves without storing the current picks; ClickPlay is what saves them.
void LevelManager::ClickBack() {
  SendLevelEvent("Level", "Back");
  engine::ScreenManager::Current().LoadScreen("Player");
}

void LevelManager::CLickSettings() {
  SendLevelEvent("Level", "Settings");
  engine::ScreenManager::Current().OpenOverlay("Settings");
}

void LevelManager::RefreshToSinglePackScreen() {
  for (LevelItem* tile : _tiles) tile->RefreshToSinglePackSelection();
  // Hidden directly instead of through ShowHidePlayButton, which would show either the button or
  // the hint while multiple selection is still allowed.
  ForceHidePlayButton();
  Part(_views.infoEmptyList).SetActive(false);
}

}  // namespace quillora
