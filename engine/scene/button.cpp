/*
 * Keeps callbacks in a list under integer ids and runs them in the order they were added when a
 * click arrives.
 */
#include "engine/scene/button.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace quillora::engine {

std::unique_ptr<Component> Button::Clone() const {
  auto copy = std::make_unique<Button>();
  // The flag alone is carried over; the copy's own id counter starts again at 1.
  copy->interactable = interactable;
  return copy;
}

int Button::AddListener(Listener listener) {
  int id = _nextId++;
  _listeners.emplace_back(id, std::move(listener));
  return id;
}

void Button::RemoveListener(int id) {
  // An id that is not in the list removes nothing.
  std::erase_if(_listeners, [id](const auto& entry) { return entry.first == id; });
}

bool Button::IsPressable() const {
  const Node& node = GetNode();
  return interactable && node.ActiveInHierarchy() && node.InteractableInHierarchy();
}

bool Button::Click() {
  if (!IsPressable()) return false;
  // A copy, so listeners can change the list (or free the node) while they run.
  auto listeners = _listeners;
  for (auto& [id, listener] : listeners)
    if (listener) listener();
  return true;
}

}  // namespace quillora::engine
