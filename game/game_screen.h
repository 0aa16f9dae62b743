#pragma once
// The "Game" screen: the wheel, the turn loop, the card, the banners and the game-over panels,
// each a component that the screen owns. Everything ends with the screen: its steps, its
// tweens and its nodes.

#include <memory>

#include "analytics/event_manager.h"
#include "engine/screens/screen.h"
#include "feedback/bottom_banner_manager.h"
#include "game/challenge_selector.h"
#include "game/game_manager.h"
#include "game/layout/game_screen_layout.h"
#include "game/screen_orientation_check.h"
#include "game/wheel_ending_manager.h"
#include "game/wheel_label_view.h"
#include "wheel/wheel_builder.h"
#include "wheel/wheel_controller.h"
#include "wheel/wheel_fast_forward_manager.h"

namespace quillora {
namespace engine {
class ScreenManager;
}

class GameScreen final : public engine::Screen {
 public:
  static constexpr const char* kName = "Game";

  GameScreen();
  ~GameScreen() override;
  void Open() override;

  GameScreenLayout& Layout() { return _layout; }
  GameManager& Game() { return *_game; }
  WheelController& Wheel() { return _wheel; }
  WheelBuilder& Builder() { return _builder; }
  WheelFastForwardManager& Speed() { return _speed; }
  WheelEndingManager& Endings() { return _endings; }
  BottomBannerManager& Banners() { return _banners; }
  ScreenOrientationCheck& Orientation() { return _orientation; }
  ChallengeSelector& Selector() { return _selector; }

 private:
  GameScreenLayout _layout;
  std::unique_ptr<EventManager> _events;
  BottomBannerManager _banners;
  ScreenOrientationCheck _orientation;
  ChallengeSelector _selector;
  WheelEndingManager _endings;
  WheelFastForwardManager _speed;
  WheelSkipManager _skip;
  WheelController _wheel;
  WheelBuilder _builder;
  WheelLabelView _labels;
  // Last: it goes first, stopping every step and animation before the parts they use.
  std::unique_ptr<GameManager> _game;
};

// Registers the "Game" screen's factory.
void RegisterGameScreen(engine::ScreenManager& screens);

}  // namespace quillora
