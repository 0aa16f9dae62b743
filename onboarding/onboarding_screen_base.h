#pragma once
// OnboardingScreenBase: the base of every onboarding page. It owns the page's slides (in from
// the right going forward, from the left going back) and its fades; pages say which analytics
// step they are.

#include <functional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/tweens/ease.h"
#include "engine/tweens/tween.h"

namespace quillora {

class OnboardingManager;

class OnboardingScreenBase : public engine::Component {
 public:
  using Done = std::function<void()>;
  static constexpr double kFadeSeconds = 0.2;

  OnboardingScreenBase() = default;
  ~OnboardingScreenBase() override;
  std::unique_ptr<engine::Component> Clone() const override { return nullptr; }

  // Takes the resting position; called once the page is in place in the layout.
  virtual void Created();

  // The step name analytics uses for this page; empty sends no step events.
  virtual std::string AnalyticsStep() const { return {}; }
  virtual void Show();
  virtual void Hide();
  virtual void HideInstant();
  virtual void MoveIn(Done onComplete = {});
  virtual void MoveOut(Done onComplete = {});
  virtual void MoveInBack(Done onComplete = {});
  virtual void MoveOutBack(Done onComplete = {});

  // The nearest manager above the page.
  OnboardingManager* Manager() const;
  // The width of the page's parent.
  float SlideDistance() const;

  double moveDuration = 0.5;
  engine::Ease moveEase = engine::Ease::OutBack;
  glm::vec2 onscreenPos{0, 0};
  bool IsShown = false;

 private:
  void Slide(glm::vec2 from, glm::vec2 to, Done onComplete, bool hideAtEnd);
  engine::Tween _fade, _slide;
};

}  // namespace quillora
