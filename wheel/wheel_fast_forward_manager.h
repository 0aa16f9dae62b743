#pragma once
// The speed button of the game screen: normal or double speed for the wheel's turn. It only
// switches while the game flow's spin is available, and the choice lasts for the game screen.

#include <functional>
#include <string>

#include "engine/scene/color.h"
#include "engine/scene/node.h"

namespace quillora {

class WheelFastForwardManager {
 public:
  int multiplier = 1;
  bool isNormalSpeed = true;

  // Layout objects: two labels, the button's background and its play icon.
  engine::NodeRef fastForwardText;
  engine::NodeRef fastForwardDisplayText;
  engine::NodeRef background;
  engine::NodeRef playIcon;
  engine::Color NormalSpeedColor{1, 1, 1, 1};
  engine::Color FastForwardSpeedColor{1, 1, 1, 1};
  // Pictures (or symbols, for an icon label) of the play icon.
  std::string normalPlaySprite = "play";
  std::string fastForwardPlaySprite = "fast_forward";

  // Whether the game flow's spin button is live.
  std::function<bool()> spinAvailable;

  // The speed button.
  void ClickChangeFastForward();
  // Sets the multiplier and the display, leaving isNormalSpeed as it is.
  void SetFastForward(int m);
  void RefreshDisplay();
};

// The wheel's skip button: shows the card without spinning.
class WheelSkipManager {
 public:
  std::function<void()> skipWheelSpinning;
  void SkipWheelSpin() {
    if (skipWheelSpinning) skipWheelSpinning();
  }
};

}  // namespace quillora
