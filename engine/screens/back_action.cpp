#include "engine/screens/back_action.h"

#include "engine/scene/button.h"

namespace quillora::engine {

BackAction& BackAction::Press(Node& holder, Node& button) {
  auto& back = holder.AddComponent<BackAction>();
  back._button = button.Ref();
  return back;
}

BackAnswer BackAction::Run() {
  if (_button) {
    Node* node = _button.Get();
    auto* button = node ? node->GetComponent<Button>() : nullptr;
    return button && button->Click() ? BackAnswer::Ran : BackAnswer::Held;
  }
  if (!_action) return BackAnswer::Held;
  // A copy: the action may destroy the node that holds this declaration.
  auto action = _action;
  action();
  return BackAnswer::Ran;
}

}  // namespace quillora::engine
