/*
 * Two buttons feed one path: the pick goes to the manager, the preferences and analytics, and then
 * the next page is asked for.
 */
#include "onboarding/onboarding_segment_screen.h"

#include "analytics/ua_manager.h"
#include "engine/scene/button.h"
#include "onboarding/onboarding_manager.h"
#include "platform/context.h"
#include "storage/game_data.h"

namespace quillora {

OnboardingSegmentScreen::OnboardingSegmentScreen(engine::Node& btnCouple, engine::Node& btnFriend) {
  btnCouple.GetComponent<engine::Button>()->AddListener([this] { SelectCouple(); });
  btnFriend.GetComponent<engine::Button>()->AddListener([this] { SelectFriend(); });
}

void OnboardingSegmentScreen::MoveInBack(Done onComplete) {
  _picked = false;  // coming back allows a new pick
  OnboardingScreenBase::MoveInBack(std::move(onComplete));
}

void OnboardingSegmentScreen::Select(Models::SegmentType segment) {
  // The first pick counts until MoveInBack clears the flag; a second tap on either button would
  // otherwise call NextScreen twice.
  if (_picked) return;
  _picked = true;
  OnboardingManager* manager = Manager();
  if (manager) manager->SetSegment(segment);
  Persist(segment);
  UAManager::SendActionEvent(
      segment == Models::SegmentType::Couple ? "SegmentCouples" : "SegmentFriends", "Tap");
  if (manager) manager->NextScreen();
}

void OnboardingSegmentScreen::Persist(Models::SegmentType segment) {
  PreferenceStore& prefs = Context::Current().Prefs();
  prefs.SetString(GameData::kSegmentTypeKey, Models::ToString(segment));
  GameData::SetIsCouple(segment == Models::SegmentType::Couple);
  // The key is left set for friends and absent for couples: going back and changing friend to
  // couple must delete it, or the old 1 would survive.
  if (segment == Models::SegmentType::Friend)
    prefs.SetInt(kFinishAtFriendSegmentKey, 1);
  else
    prefs.DeleteKey(kFinishAtFriendSegmentKey);
  prefs.Save();
}

}  // namespace quillora
