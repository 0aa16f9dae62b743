#pragma once
// Press feedback for buttons: while a finger (or the mouse) is down on the node, it shrinks a
// little; on release it springs back. The app's input calls Press and Release; a test or a
// headless tour can call them too. Real-time tweens, so a paused game still answers touches.

#include "engine/scene/component.h"

namespace quillora::engine {

class PressFeedback : public CopyableComponent<PressFeedback> {
 public:
  float pressedScale = 0.94f;
  float pressSeconds = 0.08f;
  float releaseSeconds = 0.22f;

  void Press();
  void Release();
  bool IsPressed() const { return _pressed; }

 private:
  bool _pressed = false;
  float _restScale = 1;
};

}  // namespace quillora::engine
