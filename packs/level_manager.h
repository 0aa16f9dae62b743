#pragma once
// LevelManager: the "Level" screen. It lists every pack of the catalogue as a tile, in the
// personalised order, under localised group headers; picks one pack (the game starts at once)
// or several (confirmed by Play, remembered across runs), starts the picked packs' challenge
// downloads, and opens "Game" with GameData::SelectedCategories().

#include <string>
#include <string_view>
#include <vector>

#include "engine/screens/screen.h"
#include "engine/tasks/awaiters.h"
#include "engine/tasks/task.h"
#include "models/category.h"
#include "packs/level_layout.h"

namespace quillora {

class LevelItem;
class PackSelectionToggleManager;

class LevelManager : public engine::Screen {
 public:
  static constexpr const char* kCategoriesSelectedKey = "CategoriesSelected";
  // The list animates at most once in this much time (seconds) within a run.
  static constexpr double kAnimationSpacingSeconds = 180;

  LevelManager();
  ~LevelManager() override;
  // The one live pack screen, or null.
  static LevelManager* Instance();

  void Open() override;

  void ClickPlay();
  void ClickBack();
  void CLickSettings();
  void ShowHidePlayButton();
  void ForceHidePlayButton();
  bool HasSelectedCategory() const;
  bool GetCatState(const Models::Category& category) const;
  void SetState(const Models::Category& category, bool state);
  void SaveLevelSelected();
  void RefreshToSinglePackScreen();
  void ShowBlocker(bool shown);
  // A tap on the blocker while the list builds itself: the rest of the list comes at once (the
  // tiles that are growing reach their size) and the blocker goes, so the next tap picks a
  // pack. A tap is answered, never swallowed by the build.
  void HurryBuild();
  bool BuildHurried() const { return _hurried; }

  bool isCanClick = false;
  // The tile of a pack (found by its name "Cat_" + id), or null.
  LevelItem* TileOf(const Models::Category& category) const;
  std::vector<LevelItem*> Tiles() const;
  const std::vector<int>& Preselected() const { return _preselected; }
  // True once the list is built and its last wait is over.
  bool BuildDone() const { return _buildDone; }
  bool Animated() const { return _animate; }
  PackSelectionToggleManager* Toggle() const { return _toggle; }
  const LevelViews& Views() const { return _views; }

 private:
  void LoadPreselection();
  engine::Task BuildList();
  // Waits `seconds` of game time, or less once the build is hurried.
  engine::UntilWait PauseOrHurried(double seconds);
  void AddHeader(const std::string& group, bool animate);
  void CreateTile(const Models::Category& category, double duration);
  void AdjustTitleSizes();
  void Relayout();
  void SendLevelEvent(std::string_view eventName, std::string_view action);

  LevelViews _views;
  std::vector<int> _preselected;
  std::vector<LevelItem*> _tiles;
  bool _wide = false;  // the list was last laid out for a wide screen
  bool _animate = false;
  bool _buildDone = false;
  bool _hurried = false;
  PackSelectionToggleManager* _toggle = nullptr;
};

}  // namespace quillora
