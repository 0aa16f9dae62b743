#include "platform/sqlite_analytics_queue.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <utility>

#include "platform/log.h"

namespace quillora {
namespace {
constexpr const char* kSchema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS events("
    " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
    " id TEXT NOT NULL UNIQUE,"
    " name TEXT NOT NULL,"
    " payload TEXT NOT NULL);";

// A prepared statement that resets itself after each use.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr); }
  ~Statement() { sqlite3_finalize(_stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return _stmt; }
  explicit operator bool() const { return _stmt != nullptr; }

 private:
  sqlite3_stmt* _stmt = nullptr;
};

struct Reset {
  sqlite3_stmt* stmt;
  ~Reset() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  return text ? std::string(reinterpret_cast<const char*>(text),
                            static_cast<size_t>(sqlite3_column_bytes(stmt, column)))
              : std::string();
}
}  // namespace

struct SqliteAnalyticsQueue::Db {
  sqlite3* handle = nullptr;
  std::unique_ptr<Statement> insert, select, remove, count, dropOldest;

  ~Db() { Close(); }

  // Opens the file and prepares everything; false leaves nothing open.
  bool Open(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
      Close();
      return false;
    }
    sqlite3_busy_timeout(handle, 2000);
    if (sqlite3_exec(handle, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
      Close();
      return false;
    }
    insert = std::make_unique<Statement>(
        handle, "INSERT INTO events(id, name, payload) VALUES(?1, ?2, ?3)");
    select = std::make_unique<Statement>(
        handle, "SELECT seq, id, payload FROM events WHERE seq <= ?1 ORDER BY seq LIMIT ?2");
    remove = std::make_unique<Statement>(handle, "DELETE FROM events WHERE seq BETWEEN ?1 AND ?2");
    count = std::make_unique<Statement>(handle, "SELECT COUNT(*), COALESCE(MAX(seq), 0) FROM events");
    dropOldest = std::make_unique<Statement>(
        handle, "DELETE FROM events WHERE seq IN (SELECT seq FROM events ORDER BY seq LIMIT ?1)");
    if (!*insert || !*select || !*remove || !*count || !*dropOldest) {
      Close();
      return false;
    }
    return true;
  }

  void Close() {
    insert.reset();
    select.reset();
    remove.reset();
    count.reset();
    dropOldest.reset();
    if (handle) sqlite3_close(handle);
    handle = nullptr;
  }

