/*
 * Keeps recorded events as stored rows and hands them to a transport in rounds. RecordEvent
 * inserts a row and trims the oldest past the cap; Flush starts a round, or asks for another when
 * one is running. A round goes from StartRound to DeliverNext and OnDelivered and back, batch by
 * batch, until no row up to _roundLimit is left or a step fails; FinishRound then answers the
 * waiters. A round removes rows only after their delivery succeeded, so a failure in between leads
 * to a repeat, not a loss.
 */
#include "platform/analytics_queue.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "platform/log.h"

namespace quillora {
namespace analytics_queue {
namespace {

class MemoryStore final : public Store {
 public:
  std::optional<int64_t> Insert(const std::string& id, const std::string&,
                                const std::string& payload, std::string&) override {
    _rows.push_back({_next, id, payload});
    return _next++;
  }

  std::vector<QueuedEvent> Select(int64_t maxSequence, int limit) const override {
    std::vector<QueuedEvent> out;
    for (const auto& row : _rows) {
      // Rows are appended with rising numbers and never reordered, so the first one past
      // maxSequence ends the search.
      if (row.sequence > maxSequence || static_cast<int>(out.size()) >= limit) break;
      out.push_back(row);
    }
    return out;
  }

  std::optional<int64_t> Remove(int64_t first, int64_t last, std::string&) override {
    return static_cast<int64_t>(std::erase_if(_rows, [&](const QueuedEvent& row) {
      return row.sequence >= first && row.sequence <= last;
    }));
  }

  std::optional<int64_t> DropOldest(int64_t count) override {
    const int64_t dropped = std::min(count, static_cast<int64_t>(_rows.size()));
    _rows.erase(_rows.begin(), _rows.begin() + dropped);
    return dropped;
  }

  std::pair<int64_t, int64_t> CountAndMax() const override {
    return {static_cast<int64_t>(_rows.size()), _rows.empty() ? 0 : _rows.back().sequence};
  }

 private:
  std::deque<QueuedEvent> _rows;
  int64_t _next = 1;
};

}  // namespace

std::unique_ptr<Store> MakeMemoryStore() {
  return std::make_unique<MemoryStore>();
}

}  // namespace analytics_queue

AnalyticsQueue::AnalyticsQueue(analytics_queue::OpenedStore store,
                               std::unique_ptr<AnalyticsTransport> transport, Log* log,
                               int64_t maxEvents)
    : _store(std::move(store.store)),
      _durable(store.durable && _store),
      _transport(std::move(transport)),
      _log(log),
      _maxEvents(maxEvents < 1 ? 1 : maxEvents) {
  // _durable was worked out from the store as handed in, so a null store reads as not durable
  // although a memory store now takes its place.
  if (!_store) _store = analytics_queue::MakeMemoryStore();
  _count = _store->CountAndMax().first;
}

AnalyticsQueue::~AnalyticsQueue() = default;

std::optional<RecordedEvent> AnalyticsQueue::RecordEvent(const AnalyticsEvent& event) {
  const std::string id = NewEventId();
  std::string error;
  const std::optional<int64_t> sequence =
      _store->Insert(id, event.name, EventJson(id, UtcTimestamp(), event), error);
  if (!sequence) {
    if (_log) _log->Write("Analytics event not queued: " + error);
    return std::nullopt;
  }
  if (++_count > _maxEvents) DropOldest();
  return RecordedEvent{*sequence, id};
}

void AnalyticsQueue::DropOldest() {
  // Usually 1, but more when the store was opened already over the cap: 20005 stored rows and a
  // cap of 20000 give 6 after the next insert.
  const int64_t excess = _count - _maxEvents;
  if (const std::optional<int64_t> dropped = _store->DropOldest(excess)) {
    _count -= *dropped;
    if (_log)
      _log->Write("Analytics queue full: dropped " + std::to_string(excess) + " oldest events");
  }
}

int64_t AnalyticsQueue::PendingCount() const {
  return _count;
}

std::vector<QueuedEvent> AnalyticsQueue::Peek(int limit) const {
  return _store->Select(INT64_MAX, limit);
}

void AnalyticsQueue::Flush(std::function<void(bool delivered)> done) {
  _waiting.push_back(std::move(done));
  if (_delivering) {
    _again = true;
    return;
  }
  StartRound();
}

void AnalyticsQueue::StartRound() {
  _delivering = true;
  _again = false;
  // Callers that arrive during the round gather in the emptied _waiting and are answered by a
  // later one, since their events may lie past _roundLimit.
  _roundWaiters = std::move(_waiting);
  _waiting.clear();
  // A round delivers what was recorded before it started; later events wait for the next one.
  _roundLimit = _store->CountAndMax().second;
  DeliverNext();
}

void AnalyticsQueue::DeliverNext() {
  std::vector<QueuedEvent> batch = _store->Select(_roundLimit, kBatchSize);
  if (batch.empty() || !_transport) {
    FinishRound(batch.empty());
    return;
  }
  const int64_t first = batch.front().sequence, last = batch.back().sequence;
  std::weak_ptr<int> alive = _alive;
  _transport->Deliver(std::move(batch), [this, alive, first, last](bool delivered) {
    if (alive.expired()) return;
    OnDelivered(first, last, delivered);
  });
}

void AnalyticsQueue::OnDelivered(int64_t first, int64_t last, bool delivered) {
  if (!delivered) {
    FinishRound(false);
    return;
  }
  std::string error;
  const std::optional<int64_t> removed = _store->Remove(first, last, error);
  if (!removed) {
    // The receiver holds the batch; it stays queued and is recognised by id when sent again.
    if (_log) _log->Write("Delivered analytics events not removed: " + error);
    FinishRound(false);
    return;
  }
  // Subtracts what really went: rows of this batch may have been dropped as the oldest while it
  // was under way.
  _count -= *removed;
  DeliverNext();
}

void AnalyticsQueue::FinishRound(bool delivered) {
  // Taken out first because StartRound below fills _roundWaiters anew; the closing loop touches
  // only this local list.
  auto finished = std::move(_roundWaiters);
  _roundWaiters.clear();
  _delivering = false;
  // Counted again: another instance of the app on the same file adds and delivers rows too.
  _count = _store->CountAndMax().first;
  if (_again) StartRound();
  for (auto& done : finished)
    if (done) done(delivered);
}

}  // namespace quillora
