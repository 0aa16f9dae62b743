/*
 * Picks the backend for a target and implements the SQLite one. OpenSqliteDatabase makes the
 * folder, opens the file and runs the schema before handing the object out. From then on each
 * query method takes the mutex, prepares its own Statement and steps it on the one shared
 * connection. An empty optional means the database failed, which is kept apart from an empty
 * result.
 */
#include "tools/content-server/server_database.h"

#include <sqlite3.h>

#include <filesystem>
#include <mutex>

namespace quillora::content_server {

// The match is on the exact lower-case scheme; any other text is taken by Open as a SQLite path.
bool IsPostgresUrl(std::string_view target) {
  return target.starts_with("postgresql://") || target.starts_with("postgres://");
}

std::unique_ptr<ServerDatabase> ServerDatabase::Open(const std::string& target,
                                                     std::string* error) {
  // At least one connection for each of the transport's threads, so no request waits for one.
  if (IsPostgresUrl(target)) return OpenPostgresDatabase(target, 8, error);
  return OpenSqliteDatabase(target, error);
}

namespace {

// Run on every open, so each table statement has to be harmless when the table exists.
// AUTOINCREMENT keeps a `seq` from being reused even after rows are deleted, so a place handed out
// by EventsAfter stays valid. In WAL mode, synchronous = NORMAL may lose the latest commits in a
// power cut but does not corrupt the file.
constexpr const char* kSchema = R"sql(
PRAGMA journal_mode = WAL;
PRAGMA synchronous = NORMAL;
CREATE TABLE IF NOT EXISTS reviews (
  challenge_id INTEGER PRIMARY KEY,
  great INTEGER NOT NULL DEFAULT 0,
  bad INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS events (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  event_id TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  body TEXT NOT NULL,
  received_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
);
)sql";

// A prepared statement, finalised when it goes.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    // A failed prepare leaves a null statement, which callers detect with Ok() before they bind or
    // step. Finalising null does nothing.
    if (sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) != SQLITE_OK) _stmt = nullptr;
  }
  ~Statement() { sqlite3_finalize(_stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Ok() const { return _stmt != nullptr; }
  // Parameters are numbered from 1, while the columns read by Int and Text are numbered from 0.
  void Bind(int index, int64_t value) { sqlite3_bind_int64(_stmt, index, value); }
  void Bind(int index, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so `value` need not outlive the call.
    sqlite3_bind_text(_stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  }
  int Step() { return sqlite3_step(_stmt); }
  // Needed between two runs of one statement: SQLite refuses new bindings on a statement that has
  // been stepped and not reset.
  void Reset() {
    sqlite3_reset(_stmt);
    sqlite3_clear_bindings(_stmt);
  }
  int64_t Int(int column) { return sqlite3_column_int64(_stmt, column); }
  std::string Text(int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, column));
    // The length is asked for after the text, since fetching the text may convert the value, and
    // it keeps any NUL bytes inside. A NULL column reads as an empty string.
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(_stmt, column)))
                : std::string();
  }

 private:
  sqlite3_stmt* _stmt = nullptr;
};

std::optional<ReviewCounts> ReadCounts(sqlite3* db, int32_t challengeId) {
  Statement select(db, "SELECT great, bad FROM reviews WHERE challenge_id = ?1");
  if (!select.Ok()) return std::nullopt;
  select.Bind(1, challengeId);
  int rc = select.Step();
  // No row means no verdicts yet, which is an answer of zero and not a failure.
  if (rc == SQLITE_DONE) return ReviewCounts{};
  if (rc != SQLITE_ROW) return std::nullopt;
  return ReviewCounts{select.Int(0), select.Int(1)};
}

// One connection, used by every request thread in turn.
class SqliteDatabase final : public ServerDatabase {
 public:
  explicit SqliteDatabase(sqlite3* db) : _db(db) {}
  ~SqliteDatabase() override { sqlite3_close_v2(_db); }
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  std::optional<ReviewCounts> AddReview(int32_t challengeId, bool great) override;
  std::optional<ReviewCounts> Reviews(int32_t challengeId) override;
  std::optional<StoreResult> StoreEvents(const std::vector<StoredEvent>& events) override;
  std::optional<std::vector<StoredEvent>> Events(const std::optional<std::string>& name) override;
  std::optional<EventPage> EventsAfter(const std::optional<std::string>& name, int64_t after,
                                       std::size_t maxBytes) override;

  // Takes no lock: StoreEvents calls it with the mutex already held, and locking a std::mutex
  // again on the same thread is undefined.
  bool Exec(const char* sql) {
    return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  }

 private:
  // Held for the whole of each query method, so a transaction or a result read on `_db` is not
  // mixed with another thread's. The lock is declared before the Statement, so the statement is
  // finalised while the lock is still held.
  std::mutex _mutex;
  sqlite3* _db;  // owned
};

}  // namespace

std::unique_ptr<ServerDatabase> OpenSqliteDatabase(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& message) -> std::unique_ptr<ServerDatabase> {
    if (error) *error = message;
    return nullptr;
  };
  std::filesystem::path file(path);
  if (path != ":memory:" && file.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return fail("cannot create " + file.parent_path().string() + ": " + ec.message());
  }
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Owned before `rc` is checked, because SQLite usually gives a handle even when opening fails
  // and it must still be closed. The handle also has to live until sqlite3_errmsg has been read.
  auto db = std::make_unique<SqliteDatabase>(raw);
  if (rc != SQLITE_OK) return fail("cannot open " + path + ": " + sqlite3_errmsg(raw));
  // Waits up to 2000 ms for a lock held by another connection instead of failing at once. Set
  // before the schema runs, since that may need the lock too.
  sqlite3_busy_timeout(raw, 2000);
  if (!db->Exec(kSchema)) return fail("cannot set up " + path + ": " + sqlite3_errmsg(raw));
  return db;
}

