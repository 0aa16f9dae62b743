/*
 * Shrinks a node on Press and restores it on Release, from the rest scale that Press noted. Only
 * the x scale is read, so the node should be scaled evenly.
 */
#include "engine/scene/press_feedback.h"

#include "engine/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/node_tweens.h"

namespace quillora::engine {

void PressFeedback::Press() {
  if (_pressed) return;
  _pressed = true;
  Node& node = GetNode();
  _restScale = node.LocalScale().x;
  // The tweens are made on the engine's manager, so without an engine the scale is set at once.
  if (!Context::HasCurrent() || !Context::Current().HasState<Engine>()) {
    node.SetLocalScale(_restScale * pressedScale);
    return;
  }
  node_tweens::Scale(node, _restScale * pressedScale, pressSeconds)
      .SetEase(Ease::OutQuad)
      .SetRealtime();
}

void PressFeedback::Release() {
  if (!_pressed) return;
  _pressed = false;
  Node& node = GetNode();
  if (!Context::HasCurrent() || !Context::Current().HasState<Engine>()) {
    node.SetLocalScale(_restScale);
    return;
  }
  node_tweens::Scale(node, _restScale, releaseSeconds).SetEase(Ease::OutBack).SetRealtime();
}

}  // namespace quillora::engine
