#pragma once
// The answer banner of a trivia card: the answer stays hidden behind a "show the answer"
// control that wobbles now and then to be noticed; revealing it starts the card's timer when
// that has not been started yet.

#include <functional>
#include <string>

#include "engine/scene/node.h"
#include "engine/tasks/step_owner.h"
#include "engine/tasks/task.h"

namespace quillora {

class BottomBannerTriviaManager {
 public:
  // Layout objects.
  engine::Node* answerTmp = nullptr;
  engine::Node* answerCG = nullptr;
  engine::Node* ShowAnswerObj = nullptr;
  engine::Node* panelT = nullptr;
  // The card's timer: shown and not started yet, and its tap.
  std::function<bool()> timerShownNotStarted;
  std::function<void()> startTimer;

  bool AnswerIsRevealed = false;

  // The banner starts: the answer hidden, the first wobble one second later, then every 5 s.
  void Start();
  void SetupAnswerText(const std::string& text);
  void ClickShowAnswer();
  void ClickHideAnswer();
  void AnimateTriviaBanner(int loops, double delay);
  void StopBannerAnimation();
  bool Wobbling() const { return _wobble.PendingSteps() > 0; }

 private:
  void Punch();
  // panelT while it exists (the card may go while the wobble waits).
  engine::Node* Panel() const;
  engine::NodeRef _panel;
  engine::StepOwner _wobble;
};

}  // namespace quillora
