#pragma once
// LevelItem: one pack's tile on the pack screen, named "Cat_" + the pack's id. A tap toggles
// the pack (or, in single-pack mode, picks it and starts the game once the bar has filled);
// a picked pack's challenges start downloading at once, with a thin progress line meanwhile.

#include <cstdint>
#include <memory>

#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/tweens/tween.h"
#include "models/category.h"

namespace quillora {

class LevelManager;

class LevelItem : public engine::Component {
 public:
  // The width of a tile in a portrait list, which a picked tile's bar fills; tiles two to a
  // row on a wide screen are narrower, and their bar fills them (BarWidth).
  static constexpr float SelectWidth = 986;
  static constexpr float kTileHeight = 320;

  LevelItem() = default;
  ~LevelItem() override;
  std::unique_ptr<engine::Component> Clone() const override { return nullptr; }

  void ShowLevel(LevelManager& levelManager, const Models::Category& category, bool isSelected,
                 double animationDuration);
  // The tile's button.
  void Click();
  void SetState(bool b);
  // Forced unselected, without the single-pack start.
  void RefreshToSinglePackSelection();
  // The download line follows the pack's challenges (the screen calls it every frame).
  void UpdateDownload();
  // A picked tile's bar keeps the tile's width when the list lays it out anew (a turned
  // screen); the screen calls it after each layout.
  void FitBar();

  bool selected = false;
  const Models::Category& GetCategory() const { return _category; }
  // The picture on the tile (the pack's icon, once it is there).
  PictureRef ShownIcon() const;

 private:
  engine::Node* Part(const char* name) const;
  float BarWidth() const;
  void ShowIcon(const PictureRef& picture);

  LevelManager* _manager = nullptr;
  Models::Category _category;  // the tile's own copy of the pack (no challenges)
  std::shared_ptr<void> _iconListener;
  engine::Tween _barTween;
  float _downloadShown = 0;
};

}  // namespace quillora
