#pragma once
// OnboardingManager: the first-run onboarding's frame. It holds the pages in order, moves
// between them (sliding, with the step bar following), remembers the segment the group chose,
// and completes once the last page is left, recording "KEY_HadFinishOnBoarding".

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "models/enums.h"
#include "onboarding/onboarding_interface.h"

namespace quillora {

class OnboardingScreenBase;
class OnboardingProgressBarController;

class OnboardingManager : public engine::Component, public IOnboarding {
 public:
  static constexpr const char* kHadFinishOnboardingKey = "KEY_HadFinishOnBoarding";

  OnboardingManager() = default;
  std::unique_ptr<engine::Component> Clone() const override { return nullptr; }

  // What the manager does when the onboarding object starts: the step bar set up, every page
  // but the first hidden, the first page slid in.
  void Begin();
  void NextScreen();
  void Back();
  void GoTo(int index, bool isBack);
  void SetSegment(Models::SegmentType segment) { SelectedSegment = segment; }
  void Complete();

  bool IsCompleted() const override { return _completed; }
  void SetCompleted(bool completed) override { _completed = completed; }

  int CurrentIndex() const { return _currentIndex; }
  int ScreenCount() const { return static_cast<int>(onboardingScreens.size()); }
  OnboardingScreenBase* CurrentScreen() const;

  std::vector<OnboardingScreenBase*> onboardingScreens;
  OnboardingProgressBarController* progressBar = nullptr;
  // The back control, shown except on the first page (may be null).
  engine::NodeRef backButton;
  Models::SegmentType SelectedSegment = Models::SegmentType::None;

 private:
  void ShowBack();
  int _currentIndex = 0;
  bool _completed = false;
};

}  // namespace quillora
