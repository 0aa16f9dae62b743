#pragma once
// The server's SQLite file: review counts per challenge and the analytics events received.
// One connection, used by every request thread in turn; every statement is prepared with
// bound parameters.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace quillora::content_server {

struct ReviewCounts {
  int64_t liked = 0;     // "great" verdicts
  int64_t disliked = 0;  // "bad" verdicts
};

struct StoredEvent {
  std::string id;
  std::string name;
  std::string json;  // the event object as received, compact
};

class ServerDatabase {
  struct Key {
    explicit Key() = default;
  };

 public:
  // Opens (creating when missing, with its folder) the database at `path`.
  static std::unique_ptr<ServerDatabase> Open(const std::string& path, std::string* error);
  ~ServerDatabase();
  // Owns `db` from here on; only Open makes one.
  ServerDatabase(Key, sqlite3* db) : _db(db) {}
  ServerDatabase(const ServerDatabase&) = delete;
  ServerDatabase& operator=(const ServerDatabase&) = delete;

  // Counts one verdict for `challengeId`; answers the totals after it.
  std::optional<ReviewCounts> AddReview(int32_t challengeId, bool great);
  std::optional<ReviewCounts> Reviews(int32_t challengeId);

  struct StoreResult {
    int accepted = 0;
    int duplicates = 0;
  };
  // Stores the events whose id is new, all in one transaction; ids seen before (in an earlier
  // batch or earlier in this one) count as duplicates and change nothing.
  std::optional<StoreResult> StoreEvents(const std::vector<StoredEvent>& events);
  // Stored events in arrival order, all of them or only those named `name`.
  std::optional<std::vector<StoredEvent>> Events(const std::optional<std::string>& name);

 private:
  bool Exec(const char* sql);

  std::mutex _mutex;
  sqlite3* _db;  // owned; closed by the destructor
};

}  // namespace quillora::content_server
