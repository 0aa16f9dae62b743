#pragma once
// An analytics service that keeps what it was asked to do in memory: the recorded events in
// order and the game time of every flush. Tests and headless runs read them back.

#include <vector>

#include "platform/analytics_service.h"

namespace quillora {

class GameClock;

class RecordingAnalyticsService final : public AnalyticsService {
 public:
  // `clock` (optional) stamps each flush with the game time.
  explicit RecordingAnalyticsService(const GameClock* clock = nullptr) : _clock(clock) {}

  std::optional<RecordedEvent> RecordEvent(const AnalyticsEvent& event) override;
  // Completes at once; moves the pending events to `delivered` unless `failFlushes` is set.
  void Flush(std::function<void(bool delivered)> done = {}) override;
  int64_t PendingCount() const override { return static_cast<int64_t>(pending.size()); }

  std::vector<AnalyticsEvent> events;     // every recorded event, oldest first
  std::vector<AnalyticsEvent> pending;    // recorded and not yet flushed
  std::vector<AnalyticsEvent> delivered;  // taken by a successful flush
  std::vector<double> flushTimes;         // game time of each flush
  bool failFlushes = false;
  bool failRecords = false;

 private:
  const GameClock* _clock;
  int64_t _sequence = 0;
};

}  // namespace quillora
