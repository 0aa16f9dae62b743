/*
 * Records events in memory; a flush hands over the pending ones and calls back before it returns.
 */
#include "platform/recording_analytics_service.h"

#include "platform/clock.h"

namespace quillora {

std::optional<RecordedEvent> RecordingAnalyticsService::RecordEvent(const AnalyticsEvent& event) {
  if (failRecords) return std::nullopt;
  events.push_back(event);
  pending.push_back(event);
  return RecordedEvent{++_sequence, NewEventId()};
}

void RecordingAnalyticsService::Flush(std::function<void(bool delivered)> done) {
  flushTimes.push_back(_clock ? _clock->Time() : 0.0);
  // After a scripted failure the events stay pending, so the next successful flush delivers them
  // first.
  if (!failFlushes) {
    delivered.insert(delivered.end(), pending.begin(), pending.end());
    pending.clear();
  }
  if (done) done(!failFlushes);
}

}  // namespace quillora
