#pragma once
// The server's store of review counts per challenge and of the analytics events received.
// Two backends behind one interface, with the same tables and the same meaning:
// - SQLite, the embedded default: one file, one connection used by every request thread in turn;
// - PostgreSQL, when the server is given a "postgresql://" (or "postgres://") URL: a small pool
//   of connections, so several server processes on several machines can share one database.
// Every statement is prepared with bound parameters. A review is one upsert that answers the
// totals after it (never a read, then a write), and an event id is stored once whatever number
// of servers receive it at once.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillora::content_server {

struct ReviewCounts {
  int64_t liked = 0;     // "great" verdicts
  int64_t disliked = 0;  // "bad" verdicts
  bool operator==(const ReviewCounts&) const = default;
};

struct StoredEvent {
  std::string id;
  std::string name;
  std::string json;  // the event object as received, compact
  bool operator==(const StoredEvent&) const = default;
};

class ServerDatabase {
 public:
  // Opens the store `target` names: a PostgreSQL URL (IsPostgresUrl), or else a SQLite file,
  // created when missing, with its folder. The tables are made when missing.
  static std::unique_ptr<ServerDatabase> Open(const std::string& target, std::string* error);
  virtual ~ServerDatabase() = default;

  // Counts one verdict for `challengeId`; answers the totals after it.
  virtual std::optional<ReviewCounts> AddReview(int32_t challengeId, bool great) = 0;
  virtual std::optional<ReviewCounts> Reviews(int32_t challengeId) = 0;

  struct StoreResult {
    int accepted = 0;
    int duplicates = 0;
  };
  // Stores the events whose id is new, all at once or none; ids seen before (in an earlier
  // batch, in one stored at the same time by another server, or earlier in this one) count as
  // duplicates and change nothing.
  virtual std::optional<StoreResult> StoreEvents(const std::vector<StoredEvent>& events) = 0;
  // Stored events in arrival order, all of them or only those named `name`.
  virtual std::optional<std::vector<StoredEvent>> Events(
      const std::optional<std::string>& name) = 0;

  // One page of the stored events in arrival order: those after the place `after` (0: from
  // the first), all of them or only those named `name`, as many as fit in `maxBytes` (and at
  // least one when any is left). `next` is the place after the page; no events: no more.
  struct EventPage {
    std::vector<StoredEvent> events;
    int64_t next = 0;
  };
  virtual std::optional<EventPage> EventsAfter(const std::optional<std::string>& name,
                                               int64_t after, std::size_t maxBytes) = 0;
};

bool IsPostgresUrl(std::string_view target);

std::unique_ptr<ServerDatabase> OpenSqliteDatabase(const std::string& path, std::string* error);
// `connections`: the most connections the pool opens (each one on first need).
std::unique_ptr<ServerDatabase> OpenPostgresDatabase(const std::string& url, int connections,
                                                     std::string* error);

}  // namespace quillora::content_server
