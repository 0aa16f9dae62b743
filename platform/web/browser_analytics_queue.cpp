/*
 * Keeps each analytics event as one browser storage entry, under a key that ends in its sequence
 * number. An ordered set in memory records which numbers this tab knows, so selecting and removing
 * walk that set in ascending order and go to the storage row by row. A number joins the set only
 * after its entry is written, and leaves it only after the entry is removed. Where the page has no
 * storage, a memory store is handed to the base queue instead.
 */
#include "platform/web/browser_analytics_queue.h"

#include <cstdio>
#include <cstdlib>
#include <set>

#include "platform/log.h"
#include "platform/web/browser_storage.h"

namespace quillora {
namespace {

// Sequence 42 becomes the prefix followed by 0000000000000042. The constructor of BrowserStore
// accepts exactly this width, so the two must change together.
std::string RowKey(int64_t sequence) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%016lld", static_cast<long long>(sequence));
  return std::string(BrowserAnalyticsQueue::kKeyPrefix) + digits;
}

// The rows' sequence numbers are kept in memory; their texts stay in the storage.
class BrowserStore final : public analytics_queue::Store {
 public:
  BrowserStore() {
    for (const std::string& key : web::StorageKeys(BrowserAnalyticsQueue::kKeyPrefix)) {
      const std::string digits = key.substr(BrowserAnalyticsQueue::kKeyPrefix.size());
      char* end = nullptr;
      const long long sequence = std::strtoll(digits.c_str(), &end, 10);
      // A key ending in plain "42" is passed over, because RowKey would rebuild it with sixteen
      // digits and look up a different entry.
      if (digits.size() == 16 && *end == '\0' && sequence > 0) _rows.insert(sequence);
    }
  }

  std::optional<int64_t> Insert(const std::string& id, const std::string&,
                                const std::string& payload, std::string& error) override {
    // With rows 3 and 7 known the next candidate is 8; if the storage already holds an 8, the loop
    // below moves on to 9.
    int64_t sequence = _rows.empty() ? 1 : *_rows.rbegin() + 1;
    // A row another tab added since this one opened keeps its place.
    while (web::StorageGet(RowKey(sequence))) ++sequence;
    // The first newline divides id from payload when the row is read back, so an id must not
    // contain one, while the payload may.
    if (!web::StoragePut(RowKey(sequence), id + "\n" + payload, &error)) return std::nullopt;
    _rows.insert(sequence);
    return sequence;
  }

  std::vector<QueuedEvent> Select(int64_t maxSequence, int limit) const override {
    std::vector<QueuedEvent> out;
    for (int64_t sequence : _rows) {
      // Rows skipped below do not count towards the limit, so later rows can still fill the batch.
      if (sequence > maxSequence || static_cast<int>(out.size()) >= limit) break;
      const std::optional<std::string> entry = web::StorageGet(RowKey(sequence));
      const size_t split = entry ? entry->find('\n') : std::string::npos;
      // A row another tab delivered and removed is gone here too.
      if (split == std::string::npos) continue;
      out.push_back({sequence, entry->substr(0, split), entry->substr(split + 1)});
    }
    return out;
  }

  // Both ends are inclusive. After a failure the rows already removed stay removed, in storage and
  // set alike, though their count is not returned.
  std::optional<int64_t> Remove(int64_t first, int64_t last, std::string& error) override {
    int64_t removed = 0;
    for (auto it = _rows.lower_bound(first); it != _rows.end() && *it <= last;) {
      if (!web::StorageRemove(RowKey(*it), &error)) return std::nullopt;
      it = _rows.erase(it);
      ++removed;
    }
    return removed;
  }

  // Unlike Remove, a failure here ends the loop and gives the number dropped so far.
  std::optional<int64_t> DropOldest(int64_t count) override {
    int64_t dropped = 0;
    std::string error;
    while (dropped < count && !_rows.empty()) {
      if (!web::StorageRemove(RowKey(*_rows.begin()), &error)) break;
      _rows.erase(_rows.begin());
      ++dropped;
    }
    return dropped;
  }

  std::pair<int64_t, int64_t> CountAndMax() const override {
    return {static_cast<int64_t>(_rows.size()), _rows.empty() ? 0 : *_rows.rbegin()};
  }

 private:
  std::set<int64_t> _rows;
};

analytics_queue::OpenedStore OpenBrowserStore(Log* log) {
  if (web::StorageAvailable()) return {std::make_unique<BrowserStore>(), true};
  if (log)
    log->Write(
        "Analytics queue: the browser gives this page no storage; events are kept in "
        "memory for this run");
  return {analytics_queue::MakeMemoryStore(), false};
}

}  // namespace

BrowserAnalyticsQueue::BrowserAnalyticsQueue(std::unique_ptr<AnalyticsTransport> transport,
                                             Log* log, int64_t maxEvents)
    : AnalyticsQueue(OpenBrowserStore(log), std::move(transport), log, maxEvents) {}

std::unique_ptr<AnalyticsQueue> MakeDurableAnalyticsQueue(
    const std::string&, std::unique_ptr<AnalyticsTransport> transport, Log* log) {
  return std::make_unique<BrowserAnalyticsQueue>(std::move(transport), log);
}

}  // namespace quillora