std::optional<ReviewCounts> SqliteDatabase::AddReview(int32_t challengeId, bool great) {
  std::lock_guard lock(_mutex);
  // A first "great" inserts (id, 1, 0); a later "bad" adds 0 and 1 to that row and returns 1, 1.
  // `excluded` is the row that could not be inserted.
  Statement upsert(_db,
                   "INSERT INTO reviews (challenge_id, great, bad) VALUES (?1, ?2, ?3) "
                   "ON CONFLICT (challenge_id) DO UPDATE SET "
                   "great = great + excluded.great, bad = bad + excluded.bad "
                   "RETURNING great, bad");
  if (!upsert.Ok()) return std::nullopt;
  upsert.Bind(1, challengeId);
  upsert.Bind(2, great ? 1 : 0);
  upsert.Bind(3, great ? 0 : 1);
  if (upsert.Step() != SQLITE_ROW) return std::nullopt;
  ReviewCounts counts{upsert.Int(0), upsert.Int(1)};
  // The row arrives before the statement is finished. Only SQLITE_DONE shows that its implicit
  // commit went through, so the totals are not reported earlier.
  if (upsert.Step() != SQLITE_DONE) return std::nullopt;
  return counts;
}

std::optional<ReviewCounts> SqliteDatabase::Reviews(int32_t challengeId) {
  std::lock_guard lock(_mutex);
  return ReadCounts(_db, challengeId);
}

std::optional<ServerDatabase::StoreResult> SqliteDatabase::StoreEvents(
    const std::vector<StoredEvent>& events) {
  std::lock_guard lock(_mutex);
  // IMMEDIATE takes the write lock at the start, so a wait for another writer happens here and not
  // partway through the batch.
  if (!Exec("BEGIN IMMEDIATE")) return std::nullopt;
  Statement insert(_db, "INSERT OR IGNORE INTO events (event_id, name, body) VALUES (?1, ?2, ?3)");
  StoreResult result;
  bool ok = insert.Ok();
  for (const auto& event : events) {
    if (!ok) break;
    insert.Bind(1, event.id);
    insert.Bind(2, event.name);
    insert.Bind(3, event.json);
    ok = insert.Step() == SQLITE_DONE;
    // An ignored insert changes no rows, so 0 marks a duplicate. Ids "a", "b", "a" in a new store
    // give 2 accepted and 1 duplicate. After a failed step the counts are meaningless, but they
    // are dropped with the rollback.
    if (sqlite3_changes(_db) == 1) {
      ++result.accepted;
    } else {
      ++result.duplicates;
    }
    insert.Reset();
  }
  // Also covers a failed prepare or COMMIT; the rollback frees the shared connection for the next
  // transaction.
  if (!ok || !Exec("COMMIT")) {
    Exec("ROLLBACK");
    return std::nullopt;
  }
  return result;
}

std::optional<std::vector<StoredEvent>> SqliteDatabase::Events(
    const std::optional<std::string>& name) {
  std::lock_guard lock(_mutex);
  Statement select(_db, name
                            ? "SELECT event_id, name, body FROM events WHERE name = ?1 ORDER BY seq"
                            : "SELECT event_id, name, body FROM events ORDER BY seq");
  if (!select.Ok()) return std::nullopt;
  if (name) select.Bind(1, *name);
  std::vector<StoredEvent> out;
  int rc;
  while ((rc = select.Step()) == SQLITE_ROW)
    out.push_back({select.Text(0), select.Text(1), select.Text(2)});
  // The loop also ends on an error, and a list cut short must not pass for the full one.
  if (rc != SQLITE_DONE) return std::nullopt;
  return out;
}

std::optional<ServerDatabase::EventPage> SqliteDatabase::EventsAfter(
    const std::optional<std::string>& name, int64_t after, std::size_t maxBytes) {
  std::lock_guard lock(_mutex);
  Statement select(_db, name ? "SELECT seq, event_id, name, body FROM events "
                               "WHERE seq > ?1 AND name = ?2 ORDER BY seq"
                             : "SELECT seq, event_id, name, body FROM events "
                               "WHERE seq > ?1 ORDER BY seq");
  if (!select.Ok()) return std::nullopt;
  select.Bind(1, after);
  if (name) select.Bind(2, *name);
  EventPage page;
  // An empty page hands back the caller's own place, so asking again later carries on from there.
  page.next = after;
  std::size_t bytes = 0;
  int rc = SQLITE_DONE;
  // The size is tested before each step, so the last event may pass the limit: with maxBytes 100
  // and bodies of 60 bytes, the page holds two events, 120 bytes. Only the JSON bodies are
  // counted.
  while (bytes < maxBytes && (rc = select.Step()) == SQLITE_ROW) {
    page.next = select.Int(0);
    page.events.push_back({select.Text(1), select.Text(2), select.Text(3)});
    bytes += page.events.back().json.size();
  }
  // When the size limit ended the loop, `rc` is still SQLITE_ROW, which is no error. Below the
  // limit, only SQLITE_DONE is a proper end.
  if (bytes < maxBytes && rc != SQLITE_DONE) return std::nullopt;
  return page;
}

}  // namespace quillora::content_server
