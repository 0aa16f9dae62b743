#pragma once
// PlayerManager: the "Player" screen. It hosts the player list (PlayerUI), lets the group on to
// "Level" (by Play or by the settings panel) only once two players or more are entered, and
// opens the settings panel.

#include "engine/screens/screen.h"
#include "models/enums.h"

namespace quillora {

class PlayerUI;

class PlayerManager : public engine::Screen {
 public:
  PlayerManager();
  void Open() override;
  // The packs need the minimum of players: with fewer, a new entry opens and the screen stays.
  bool MayLeaveFor(std::string_view next) override;

  void ClickAdd();
  void ClickPlay();
  void ClickSettings();
  void ReleaseKeyboard();
  // The segment the onboarding stored; None when there is none.
  static Models::SegmentType LoadSavedSegment();

  PlayerUI* List() const { return _list; }

 private:
  PlayerUI* _list = nullptr;
};

}  // namespace quillora
