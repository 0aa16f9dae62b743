#pragma once
// The answer banner of a trivia card: the answer stays hidden behind a "show the answer"
// control that wobbles now and then to be noticed; revealing it starts the card's timer when
// that has not been started yet. A behaviour on the banner's node: its wobble ends with it.

#include <functional>
#include <string>

#include "engine/scene/behaviour.h"
#include "engine/scene/node.h"
#include "engine/tasks/task.h"

namespace quillora {

class BottomBannerTriviaManager final : public engine::Behaviour {
 public:
  // Layout objects.
  engine::NodeRef answerTmp;
  engine::NodeRef answerCG;
  engine::NodeRef ShowAnswerObj;
  engine::NodeRef panelT;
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
  bool Wobbling() const { return PendingSteps() > 0; }

 private:
  void Punch();
};

}  // namespace quillora
