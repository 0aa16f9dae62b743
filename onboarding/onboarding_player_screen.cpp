/*
 * Ties the player list's active time to the page's slides. The list starts or resumes when a slide
 * in has finished, and is suspended before a slide out begins. The first entry starts it with the
 * segment the manager holds, and later entries only resume it.
 */
#include "onboarding/onboarding_player_screen.h"

#include "analytics/ua_manager.h"
#include "onboarding/onboarding_manager.h"
#include "platform/context.h"
#include "players/player_ui.h"
#include "storage/game_data.h"

namespace quillora {

void OnboardingPlayerScreen::Created() {
  OnboardingScreenBase::Created();
  if (!playerUI) playerUI = GetNode().GetComponentInChildren<PlayerUI>(true);
  if (!playerUI) {
    Context::Current().Logger().Write("OnboardingPlayerScreen on '" + GetNode().Name() +
                                      "' has no PlayerUI assigned.");
    return;
  }
  playerUI->IsOnBoarding = true;
}

void OnboardingPlayerScreen::MoveIn(Done onComplete) {
  OnboardingScreenBase::MoveIn([this, done = std::move(onComplete)] {
    Enter();
    if (done) done();
  });
}

void OnboardingPlayerScreen::MoveInBack(Done onComplete) {
  OnboardingScreenBase::MoveInBack([this, done = std::move(onComplete)] {
    Enter();
    if (done) done();
  });
}

void OnboardingPlayerScreen::MoveOut(Done onComplete) {
  Leave();
  OnboardingScreenBase::MoveOut(std::move(onComplete));
}

void OnboardingPlayerScreen::MoveOutBack(Done onComplete) {
  Leave();
  OnboardingScreenBase::MoveOutBack(std::move(onComplete));
}

void OnboardingPlayerScreen::Enter() {
  if (!playerUI) return;
  if (_entered) {
    playerUI->Resume();
    return;
  }
  // Set once and not cleared on leaving, so the event and StartBegin belong to the first visit
  // only.
  _entered = true;
  UAManager::SendCustomEvent("Player", {{"actionName", "OpenOnboard"}});
  playerUI->StartBegin(ResolveSegment());
}

void OnboardingPlayerScreen::Leave() {
  if (playerUI) playerUI->Suspend();
}

Models::SegmentType OnboardingPlayerScreen::ResolveSegment() const {
  OnboardingManager* manager = Manager();
  return manager ? manager->SelectedSegment : Models::SegmentType::None;
}

void OnboardingPlayerScreen::ClickNext() {
  if (!playerUI) return;
  // The list handles the press before the players are counted, so what it stores now is included:
  // one player stays on the page, two move on.
  playerUI->PlayCTAatOnBoarding();
  if (GameData::Players().size() >= 2)
    if (OnboardingManager* manager = Manager()) manager->NextScreen();
}

}  // namespace quillora
