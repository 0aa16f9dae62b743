#pragma once
// KeyboardManager: watches the on-screen keyboard and raises "shown" every 0.2 s while it is
// up and "hidden" once when it goes down. The up and down arrow keys of a hardware keyboard
// raise the same two events. On a desktop the keyboard never shows, so only the arrows do.
// A keyboard seen at a height other than the one last raised keeps the frames coming until it
// is raised again, so a loop that sleeps on a still screen does not leave it unsaid.

#include <functional>
#include <vector>

#include "engine/scene/component.h"
#include "engine/tasks/step_owner.h"

namespace quillora {

class KeyboardManager : public engine::Component, public engine::StepOwner {
 public:
  static constexpr double kRepeatSeconds = 0.2;

  KeyboardManager();
  std::unique_ptr<engine::Component> Clone() const override { return nullptr; }

  // Listeners; the height passed is the keyboard's height in pixels.
  void OnShown(std::function<void(float keyboardHeight)> listener);
  void OnHidden(std::function<void()> listener);

  // A hardware arrow key: up raises "shown" (height 0), down raises "hidden".
  void ArrowKey(bool up);

  bool Visible() const { return _visible; }

 private:
  void Tick();
  void RaiseShown(float height);
  void RaiseHidden();

  bool _visible = false;
  double _timer = 0;
  float _raisedHeight = -1;  // the height last raised with "shown" (-1: none since hidden)
  std::vector<std::function<void(float)>> _shown;
  std::vector<std::function<void()>> _hidden;
};

}  // namespace quillora