  // Number of rows and the highest sequence number.
  std::pair<int64_t, int64_t> CountAndMax() const {
    Reset r{count->get()};
    if (sqlite3_step(count->get()) != SQLITE_ROW) return {0, 0};
    return {sqlite3_column_int64(count->get(), 0), sqlite3_column_int64(count->get(), 1)};
  }
};

SqliteAnalyticsQueue::SqliteAnalyticsQueue(const std::string& path,
                                           std::unique_ptr<AnalyticsTransport> transport,
                                           Log* log, int64_t maxEvents)
    : _db(std::make_unique<Db>()),
      _transport(std::move(transport)),
      _log(log),
      _maxEvents(maxEvents < 1 ? 1 : maxEvents) {
  if (!_db->Open(path)) {
    // Keep the unreadable file for inspection and start an empty queue beside it.
    std::error_code ec;
    const std::string aside = path + ".broken";
    std::filesystem::rename(path, aside, ec);
    std::filesystem::remove(path + "-wal", ec);
    std::filesystem::remove(path + "-shm", ec);
    if (_log) _log->Write("Analytics queue could not be opened; moved aside to " + aside);
    if (!_db->Open(path) && _log) _log->Write("Analytics queue unavailable: " + path);
  }
  if (_db->handle) _count = _db->CountAndMax().first;
}

SqliteAnalyticsQueue::~SqliteAnalyticsQueue() = default;

std::optional<RecordedEvent> SqliteAnalyticsQueue::RecordEvent(const AnalyticsEvent& event) {
  if (!_db->handle) return std::nullopt;
  const std::string id = NewEventId();
  const std::string payload = EventJson(id, UtcTimestamp(), event);
  sqlite3_stmt* stmt = _db->insert->get();
  {
    Reset r{stmt};
    sqlite3_bind_text(stmt, 1, id.c_str(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, event.name.c_str(), static_cast<int>(event.name.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 3, payload.c_str(), static_cast<int>(payload.size()),
                      SQLITE_TRANSIENT);
    // Autocommit: the row is committed when the step returns.
    if (sqlite3_step(stmt) != SQLITE_DONE) {
      if (_log)
        _log->Write(std::string("Analytics event not queued: ") + sqlite3_errmsg(_db->handle));
      return std::nullopt;
    }
  }
  RecordedEvent recorded{sqlite3_last_insert_rowid(_db->handle), id};
  if (++_count > _maxEvents) DropOldest();
  return recorded;
}

void SqliteAnalyticsQueue::DropOldest() {
  const int64_t excess = _count - _maxEvents;
  sqlite3_stmt* stmt = _db->dropOldest->get();
  Reset r{stmt};
  sqlite3_bind_int64(stmt, 1, excess);
  if (sqlite3_step(stmt) == SQLITE_DONE) {
    _count -= sqlite3_changes(_db->handle);
    if (_log)
      _log->Write("Analytics queue full: dropped " + std::to_string(excess) + " oldest events");
  }
}

int64_t SqliteAnalyticsQueue::PendingCount() const { return _count; }

std::vector<QueuedEvent> SqliteAnalyticsQueue::Peek(int limit) const {
  std::vector<QueuedEvent> out;
  if (!_db->handle) return out;
  sqlite3_stmt* stmt = _db->select->get();
  Reset r{stmt};
  sqlite3_bind_int64(stmt, 1, INT64_MAX);
  sqlite3_bind_int(stmt, 2, limit);
  while (sqlite3_step(stmt) == SQLITE_ROW)
    out.push_back({sqlite3_column_int64(stmt, 0), ColumnText(stmt, 1), ColumnText(stmt, 2)});
  return out;
}

void SqliteAnalyticsQueue::Flush(std::function<void(bool delivered)> done) {
  _waiting.push_back(std::move(done));
  if (_delivering) {
    _again = true;
    return;
  }
  StartRound();
}

void SqliteAnalyticsQueue::StartRound() {
  _delivering = true;
  _again = false;
  _roundWaiters = std::move(_waiting);
  _waiting.clear();
  // A round delivers what was recorded before it started; later events wait for the next one.
  _roundLimit = _db->handle ? _db->CountAndMax().second : 0;
  DeliverNext();
}

void SqliteAnalyticsQueue::DeliverNext() {
  std::vector<QueuedEvent> batch;
  if (_db->handle) {
    sqlite3_stmt* stmt = _db->select->get();
    Reset r{stmt};
    sqlite3_bind_int64(stmt, 1, _roundLimit);
    sqlite3_bind_int(stmt, 2, kBatchSize);
    while (sqlite3_step(stmt) == SQLITE_ROW)
      batch.push_back({sqlite3_column_int64(stmt, 0), ColumnText(stmt, 1), ColumnText(stmt, 2)});
  }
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

void SqliteAnalyticsQueue::OnDelivered(int64_t first, int64_t last, bool delivered) {
  if (!delivered) {
    FinishRound(false);
    return;
  }
  sqlite3_stmt* stmt = _db->remove->get();
  {
    Reset r{stmt};
    sqlite3_bind_int64(stmt, 1, first);
    sqlite3_bind_int64(stmt, 2, last);
    if (sqlite3_step(stmt) != SQLITE_DONE) {
      // The receiver holds the batch; it stays queued and is recognised by id when sent again.
      if (_log)
        _log->Write(std::string("Delivered analytics events not removed: ") +
                    sqlite3_errmsg(_db->handle));
      FinishRound(false);
      return;
    }
    _count -= sqlite3_changes(_db->handle);
  }
  DeliverNext();
}

void SqliteAnalyticsQueue::FinishRound(bool delivered) {
  auto finished = std::move(_roundWaiters);
  _roundWaiters.clear();
  _delivering = false;
  if (_again) StartRound();
  for (auto& done : finished)
    if (done) done(delivered);
}

}  // namespace quillora
