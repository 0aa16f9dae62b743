/*
 * Slides and fades one onboarding page in and out around its resting position. Moving in starts
 * the fade and the slide together, while moving out slides first and fades when the slide ends.
 * Forward moves travel left and back moves travel right.
 */
#include "onboarding/onboarding_screen_base.h"

#include "engine/scene/node_tweens.h"
#include "onboarding/onboarding_manager.h"

namespace quillora {
namespace tw = engine::node_tweens;

OnboardingScreenBase::~OnboardingScreenBase() {
  // The completion callbacks of both tweens capture this object, so they must not outlive it.
  _fade.Kill();
  _slide.Kill();
}

void OnboardingScreenBase::Created() {
  // The slides are measured from this position, so the page must be placed before this call and
  // not yet moved.
  onscreenPos = GetNode().AnchoredPosition();
}

OnboardingManager* OnboardingScreenBase::Manager() const {
  for (engine::Node* node = GetNode().Parent(); node; node = node->Parent())
    if (auto* manager = node->GetComponent<OnboardingManager>()) return manager;
  return nullptr;
}

float OnboardingScreenBase::SlideDistance() const {
  const engine::Node* parent = GetNode().Parent();
  return parent ? parent->Size().x : 1080;
}

void OnboardingScreenBase::Show() {
  IsShown = true;
  GetNode().SetActive(true);
  _fade.Kill();
  _fade = tw::Fade(GetNode(), 1, kFadeSeconds);
}

void OnboardingScreenBase::Hide() {
  IsShown = false;
  _fade.Kill();
  _fade = tw::Fade(GetNode(), 0, kFadeSeconds).OnComplete([this] {
    // The page may have been shown again since the fade began.
    if (!IsShown) GetNode().SetActive(false);
  });
}

void OnboardingScreenBase::HideInstant() {
  IsShown = false;
  _fade.Kill();
  GetNode().SetGroupOpacity(0);
  GetNode().SetActive(false);
}

void OnboardingScreenBase::Slide(glm::vec2 from, glm::vec2 to, Done onComplete, bool hideAtEnd) {
  _slide.Kill();
  GetNode().SetAnchoredPosition(from);
  _slide = tw::MoveAnchored(GetNode(), to, moveDuration)
               .SetEase(moveEase)
               .OnComplete([this, hideAtEnd, done = std::move(onComplete)] {
                 // The fade only starts here, so the caller's callback runs before the page is
                 // inactive.
                 if (hideAtEnd) Hide();
                 if (done) done();
               });
}

void OnboardingScreenBase::MoveIn(Done onComplete) {
  Show();
  // With a parent 1080 wide, the page starts 1080 to the right of its place; MoveOut later ends
  // 1080 to the left.
  Slide(onscreenPos + glm::vec2(SlideDistance(), 0), onscreenPos, std::move(onComplete), false);
}

void OnboardingScreenBase::MoveInBack(Done onComplete) {
  Show();
  Slide(onscreenPos - glm::vec2(SlideDistance(), 0), onscreenPos, std::move(onComplete), false);
}

void OnboardingScreenBase::MoveOut(Done onComplete) {
  // Starting from the current position avoids a jump when the page leaves before its slide in has
  // ended.
  Slide(GetNode().AnchoredPosition(), onscreenPos - glm::vec2(SlideDistance(), 0),
        std::move(onComplete), true);
}

void OnboardingScreenBase::MoveOutBack(Done onComplete) {
  Slide(GetNode().AnchoredPosition(), onscreenPos + glm::vec2(SlideDistance(), 0),
        std::move(onComplete), true);
}

}  // namespace quillora
