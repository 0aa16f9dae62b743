/*
 * Draws progress as a row of coloured segments and a text count, both worked out from the current
 * step and the total. Awake sets the starting state and has to run before the step calls, which
 * repaint segments and label through two refresh methods, at once or with tweens. A new refresh
 * kills the tween it replaces, so an old animation cannot overwrite a newer state.
 */
#include "onboarding/onboarding_progress_bar.h"

#include <fmt/format.h>
#include <algorithm>

#include "engine/engine.h"
#include "engine/scene/node_tweens.h"
#include "engine/scene/opacity_group.h"
#include "engine/scene/panel.h"
#include "engine/scene/text_label.h"

namespace quillora {
namespace tw = engine::node_tweens;

OnboardingProgressBarController::OnboardingProgressBarController(
    std::vector<engine::Node*> progressImages, engine::Node* tmpStepCount, bool hiddenOnAwake)
    : _hiddenOnAwake(hiddenOnAwake) {
  // Nodes are kept as handles and looked up on each use, so a segment or label that is gone is
  // skipped.
  for (engine::Node* image : progressImages) _images.push_back(image->Ref());
  if (tmpStepCount) _label = tmpStepCount->Ref();
}

OnboardingProgressBarController::~OnboardingProgressBarController() {
  _fadeTween.Kill();
  _labelTween.Kill();
  for (auto& tween : _imageTweens) tween.Kill();
}

void OnboardingProgressBarController::Awake() {
  _currentIndex = 0;
  _totalSteps = static_cast<int>(_images.size());
  // RefreshSegments indexes this list by segment number, so it must be sized before the first
  // refresh.
  _imageTweens.assign(_images.size(), engine::Tween());
  RefreshSegments(false);
  RefreshLabel(false);
  if (_hiddenOnAwake) SetVisible(false, false);
}

void OnboardingProgressBarController::SetTotalSteps(int total) {
  // Held between 1 and the number of segments: with three, 5 becomes 3 and 0 becomes 1. The
  // current step is then pulled back inside the new total.
  _totalSteps = std::clamp(total, 1, std::max(1, static_cast<int>(_images.size())));
  _currentIndex = std::clamp(_currentIndex, 0, _totalSteps - 1);
  RefreshSegments(false);
  RefreshLabel(false);
}

void OnboardingProgressBarController::SetStep(int stepIndex, bool animate) {
  // The upper bound is kept at 0 or more because Awake leaves the total at 0 when there are no
  // segments, and clamp needs ordered bounds.
  _currentIndex = std::clamp(stepIndex, 0, std::max(_totalSteps - 1, 0));
  RefreshSegments(animate);
  RefreshLabel(animate);
}

void OnboardingProgressBarController::RefreshSegments(bool animate) {
  for (size_t i = 0; i < _images.size(); ++i) {
    engine::Node* image = _images[i].Get();
    if (!image) continue;
    const bool active = static_cast<int>(i) < _totalSteps;
    if (image->ActiveSelf() != active) image->SetActive(active);
    if (!active) continue;
    _imageTweens[i].Kill();
    auto* panel = image->GetComponent<engine::Panel>();
    if (!panel) continue;
    // At index 1 of three steps, segments 0 and 1 are done and 2 is not.
    const engine::Color to = static_cast<int>(i) <= _currentIndex ? colDone : colNotDone;
    if (animate) {
      // Reading the panel's own colour as the start lets an interrupted change go on from where it
      // stopped.
      _imageTweens[i] = engine::Current()
                            .Tweens()
                            .To<glm::vec4>([panel] { return panel->color; },
                                           [panel](glm::vec4 c) {
                                             panel->color = c;
                                             panel->bottomColor = c;
                                           },
                                           to, stepDuration)
                            .SetTarget(image)
                            .SetLifetime(panel)
                            .SetRealtime();
    } else {
      panel->color = panel->bottomColor = to;
    }
  }
}

std::string OnboardingProgressBarController::Label() const {
  engine::Node* label = _label.Get();
  auto* text = label ? label->GetComponent<engine::Text>() : nullptr;
  return text ? text->GetText() : "";
}

void OnboardingProgressBarController::RefreshLabel(bool animate) {
  engine::Node* label = _label.Get();
  auto* text = label ? label->GetComponent<engine::Text>() : nullptr;
  if (!text) return;
  const std::string shown = fmt::format(fmt::runtime(stepFormat), _currentIndex + 1, _totalSteps);
  _labelTween.Kill();
  if (!animate) {
    text->SetText(shown);
    // A killed fade may have left the label partly transparent.
    label->SetGroupOpacity(1);
    return;
  }
  engine::Sequence sequence = engine::Current().Tweens().MakeSequence();
  sequence.Append(tw::Fade(*label, 0, fadeDuration / 2).SetEase(engine::Ease::OutQuad));
  // The text changes while the label is faded out, half of fadeDuration after the start.
  sequence.AppendCallback([text, shown] { text->SetText(shown); });
  sequence.Append(tw::Fade(*label, 1, fadeDuration / 2).SetEase(engine::Ease::OutQuad));
  sequence.SetRealtime();
  // Its callback writes into the label's text, so it goes with that text, whenever that goes.
  sequence.SetLifetime(text);
  _labelTween = sequence;
}

void OnboardingProgressBarController::SetVisible(bool visible, bool animate) {
  engine::Node& node = GetNode();
  _fadeTween.Kill();
  auto& group = node.GetOrAddComponent<engine::OpacityGroup>();
  // Touch handling switches at once, so a bar that is still fading out no longer takes input.
  group.interactable = visible;
  group.blocksRaycasts = visible;
  if (animate)
    _fadeTween = tw::Fade(node, visible ? 1.0f : 0.0f, fadeDuration)
                     .SetEase(engine::Ease::OutQuad)
                     .SetRealtime();
  else
    node.SetGroupOpacity(visible ? 1.0f : 0.0f);
}

bool OnboardingProgressBarController::IsVisible() const {
  auto* group = GetNode().GetComponent<engine::OpacityGroup>();
  // During a fade-out this stays true until the opacity reaches 0.
  return group && group->alpha > 0;
}

engine::Color OnboardingProgressBarController::SegmentColor(int index) const {
  engine::Node* image =
      index >= 0 && index < static_cast<int>(_images.size()) ? _images[index].Get() : nullptr;
  auto* panel = image ? image->GetComponent<engine::Panel>() : nullptr;
  return panel ? panel->color : engine::Color(0);
}

}  // namespace quillora
