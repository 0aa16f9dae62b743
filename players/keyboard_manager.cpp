/*
 * A step run every frame polls the device and calls the listeners from within that step. Arrow
 * keys reach the same listeners directly, leaving _visible and _timer as they were.
 */
#include "players/keyboard_manager.h"

#include "engine/engine.h"
#include "platform/context.h"

namespace quillora {

KeyboardManager::KeyboardManager() {
  EveryFrame([this] { Tick(); });
}

void KeyboardManager::OnShown(std::function<void(float)> listener) {
  _shown.push_back(std::move(listener));
}

void KeyboardManager::OnHidden(std::function<void()> listener) {
  _hidden.push_back(std::move(listener));
}

void KeyboardManager::ArrowKey(bool up) {
  if (up)
    RaiseShown(0);
  else
    RaiseHidden();
}

void KeyboardManager::Tick() {
  Context& ctx = Context::Current();
  DeviceServices& device = ctx.Device();
  if (device.KeyboardVisible()) {
    // The timer keeps its value while the keyboard is down: with 0.15 s left over, the next
    // showing is raised after 0.05 s.
    _timer += ctx.Clock().DeltaTime();
    if (_timer >= kRepeatSeconds) {
      _timer = 0;
      _visible = true;
      RaiseShown(device.KeyboardHeight());
    } else if (device.KeyboardHeight() != _raisedHeight) {
      engine::Current().RequestFrame();
    }
  } else if (_visible) {
    // _visible is set only when Tick raises "shown", so a keyboard that goes down before that
    // raises no "hidden".
    _visible = false;
    RaiseHidden();
  }
}

void KeyboardManager::RaiseShown(float height) {
  _raisedHeight = height;
  auto listeners = _shown;  // a listener may add another
  for (auto& listener : listeners) listener(height);
}

void KeyboardManager::RaiseHidden() {
  _raisedHeight = -1;
  auto listeners = _hidden;
  for (auto& listener : listeners) listener();
}

}  // namespace quillora
