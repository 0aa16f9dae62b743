#pragma once
// OnboardingSegmentScreen: "who are you playing with?": friends or a partner. The pick is
// stored (the player screen and the pack order read it), reported, and the onboarding moves on.

#include "models/enums.h"
#include "onboarding/onboarding_screen_base.h"

namespace quillora {

class OnboardingSegmentScreen : public OnboardingScreenBase {
 public:
  static constexpr const char* kFinishAtFriendSegmentKey = "PLAYERPREFS_FINISH_AT_FRIEND_SEGMENT";

  // Binds the two choice buttons.
  OnboardingSegmentScreen(engine::Node& btnCouple, engine::Node& btnFriend);
  std::string AnalyticsStep() const override { return "Segment"; }
  void MoveInBack(Done onComplete = {}) override;

  void SelectCouple() { Select(Models::SegmentType::Couple); }
  void SelectFriend() { Select(Models::SegmentType::Friend); }
  void Select(Models::SegmentType segment);
  static void Persist(Models::SegmentType segment);

 private:
  bool _picked = false;
};

}  // namespace quillora
