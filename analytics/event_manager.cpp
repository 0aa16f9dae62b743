/*
 * Counts named events in the preference store and records each new count through UAManager. The
 * live instance sits in per-context state rather than in a global, so each Context has its own
 * slot, which the constructor claims and the destructor frees.
 */
#include "analytics/event_manager.h"

#include <algorithm>
#include <limits>

#include "analytics/ua_manager.h"
#include "platform/context.h"

namespace quillora {
namespace {
struct EventManagerState {
  EventManager* instance = nullptr;
};
EventManagerState& S() {
  return Context::Current().State<EventManagerState>();
}
}  // namespace

EventManager::EventManager() {
  EventManagerState& s = S();
  if (s.instance) {
    _duplicate = true;
    return;
  }
  s.instance = this;
}

EventManager::~EventManager() {
  // A duplicate never took the slot, so its end must leave the live instance in place; without a
  // current context there is no state to clear.
  if (Context::HasCurrent() && S().instance == this) S().instance = nullptr;
}

EventManager* EventManager::Instance() {
  return S().instance;
}

void EventManager::IncreaseTrigger(std::string_view trigger_name) {
  PreferenceStore& prefs = Context::Current().Prefs();
  // A counter stops at the largest number it holds (and one stored below zero starts again).
  const int stored = prefs.HasKey(trigger_name) ? std::max(prefs.GetInt(trigger_name, 0), 0) : 0;
  const int value = stored == std::numeric_limits<int>::max() ? stored : stored + 1;
  prefs.SetInt(trigger_name, value);
  SendEvent(trigger_name, std::to_string(value));
}

void EventManager::SendEvent(std::string_view trigger_name, std::string_view trigger_value) {
  UAManager::RecordRaw(trigger_name, {{"count", trigger_value}});
}

}  // namespace quillora
