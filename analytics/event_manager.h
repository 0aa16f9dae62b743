#pragma once
// EventManager: the counters behind the counter events ("GameFinished", "RateClicked"). A
// counter is an integer in the preference store under the event's own name, so it persists
// across runs; each increase records the event with "count" = the new value. One instance is
// live at a time (placed on the screens): a second one stays inert and reports itself as a
// duplicate so its owner can remove it.

#include <string>
#include <string_view>

namespace quillora {

class EventManager {
 public:
  EventManager();
  ~EventManager();
  EventManager(const EventManager&) = delete;
  EventManager& operator=(const EventManager&) = delete;

  // The live instance, or nullptr.
  static EventManager* Instance();
  // True when another instance was live when this one started.
  bool IsDuplicate() const { return _duplicate; }

  // Adds 1 to the counter `trigger_name` (1 when it has never counted) and records its event.
  void IncreaseTrigger(std::string_view trigger_name);
  // Records `trigger_name` with the single parameter "count" = `trigger_value`; no default
  // parameters, no flush.
  void SendEvent(std::string_view trigger_name, std::string_view trigger_value);

 private:
  bool _duplicate = false;
};

}  // namespace quillora
