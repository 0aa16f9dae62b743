/*
 * Moves the onboarding from page to page and keeps the slides, step bar, back control and
 * analytics in step. Begin prepares the pages and opens the first, NextScreen and Back go through
 * GoTo, and going on from the last page records completion. Begin has to run after the pages, bar
 * and control are assigned.
 */
#include "onboarding/onboarding_manager.h"

#include "analytics/onboarding_analytics.h"
#include "onboarding/onboarding_progress_bar.h"
#include "onboarding/onboarding_screen_base.h"
#include "platform/context.h"

namespace quillora {

OnboardingScreenBase* OnboardingManager::CurrentScreen() const {
  return _currentIndex >= 0 && _currentIndex < ScreenCount() ? onboardingScreens[_currentIndex]
                                                             : nullptr;
}

void OnboardingManager::Begin() {
  if (onboardingScreens.empty()) {
    Context::Current().Logger().Write("OnboardingManager on '" + GetNode().Name() +
                                      "' has no screens assigned, completing immediately.");
    Complete();
    return;
  }
  for (int i = 1; i < ScreenCount(); ++i) onboardingScreens[i]->HideInstant();
  if (progressBar) {
    // The total goes first because SetStep clamps to it.
    progressBar->SetTotalSteps(ScreenCount());
    progressBar->SetStep(0, false);
  }
  _currentIndex = 0;
  onboardingScreens[0]->MoveIn();
  OnboardingAnalytics::SendStep(OnboardingAnalytics::ActionOpen,
                                onboardingScreens[0]->AnalyticsStep());
  ShowBack();
}

void OnboardingManager::NextScreen() {
  // With three pages, index 2 fails this test, so the last page ends the onboarding instead of
  // moving on.
  if (_currentIndex < ScreenCount() - 1) {
    GoTo(_currentIndex + 1, false);
    return;
  }
  // A repeated press on the last page must not send its end event twice.
  if (_completed) return;
  if (OnboardingScreenBase* page = CurrentScreen())
    OnboardingAnalytics::SendStep(OnboardingAnalytics::ActionEnd, page->AnalyticsStep());
  Complete();
}

void OnboardingManager::Back() {
  if (_currentIndex > 0) GoTo(_currentIndex - 1, true);
}

void OnboardingManager::GoTo(int index, bool isBack) {
  if (index < 0 || index >= ScreenCount()) return;
  if (OnboardingScreenBase* leaving = CurrentScreen()) {
    const std::string step = leaving->AnalyticsStep();
    // Going back reports back and end, then open for the page entered; going forward reports only
    // end and open.
    if (isBack) OnboardingAnalytics::SendStep(OnboardingAnalytics::ActionBack, step);
    OnboardingAnalytics::SendStep(OnboardingAnalytics::ActionEnd, step);
    if (isBack)
      leaving->MoveOutBack();
    else
      leaving->MoveOut();
  }
  _currentIndex = index;
  OnboardingScreenBase* entering = onboardingScreens[index];
  if (isBack)
    entering->MoveInBack();
  else
    entering->MoveIn();
  OnboardingAnalytics::SendStep(OnboardingAnalytics::ActionOpen, entering->AnalyticsStep());
  if (progressBar) progressBar->SetStep(_currentIndex, true);
  ShowBack();
}

void OnboardingManager::ShowBack() {
  if (backButton) backButton->SetActive(_currentIndex > 0);
}

void OnboardingManager::Complete() {
  if (_completed) return;
  PreferenceStore& prefs = Context::Current().Prefs();
  // Saved before the flag is raised, so a wait on IsCompleted cannot end here with the key still
  // unwritten.
  prefs.SetInt(kHadFinishOnboardingKey, 1);
  prefs.Save();
  _completed = true;
}

}  // namespace quillora
