#pragma once
// The analytics service the app ships with: every recorded event is one committed row of an
// SQLite queue in the data folder (WAL journal, synchronous=NORMAL), so it survives a crash or
// a restart until a flush has handed it to the transport. Rows leave the queue only after the
// transport reports that the receiver holds them. Two instances of the app may share the file.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/analytics_service.h"

namespace quillora {

class Log;

namespace analytics_queue {
class Store;  // where the rows live: the file, or memory for this run
}

class SqliteAnalyticsQueue final : public AnalyticsService {
 public:
  // The file name the app uses inside its data folder.
  static constexpr const char* kFileName = "analytics_queue.sqlite";
  // Events handed to the transport in one delivery.
  static constexpr int kBatchSize = 100;
  // Most events kept while nothing can be delivered; beyond it the oldest are dropped, so a
  // phone that stays offline for months does not fill its storage with analytics.
  static constexpr int64_t kDefaultMaxEvents = 20000;
  // How long a statement waits for another instance of the app holding the file.
  static constexpr int kDefaultBusyTimeoutMs = 2000;

  // Opens (or creates) the queue at `path`. A file that is not a database (or fails its quick
  // check) is moved aside to "<path>.broken" (logged) and a new queue is created. A file that
  // cannot be opened for any other reason, such as another process holding it locked, is left
  // as it is: this run keeps its events in memory (logged), and they last for this run only.
  SqliteAnalyticsQueue(const std::string& path, std::unique_ptr<AnalyticsTransport> transport,
                       Log* log = nullptr, int64_t maxEvents = kDefaultMaxEvents,
                       int busyTimeoutMs = kDefaultBusyTimeoutMs);
  ~SqliteAnalyticsQueue() override;
  SqliteAnalyticsQueue(const SqliteAnalyticsQueue&) = delete;
  SqliteAnalyticsQueue& operator=(const SqliteAnalyticsQueue&) = delete;

  std::optional<RecordedEvent> RecordEvent(const AnalyticsEvent& event) override;
  void Flush(std::function<void(bool delivered)> done = {}) override;
  int64_t PendingCount() const override;

  // Queued events, oldest first (at most `limit`).
  std::vector<QueuedEvent> Peek(int limit) const;
  bool IsDelivering() const { return _delivering; }
  // False when this run keeps its events in memory because the file could not be opened.
  bool IsDurable() const { return _durable; }

 private:
  void StartRound();
  void DeliverNext();
  void OnDelivered(int64_t first, int64_t last, bool delivered);
  void FinishRound(bool delivered);
  void DropOldest();

  std::unique_ptr<analytics_queue::Store> _store;
  bool _durable = false;
  std::unique_ptr<AnalyticsTransport> _transport;
  Log* _log;
  int64_t _maxEvents;
  int64_t _count = 0;
  // One flush round at a time; a flush asked for during a round runs right after it, so two
  // deliveries never carry the same rows at once.
  bool _delivering = false;
  bool _again = false;
  int64_t _roundLimit = 0;
  std::vector<std::function<void(bool)>> _waiting, _roundWaiters;
  // Completions that arrive after this queue is gone find the token expired and do nothing.
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace quillora
