/*
 * Fills one pack's tile and turns taps into a selection. ShowLevel comes first: it sets the
 * manager and the tile's own copy of the pack, which the other methods rely on. A tap goes through
 * Click to SetState, which flips the flag, animates the tile and tells the manager; in single-pack
 * mode the end of the bar's tween also writes the pack to GameData and starts play. FitBar and
 * UpdateDownload are called from outside to keep the bar's width and the download line current.
 */
#include "packs/level_item.h"

#include <algorithm>

#include "content/content_loader.h"
#include "engine/engine.h"
#include "engine/scene/button.h"
#include "engine/scene/image.h"
#include "engine/scene/node_tweens.h"
#include "engine/scene/panel.h"
#include "engine/scene/text_label.h"
#include "packs/level_layout.h"
#include "packs/level_manager.h"
#include "packs/pack_downloads.h"
#include "storage/game_data.h"
#include "ui/widgets.h"

namespace quillora {
namespace {
namespace tw = engine::node_tweens;
using engine::Ease;

engine::Color ToColor(const Color& c) {
  return {c.r, c.g, c.b, c.a};
}

}  // namespace

// The bar may still be moving when the tile goes; its tween must not outlive it.
LevelItem::~LevelItem() {
  _barTween.Kill();
}

engine::Node* LevelItem::Part(const char* name) const {
  return GetNode().Find(name);
}

PictureRef LevelItem::ShownIcon() const {
  auto* image = GetNode().FindComponent<engine::Image>(level_tile::kIcon);
  return image ? image->picture : nullptr;
}

void LevelItem::ShowIcon(const PictureRef& picture) {
  if (auto* image = GetNode().FindComponent<engine::Image>(level_tile::kIcon)) {
    image->picture = picture;
    // Without a picture the image turns fully transparent, so the tile shows no blank square while
    // its icon is awaited.
    image->color.a = picture ? 1.0f : 0.0f;
  }
}

void LevelItem::ShowLevel(LevelManager& levelManager, const Models::Category& category,
                          bool isSelected, double animationDuration) {
  _manager = &levelManager;
  _category = category;
  // The tile needs only the pack's number, texts and looks, so its copy drops the challenges.
  // Starting play takes the pack from GameData::Levels() instead.
  _category.challenges.clear();
  // The selection mode decides whether the caller's wish counts: the first mode follows it, the
  // second opens every tile unselected, and the third follows it only while several packs may be
  // selected.
  switch (GameData::PackSelectionType()) {
    case Models::PackSelectionType::MultiSelection:
      selected = isSelected;
      break;
    case Models::PackSelectionType::UniqueSelection:
      selected = false;
      break;
    case Models::PackSelectionType::UniqueSelection_v2:
      selected = GameData::CanSelectMultiplePack() && isSelected;
      break;
  }
  engine::Node& node = GetNode();
  ShowIcon(category.sprite);
  // An icon that arrives later reaches this tile too, though it holds its own copy.
  if (!_iconListener)
    _iconListener =
        ContentLoader::ListenForIcons([this](const std::string& image, const PictureRef& picture) {
          // The listener hears of other packs' icons as well, so the image name is compared first.
          if (image == _category.image) {
            _category.sprite = picture;
            ShowIcon(picture);
          }
        });
  const engine::Color main = ToColor(category.colorMain);
  for (const char* part : {level_tile::kLeftColor, level_tile::kSelectedColor, level_tile::kBar})
    if (auto* panel = node.FindComponent<engine::Panel>(part)) {
      panel->color = main;
      panel->bottomColor = main;
    }
  if (auto* title = node.FindComponent<engine::Text>(level_tile::kTitle))
    title->SetText(category.name);
  if (auto* text = node.FindComponent<engine::Text>(level_tile::kDescription))
    text->SetText(category.description);
  // The badges stand in a row at the foot of the text column; a tile without them gives the
  // row to its description.
  engine::Node& isNew = *Part(level_tile::kNew);
  engine::Node& two = *Part(level_tile::kTwoPlayers);
  isNew.SetActive(category.isNew);
  two.SetActive(category.main_category == 1020 || category.main_category == 1034);
  two.SetAnchoredPosition(
      {level_tile::kTextLeft + (category.isNew ? isNew.Size().x + level_tile::kBadgeGap : 0),
       level_tile::kBadgeBottom});
  if (engine::Node* description = Part(level_tile::kDescription))
    description->SetHeight(isNew.ActiveSelf() || two.ActiveSelf()
                               ? level_tile::kDescriptionHeight
                               : level_tile::kDescriptionHeightAlone);
  // The selected look is set at once here, without tweens, since the tile is being filled rather
  // than tapped.
  Part(level_tile::kActiveLight)->SetActive(selected);
  Part(level_tile::kBar)->SetWidth(selected ? BarWidth() : 0);
  Part(level_tile::kLeftColor)->SetLocalScale(selected ? 1.0f : 0.96f);
  // A pack that opens already selected gets no tap, so its download has to be started here.
  if (selected) PackDownloads::Start(category.main_category);

  if (auto* button = node.GetComponent<engine::Button>()) button->AddListener([this] { Click(); });
  if (animationDuration > 0) {
    // Height and scale drop to zero before the tweens are made, so the tile doesn't flash at full
    // size. Scale is given only its target and needs the starting value set on the node.
    node.SetHeight(0);
    node.SetLocalScale(0.0f);
    tw::HeightFromTo(node, 0, kTileHeight, animationDuration);
    tw::Scale(node, 1.0f, animationDuration).SetEase(Ease::OutBack);
    tw::ShakeRotation(node, animationDuration, {0, 0, 6}, 6, 90, true).SetEase(Ease::Linear);
  } else {
    node.SetHeight(kTileHeight);
    node.SetLocalScale(1.0f);
  }
}

// Before layout has given the tile a width the portrait width stands in: 0 gives 986, while 480
// stays 480.
float LevelItem::BarWidth() const {
  const float width = GetNode().Size().x;
  return width > 0 ? width : SelectWidth;
}

void LevelItem::FitBar() {
  // A running tween is left alone, as setting the width here would fight with it.
  if (selected && !_barTween.IsActive()) Part(level_tile::kBar)->SetWidth(BarWidth());
}

void LevelItem::Click() {
  // Taps do nothing until ShowLevel has set the manager, or while the manager has clicks switched
  // off.
  if (!_manager || !_manager->isCanClick) return;
  const bool wasSelected = selected;
  SetState(!selected);
  // The flag turns true at the first tap that selects a pack; a tap that deselects leaves it
  // alone.
  if (!wasSelected && !GameData::IsFirstTap()) GameData::IsFirstTap() = true;
}

void LevelItem::SetState(bool b) {
  // Setting the state it already has does nothing, so animations and downloads don't start over.
  if (b == selected) return;
  selected = b;
  Part(level_tile::kActiveLight)->SetActive(b);
  if (b) tw::PunchScale(*Part(level_tile::kActiveLight), {0.4f, 0.4f, 0}, 0.35, 8, 1);
  tw::Scale(*Part(level_tile::kLeftColor), b ? 1.0f : 0.96f, 0.25);
  _barTween.Kill();
  // The mode is read when the state changes; switching it during the bar's 0.6 s doesn't alter
  // what this tween does at its end.
  const bool single = !GameData::CanSelectMultiplePack();
  LevelManager* manager = _manager;
  const Models::Category pack = _category;
  _barTween = tw::Width(*Part(level_tile::kBar), b ? BarWidth() : 0, 0.6).SetEase(Ease::OutBounce);
  if (single) {
    _barTween.OnStart([manager] { manager->ShowBlocker(true); });
    // Captures the manager and the pack's number by value, so the callback doesn't read the tile.
    _barTween.OnComplete([manager, number = pack.main_category] {
      // Earlier picks are cleared first, leaving only levels with this number when play starts. If
      // none matches, the list stays empty.
      GameData::SelectedCategories().clear();
      for (const Models::Category& level : GameData::Levels())
        if (level.main_category == number) GameData::SelectedCategories().push_back(level);
      manager->ClickPlay();
    });
  }
  // Comes after the flag has changed, so the manager can judge the button by the new selection.
  manager->ShowHidePlayButton();
  if (b) PackDownloads::Start(pack.main_category);
}

void LevelItem::RefreshToSinglePackSelection() {
  if (_manager)
    engine::Current().GetContext().Logger().Write("Refresh to single pack selection : " +
                                                  _category.name);
  selected = false;
  Part(level_tile::kActiveLight)->SetActive(false);
  tw::Scale(*Part(level_tile::kLeftColor), 0.96f, 0.25);
  // Ending the old tween also drops its single-pack callbacks; the replacement has none, so the
  // bar empties without starting play.
  _barTween.Kill();
  _barTween = tw::Width(*Part(level_tile::kBar), 0, 0.6).SetEase(Ease::OutBounce);
}

void LevelItem::UpdateDownload() {
  engine::Node* line = Part(level_tile::kDownload);
  if (!line) return;
  const PackDownloads::State state = PackDownloads::Of(_category.main_category);
  if (state == PackDownloads::State::Loading) {
    // No byte counts come with the download: the line eases towards 90 % while it runs.
    line->SetActive(true);
    // Each call covers 4 % of the way left to 0.9: from 0 it goes to 0.036, then to about 0.071,
    // slowing as it nears. The pace follows how often this is called.
    _downloadShown += (0.9f - _downloadShown) * 0.04f;
    ui::SetProgress(*line, _downloadShown, false);
  } else if (line->ActiveSelf()) {
    // Once loading has ended, the line fills by 0.08 a call up to 1: from 0.8 it takes 0.88, 0.96,
    // 1. It then hides and returns to 0 for the next download.
    _downloadShown = std::min(1.0f, _downloadShown + 0.08f);
    ui::SetProgress(*line, _downloadShown, false);
    if (_downloadShown >= 1) {
      line->SetActive(false);
      _downloadShown = 0;
    }
  }
}

}  // namespace quillora
