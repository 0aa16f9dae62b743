/*
 * Wobbles a panel on timed steps and switches between the answer and the control that reveals it.
 * Start and AnimateTriviaBanner each stop earlier steps before scheduling Punch, so at most one
 * wobble loop runs. Revealing the answer ends the wobbles; hiding it again does not restart them.
 */
#include "feedback/bottom_banner_trivia_manager.h"

#include "engine/engine.h"
#include "engine/scene/node_tweens.h"
#include "engine/scene/text_label.h"
#include "engine/tasks/awaiters.h"

namespace quillora {
namespace nt = engine::node_tweens;

void BottomBannerTriviaManager::Start() {
  if (ShowAnswerObj) ShowAnswerObj->SetActive(true);
  if (answerCG) answerCG->SetGroupOpacity(0);
  StopSteps();
  engine::Behaviour::Start([this]() -> engine::Task {
    co_await engine::WaitRealtime(1);
    Punch();
    co_await engine::WaitRealtime(0.7);
    // Wobbles fall at about 1 s, then 6.7 s (1 + 0.7 + 5), then 11.7 s.
    for (;;) {
      co_await engine::Wait(5);
      Punch();
    }
  });
}

void BottomBannerTriviaManager::Punch() {
  engine::Node* panel = panelT.Get();
  if (!panel) {
    StopSteps();
    return;
  }
  nt::PunchRotation(*panel, {0, 0, 5}, 0.7, 10, 1).SetEase(engine::Ease::InSine);
}

void BottomBannerTriviaManager::SetupAnswerText(const std::string& text) {
  if (answerTmp)
    if (auto* label = answerTmp->GetComponent<engine::Text>()) label->SetText(text);
}

void BottomBannerTriviaManager::ClickShowAnswer() {
  AnswerIsRevealed = true;
  StopBannerAnimation();
  if (answerCG) answerCG->SetGroupOpacity(1);
  if (ShowAnswerObj) ShowAnswerObj->SetActive(false);
  if (timerShownNotStarted && timerShownNotStarted() && startTimer) startTimer();
}

void BottomBannerTriviaManager::ClickHideAnswer() {
  if (ShowAnswerObj) ShowAnswerObj->SetActive(true);
  if (answerCG) answerCG->SetGroupOpacity(0);
}

void BottomBannerTriviaManager::AnimateTriviaBanner(int loops, double delay) {
  StopBannerAnimation();
  engine::Behaviour::Start([this, loops, delay]() -> engine::Task {
    // The delay comes before each wobble: 3 loops with a delay of 2 wobble at 2, 4 and 6 s, and
    // zero loops only stops the animation.
    for (int i = 0; i < loops; ++i) {
      co_await engine::Wait(delay);
      Punch();
    }
  });
}

void BottomBannerTriviaManager::StopBannerAnimation() {
  StopSteps();
  engine::Node* panel = panelT.Get();
  if (!panel) return;
  engine::Current().Tweens().Kill(panel);
  // A tween killed mid-swing could leave the panel at any angle, so the resting tilt is set
  // explicitly.
  panel->SetLocalEulerAngles({0, 0, 2.5f});
}

}  // namespace quillora
