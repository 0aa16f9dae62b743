#pragma once
// OnboardingPlayerScreen: the onboarding's last page, hosting the player list of the Player
// screen. Its continue button stores the roster and ends the onboarding once two players or
// more are entered.

#include "models/enums.h"
#include "onboarding/onboarding_screen_base.h"

namespace quillora {

class PlayerUI;

class OnboardingPlayerScreen : public OnboardingScreenBase {
 public:
  void Created() override;
  std::string AnalyticsStep() const override { return "Player"; }
  void MoveIn(Done onComplete = {}) override;
  void MoveInBack(Done onComplete = {}) override;
  void MoveOut(Done onComplete = {}) override;
  void MoveOutBack(Done onComplete = {}) override;

  void Enter();
  void Leave();
  Models::SegmentType ResolveSegment() const;
  void ClickNext();

  PlayerUI* playerUI = nullptr;

 private:
  bool _entered = false;
};

}  // namespace quillora
