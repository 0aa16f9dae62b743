#pragma once
// A button: click listeners that run when it is pressed while pressable. Listeners are bound
// by the code that owns a screen, so a cloned button starts without any.

#include <functional>
#include <vector>

#include "engine/scene/component.h"

namespace quillora::engine {

class Button : public Component {
 public:
  using Listener = std::function<void()>;

  Button() = default;
  std::unique_ptr<Component> Clone() const override;

  bool interactable = true;

  // Returns an id for RemoveListener.
  int AddListener(Listener listener);
  void RemoveListener(int id);
  void RemoveAllListeners() { _listeners.clear(); }
  size_t ListenerCount() const { return _listeners.size(); }

  // Interactable, its node active in the hierarchy and no opacity group above switching
  // interaction off.
  bool IsPressable() const;
  // A press (from input or a test): runs every listener when pressable; returns whether it did.
  // A listener may remove listeners or destroy the button's node.
  bool Click();

 private:
  std::vector<std::pair<int, Listener>> _listeners;
  int _nextId = 1;
};

}  // namespace quillora::engine
