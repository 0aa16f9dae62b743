#pragma once
// The analytics service the app ships with, over the place its rows live: every recorded event
// is one stored row, so it survives a crash or a restart until a flush has handed it to the
// transport. Rows leave the queue only after the transport reports that the receiver holds
// them. The desktop keeps the rows in an SQLite file (platform/sqlite_analytics_queue.h), the
// web edition in the page's storage (platform/web/browser_analytics_queue.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/analytics_service.h"

namespace quillora {

class Log;

namespace analytics_queue {

// Where the rows live. Each change is stored before the call returns.
class Store {
 public:
  virtual ~Store() = default;
  // Adds one row and returns its sequence number; nullopt (with `error`) when it was not kept.
  virtual std::optional<int64_t> Insert(const std::string& id, const std::string& name,
                                        const std::string& payload, std::string& error) = 0;
  // Rows numbered up to `maxSequence`, oldest first, at most `limit`.
  virtual std::vector<QueuedEvent> Select(int64_t maxSequence, int limit) const = 0;
  // Removes the rows numbered `first` to `last`; how many went, or nullopt (with `error`).
  virtual std::optional<int64_t> Remove(int64_t first, int64_t last, std::string& error) = 0;
  // Removes the `count` oldest rows; how many went, or nullopt.
  virtual std::optional<int64_t> DropOldest(int64_t count) = 0;
  // Number of rows and the highest sequence number.
  virtual std::pair<int64_t, int64_t> CountAndMax() const = 0;
};

// The rows of a run whose storage could not be opened: delivered like stored ones, lost at exit.
std::unique_ptr<Store> MakeMemoryStore();

// A store as opened: `durable` false when it is the memory store standing in for one.
struct OpenedStore {
  std::unique_ptr<Store> store;
  bool durable = false;
};

}  // namespace analytics_queue

class AnalyticsQueue : public AnalyticsService {
 public:
  // Events handed to the transport in one delivery.
  static constexpr int kBatchSize = 100;
  // Most events kept while nothing can be delivered; beyond it the oldest are dropped, so a
  // phone that stays offline for months does not fill its storage with analytics.
  static constexpr int64_t kDefaultMaxEvents = 20000;

  // Without a transport nothing is delivered: every flush reports false and the events wait.
  AnalyticsQueue(analytics_queue::OpenedStore store, std::unique_ptr<AnalyticsTransport> transport,
                 Log* log = nullptr, int64_t maxEvents = kDefaultMaxEvents);
  ~AnalyticsQueue() override;
  AnalyticsQueue(const AnalyticsQueue&) = delete;
  AnalyticsQueue& operator=(const AnalyticsQueue&) = delete;

  std::optional<RecordedEvent> RecordEvent(const AnalyticsEvent& event) override;
  void Flush(std::function<void(bool delivered)> done = {}) override;
  int64_t PendingCount() const override;

  // Queued events, oldest first (at most `limit`).
  std::vector<QueuedEvent> Peek(int limit) const;
  bool IsDelivering() const { return _delivering; }
  // False when this run keeps its events in memory because the storage could not be opened.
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

// The durable queue of this build for a data folder (`dataFolder` is used by the desktop's
// file; the web edition keeps its rows in the page's storage), over `transport`.
std::unique_ptr<AnalyticsQueue> MakeDurableAnalyticsQueue(
    const std::string& dataFolder, std::unique_ptr<AnalyticsTransport> transport, Log* log);

}  // namespace quillora
