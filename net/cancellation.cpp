/*
 * Keeps cancellation handlers in a state that the source and its tokens share, while a
 * registration points to it weakly and finds its entry by id. Raising the signal empties the list,
 * so later resets have nothing to remove.
 */
#include "net/cancellation.h"

namespace quillora {

CancellationRegistration& CancellationRegistration::operator=(
    CancellationRegistration&& other) noexcept {
  if (this != &other) {
    Reset();
    _state = std::move(other._state);
    _id = std::exchange(other._id, 0);
  }
  return *this;
}

void CancellationRegistration::Reset() {
  if (auto state = _state.lock()) {
    std::erase_if(state->handlers, [&](const auto& entry) { return entry.first == _id; });
  }
  _state.reset();
  _id = 0;
}

CancellationRegistration CancellationToken::Register(std::function<void()> handler) const {
  if (!_state || !handler) return {};
  if (_state->raised) {
    handler();
    return {};
  }
  const uint64_t id = _state->nextId++;
  _state->handlers.emplace_back(id, std::move(handler));
  return CancellationRegistration(_state, id);
}

void CancellationSource::Cancel() {
  if (_state->raised) return;
  _state->raised = true;
  // One at a time from the live list: a handler may drop other registrations, whose handlers
  // must then not run.
  auto state = _state;
  while (!state->handlers.empty()) {
    // Moved out and erased before the call, so a handler may reset its own registration while it
    // runs.
    auto handler = std::move(state->handlers.front().second);
    state->handlers.erase(state->handlers.begin());
    handler();
  }
}

}  // namespace quillora
