/*
 * Counts down a card's time and calls the card's action when it runs out or is skipped. TimerSetup
 * arms it, Click starts, pauses and resumes it, and Tick recomputes the remaining time from the
 * engine clock on each frame. The end is stored as a clock time in fEnd, so uneven frames cause no
 * drift. isStarted and isRunning together tell waiting, running and paused apart, and ShowNumber
 * relies on isStarted to stay silent while the timer waits.
 */
#include "game/timer.h"

#include <cmath>

#include "analytics/game_parameters.h"
#include "analytics/ua_manager.h"
#include "engine/engine.h"
#include "engine/scene/image.h"
#include "engine/scene/node_tweens.h"
#include "engine/scene/text_label.h"
#include "game/layout/layout_kit.h"
#include "storage/sound.h"
#include "storage/vibration.h"
#include "ui/icons.h"

namespace quillora {
namespace {
Timer* g_instance = nullptr;
double Now() {
  return engine::Current().Clock().Time();
}
}  // namespace

// ShowNumber asks only for values up to 5, so the default serves 5 and 4.
int Timer::VibrationFor(int shown) {
  switch (shown) {
    case 0:
      return 1000;
    case 1:
      return 500;
    case 2:
    case 3:
      return 250;
    default:
      return 50;
  }
}

Timer::Timer(engine::Node& node)
    : sprPlay(ui::icons::kPlay), sprPause(ui::icons::kPause), _node(node.Ref()) {
  g_instance = this;
  if (engine::Node* number = node.Find("Number")) _number = number->Ref();
  if (engine::Node* hint = node.Find("Hint")) _hint = hint->Ref();
  if (engine::Node* play = node.Find("PlayPause"))
    if (engine::Node* icon = play->Find("Icon")) _icon = icon->Ref();
  layout::OnClick(node, "PlayPause", [this] { Click(); });
  layout::OnClick(node, "Skip", [this] { Skip(); });
  layout::OnClick(node, "Restart", [this] { Reload(); });
  node.SetActive(false);
  EveryFrame([this] { Tick(); });
}

Timer::~Timer() {
  // Only the current instance clears the pointer, so destroying an older timer does not unhook a
  // newer one.
  if (g_instance == this) g_instance = nullptr;
}

Timer* Timer::Instance() {
  return g_instance;
}

void Timer::TimerSetup(const Models::Category* category, const Models::Challenge& challenge,
                       std::function<void(bool)> action) {
  if (engine::Node* node = _node.Get()) node->SetActive(true);
  _category = category;
  _challenge = challenge;
  _action = std::move(action);
  iTime = challenge.timer;
  // Both flags are cleared before ShowNumber, or a time of 5 or less could tick and vibrate before
  // the player starts it.
  isRunning = false;
  isStarted = false;
  ShowNumber(iTime);
  SetPicture(sprPlay);
  ShowHint(true);
}

void Timer::Click() {
  if (_halted) return;
  HadBeenStart = true;
  if (!isStarted) {
    isRunning = true;
    isStarted = true;
    fEnd = Now() + iTime;
    // The full time is already on display from the setup. Without forgetting it, ShowNumber would
    // see the same text, return early and leave the emptied label blank.
    _shown.clear();
    if (auto* text = _number ? _number->GetComponent<engine::Text>() : nullptr) text->SetText("");
    SetPicture(sprPause);
    ShowHint(false);  // the count says the rest
    Send("TimerGameTap");
  } else if (isRunning) {
    isRunning = false;
    fStartPause = Now();
    SetPicture(sprPlay);
    Send("TimerGamePause");
  } else {
    isRunning = true;
    // Moves the end by the length of the pause: an end of 130, paused at 110 and resumed at 118,
    // becomes 138, with 20 s still left.
    fEnd = fEnd + (Now() - fStartPause);
    SetPicture(sprPause);
    Send("TimerGameResume");
  }
}

void Timer::Tick() {
  if (!isRunning || !isStarted) return;
  engine::Current().RequestFrame();  // the count goes on between frames
  const double r = fEnd - Now();
  if (r > 0) {
    // Rounds up so that 0 appears only at the end: 4.3 s left shows 5 and 0.2 s shows 1. Exactly
    // 30 s would give 31, which ShowNumber caps at iTime.
    ShowNumber(static_cast<int>(std::trunc(r)) + 1);
  } else {
    ShowNumber(0);
    isRunning = false;
    // Running out takes the same path as the Skip button, so the action gets true either way.
    Skip();
  }
}

void Timer::ShowNumber(int v) {
  if (v > iTime) v = iTime;
  const std::string text = std::to_string(v);
  // Tick calls this on each frame; returning here makes the sound, vibration and bounce happen
  // once per number.
  if (text == _shown) return;
  _shown = text;
  if (auto* label = _number ? _number->GetComponent<engine::Text>() : nullptr) label->SetText(text);
  if (v <= 5 && isStarted) {
    if (engine::Node* number = _number.Get()) {
      // Ends a bounce still under way, so two tweens do not pull at the same scale.
      engine::Current().Tweens().Kill(number);
      engine::node_tweens::ScaleFromTo(*number, glm::vec3(0.2f), glm::vec3(1), 0.45)
          .SetEase(engine::Ease::OutBounce);
    }
    // The last three seconds tick higher and twice: time is nearly up.
    Sound::Play(v <= 3 ? SoundEffect::TimerTickLast : SoundEffect::TimerTick);
    Vibration::Vibrate(VibrationFor(v));
  }
}

void Timer::Skip() {
  if (_halted) return;
  isRunning = false;
  isStarted = false;
  // Emptied before the call, so the action runs at most once per setup, and a Halt from inside it
  // does not destroy the function while it runs.
  if (auto action = std::exchange(_action, {})) action(true);
  if (engine::Node* node = _node.Get()) node->SetActive(false);
  Send("TimerGameSkip");
}

void Timer::Reload() {
  if (_halted) return;
  isRunning = false;
  isStarted = false;
  // Back to the full time and waiting: with isStarted false, the next Click starts afresh instead
  // of resuming.
  ShowNumber(iTime);
  SetPicture(sprPlay);
  ShowHint(true);
  Send("TimerGameRestart");
}

// Drops the action uncalled and stops the updates. Afterwards Click, Skip and Reload return at
// once.
void Timer::Halt() {
  _halted = true;
  isRunning = false;
  _action = {};
  StopUpdates();
}

bool Timer::TimerIsActive() const {
  engine::Node* node = _node.Get();
  return node && node->ActiveSelf();
}

std::string Timer::Shown() const {
  return _shown;
}

std::string Timer::PlayPicture() const {
  auto* text = _icon ? _icon->GetComponent<engine::Text>() : nullptr;
  return text ? text->GetText() : std::string();
}

bool Timer::HintShown() const {
  engine::Node* hint = _hint.Get();
  return hint && hint->ActiveSelf();
}

void Timer::ShowHint(bool shown) {
  if (engine::Node* hint = _hint.Get()) hint->SetActive(shown);
}

void Timer::SetPicture(const std::string& symbol) {
  if (auto* text = _icon ? _icon->GetComponent<engine::Text>() : nullptr) text->SetText(symbol);
}

void Timer::Send(const char* action) {
  UAManager::SendCustomEvent(
      "Challenge", GameParameters::With({{"actionName", action}},
                                        GameParameters::CardParameters(_challenge, _category)));
}

}  // namespace quillora
