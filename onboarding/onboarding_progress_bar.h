#pragma once
// OnboardingProgressBarController: the step bar of the onboarding: one segment per page, the
// ones reached in the "done" colour, and an optional "2/3" label. Its tweens run in real time.

#include <string>
#include <vector>

#include "engine/scene/color.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/tweens/tween.h"

namespace quillora {

class OnboardingProgressBarController : public engine::Component {
 public:
  // `progressImages` are the segments (panels), `tmpStepCount` the label (may be null).
  OnboardingProgressBarController(std::vector<engine::Node*> progressImages,
                                  engine::Node* tmpStepCount, bool hiddenOnAwake);
  ~OnboardingProgressBarController() override;
  std::unique_ptr<engine::Component> Clone() const override { return nullptr; }

  // Runs what the bar does when it is created (call once it sits on its node).
  void Awake();
  void SetTotalSteps(int total);
  void SetStep(int stepIndex, bool animate);
  void NextStep(bool animate) { SetStep(_currentIndex + 1, animate); }
  void PreviousStep(bool animate) { SetStep(_currentIndex - 1, animate); }
  void Show(bool animate) { SetVisible(true, animate); }
  void Hide(bool animate) { SetVisible(false, animate); }
  void SetVisible(bool visible, bool animate);

  int CurrentStep() const { return _currentIndex + 1; }
  int TotalSteps() const { return _totalSteps; }
  bool IsVisible() const;
  // The colour a segment shows (its panel's), for tests and the tour.
  engine::Color SegmentColor(int index) const;
  std::string Label() const;

  engine::Color colDone{1, 1, 1, 1};
  engine::Color colNotDone{0.30980393f, 0.17254902f, 0.39215687f, 1};
  double fadeDuration = 0.25;
  double stepDuration = 0.25;
  std::string stepFormat = "{0}/{1}";

 private:
  void RefreshSegments(bool animate);
  void RefreshLabel(bool animate);
  std::vector<engine::NodeRef> _images;
  engine::NodeRef _label;
  bool _hiddenOnAwake = false;
  int _currentIndex = 0;
  int _totalSteps = 1;
  engine::Tween _fadeTween, _labelTween;
  std::vector<engine::Tween> _imageTweens;
};

}  // namespace quillora
