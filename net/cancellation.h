#pragma once
// A cancellation signal for asynchronous operations. The caller keeps a CancellationSource and
// hands its Token() to the operation; Cancel() raises the signal once and runs the handlers
// registered on it. A default-made token is never raised.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quillora {

namespace detail {
struct CancellationState {
  bool raised = false;
  uint64_t nextId = 1;
  std::vector<std::pair<uint64_t, std::function<void()>>> handlers;
};
}  // namespace detail

// Removes its handler when destroyed, so a handler never outlives what it points into.
class CancellationRegistration {
 public:
  CancellationRegistration() = default;
  CancellationRegistration(std::weak_ptr<detail::CancellationState> state, uint64_t id)
      : _state(std::move(state)), _id(id) {}
  CancellationRegistration(CancellationRegistration&& other) noexcept
      : _state(std::move(other._state)), _id(std::exchange(other._id, 0)) {}
  CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
  ~CancellationRegistration() { Reset(); }
  void Reset();

 private:
  std::weak_ptr<detail::CancellationState> _state;
  uint64_t _id = 0;
};

class CancellationToken {
 public:
  CancellationToken() = default;
  explicit CancellationToken(std::shared_ptr<detail::CancellationState> state)
      : _state(std::move(state)) {}

  bool IsCancellationRequested() const { return _state && _state->raised; }
  // True for a token that can be raised at all.
  bool CanBeCanceled() const { return _state != nullptr; }
  // Runs `handler` when the signal is raised, or now when it already was.
  CancellationRegistration Register(std::function<void()> handler) const;

 private:
  std::shared_ptr<detail::CancellationState> _state;
};

class CancellationSource {
 public:
  CancellationSource() : _state(std::make_shared<detail::CancellationState>()) {}
  CancellationToken Token() const { return CancellationToken(_state); }
  // Raises the signal; the handlers run now, in the order registered. Later calls do nothing.
  void Cancel();
  bool IsCancellationRequested() const { return _state->raised; }

 private:
  std::shared_ptr<detail::CancellationState> _state;
};

}  // namespace quillora
