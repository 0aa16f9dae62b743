#pragma once
// The countdown of a timed card: play, pause and resume on one button, skip and restart. The
// last five seconds pop and vibrate; the end of the countdown (or skip) hands the card its
// Done button. "Now" is the game clock. Timer::Instance() is the timer created last.

#include <functional>
#include <string>

#include "engine/scene/node.h"
#include "engine/tasks/step_owner.h"
#include "models/category.h"
#include "models/challenge.h"

namespace quillora {

class Timer {
 public:
  // Vibration lengths (ms) for the shown numbers 0 to 5.
  static int VibrationFor(int shown);

  // `node` holds "Number", "PlayPause" (with "Icon"), "Skip" and "Restart". Hides it at once.
  explicit Timer(engine::Node& node);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  static Timer* Instance();

  // The play button's symbols.
  std::string sprPlay;
  std::string sprPause;

  void TimerSetup(const Models::Category* category, const Models::Challenge& challenge,
                  std::function<void(bool)> action);
  void Click();
  void Skip();
  void Reload();
  // The timer exists and is shown.
  bool TimerIsActive() const;

  int iTime = 0;
  bool isRunning = false;
  bool isStarted = false;
  bool HadBeenStart = false;
  double fEnd = 0;
  double fStartPause = 0;

  // What the number shows now, and the picture on the play button.
  std::string Shown() const;
  std::string PlayPicture() const;

 private:
  void EveryFrame();
  void ShowNumber(int v);
  void SetPicture(const std::string& sprite);
  void Send(const char* action);

  engine::NodeRef _node;
  engine::Node* _number = nullptr;
  engine::Node* _icon = nullptr;
  const Models::Category* _category = nullptr;
  Models::Challenge _challenge;
  std::function<void(bool)> _action;
  std::string _shown;
  engine::StepOwner _steps;
};

}  // namespace quillora
