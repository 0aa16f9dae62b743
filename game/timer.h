#pragma once
// The countdown of a timed card: play, pause and resume on one button, skip and restart. The
// last five seconds pop and vibrate; the end of the countdown (or skip) hands the card its
// Done button. "Now" is the game clock. Timer::Instance() is the timer created last.
// The timer is a behaviour on its node ("Timer" of the card): its countdown stops the moment
// the card is destroyed, whatever the countdown was doing.

#include <functional>
#include <string>

#include "engine/scene/behaviour.h"
#include "engine/scene/node.h"
#include "models/category.h"
#include "models/challenge.h"

namespace quillora {

class Timer final : public engine::Behaviour {
 public:
  // Vibration lengths (ms) for the shown numbers 0 to 5.
  static int VibrationFor(int shown);

  // `node` holds "Number", "PlayPause" (with "Icon"), "Skip" and "Restart". Hides it at once.
  // Added to `node` (node.AddComponent<Timer>(node)).
  explicit Timer(engine::Node& node);
  ~Timer() override;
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
  // The card is over: the countdown stops where it is and the buttons no longer answer.
  void Halt();
  bool Halted() const { return _halted; }

  int iTime = 0;
  bool isRunning = false;
  bool isStarted = false;
  bool HadBeenStart = false;
  double fEnd = 0;
  double fStartPause = 0;

  // What the number shows now, the picture on the play button, and whether the "tap to start"
  // line shows (only until the count starts, and again after a restart).
  std::string Shown() const;
  std::string PlayPicture() const;
  bool HintShown() const;

 private:
  void Tick();
  void ShowNumber(int v);
  void SetPicture(const std::string& sprite);
  void ShowHint(bool shown);
  void Send(const char* action);

  engine::NodeRef _node;
  engine::NodeRef _number;
  engine::NodeRef _icon;
  engine::NodeRef _hint;
  const Models::Category* _category = nullptr;
  Models::Challenge _challenge;
  std::function<void(bool)> _action;
  std::string _shown;
  bool _halted = false;
};

}  // namespace quillora
