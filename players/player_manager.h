#pragma once
// PlayerManager: the "Player" screen. It hosts the player list (PlayerUI), opens "Level" once
// two players or more are entered, and opens the settings panel.

#include "engine/screens/screen.h"
#include "models/enums.h"

namespace quillora {

class PlayerUI;

class PlayerManager : public engine::Screen {
 public:
  PlayerManager();
  void Open() override;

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
