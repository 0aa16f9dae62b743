#include "platform/sqlite_analytics_queue.h"

#include <sqlite3.h>

#include <deque>
#include <filesystem>
#include <utility>

#include "platform/log.h"

namespace quillora {
namespace analytics_queue {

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

}  // namespace analytics_queue

namespace {
using analytics_queue::Store;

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
  Statement(sqlite3* db, const char* sql) : _rc(sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr)) {}
  ~Statement() { sqlite3_finalize(_stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return _stmt; }
  int Result() const { return _stmt ? SQLITE_OK : (_rc == SQLITE_OK ? SQLITE_ERROR : _rc); }

 private:
  sqlite3_stmt* _stmt = nullptr;
  int _rc;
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

// Only these mean the bytes are not a database; busy, locked, I/O or permission failures say
// nothing about the file and must never cost its events.
bool MeansNotADatabase(int rc) {
  rc &= 0xff;
  return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

// The queue file.
class SqliteStore final : public Store {
 public:
  enum class Opened { Yes, NotADatabase, Unavailable };

  ~SqliteStore() override { Close(); }

  // Opens the file and prepares everything; anything but Yes leaves nothing open, with the
  // reason in `error`.
  Opened Open(const std::string& path, int busyTimeoutMs, std::string& error) {
    int rc =
        sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
      // Another instance of the app may be writing the file right now: wait for it.
      sqlite3_busy_timeout(_db, busyTimeoutMs);
      rc = QuickCheck();
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(_db, kSchema, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = Prepare();
    if (rc == SQLITE_OK) return Opened::Yes;
    error = _db && sqlite3_errcode(_db) != SQLITE_OK ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
    Close();
    return MeansNotADatabase(rc) ? Opened::NotADatabase : Opened::Unavailable;
  }

  std::optional<int64_t> Insert(const std::string& id, const std::string& name,
                                const std::string& payload, std::string& error) override {
    sqlite3_stmt* stmt = _insert->get();
    Reset r{stmt};
    sqlite3_bind_text(stmt, 1, id.c_str(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 3, payload.c_str(), static_cast<int>(payload.size()), SQLITE_TRANSIENT);
    // Autocommit: the row is committed when the step returns.
    if (sqlite3_step(stmt) != SQLITE_DONE) {
      error = sqlite3_errmsg(_db);
      return std::nullopt;
    }
    return sqlite3_last_insert_rowid(_db);
  }

  std::vector<QueuedEvent> Select(int64_t maxSequence, int limit) const override {
    std::vector<QueuedEvent> out;
    sqlite3_stmt* stmt = _select->get();
    Reset r{stmt};
    sqlite3_bind_int64(stmt, 1, maxSequence);
    sqlite3_bind_int(stmt, 2, limit);
    while (sqlite3_step(stmt) == SQLITE_ROW)
      out.push_back({sqlite3_column_int64(stmt, 0), ColumnText(stmt, 1), ColumnText(stmt, 2)});
    return out;
  }

  std::optional<int64_t> Remove(int64_t first, int64_t last, std::string& error) override {
    sqlite3_stmt* stmt = _remove->get();
    Reset r{stmt};
    sqlite3_bind_int64(stmt, 1, first);
    sqlite3_bind_int64(stmt, 2, last);
    if (sqlite3_step(stmt) != SQLITE_DONE) {
      error = sqlite3_errmsg(_db);
      return std::nullopt;
    }
    return sqlite3_changes(_db);
  }

  std::optional<int64_t> DropOldest(int64_t count) override {
    sqlite3_stmt* stmt = _dropOldest->get();
    Reset r{stmt};
    sqlite3_bind_int64(stmt, 1, count);
    if (sqlite3_step(stmt) != SQLITE_DONE) return std::nullopt;
    return sqlite3_changes(_db);
  }

  std::pair<int64_t, int64_t> CountAndMax() const override {
    sqlite3_stmt* stmt = _count->get();
    Reset r{stmt};
    if (sqlite3_step(stmt) != SQLITE_ROW) return {0, 0};
    return {sqlite3_column_int64(stmt, 0), sqlite3_column_int64(stmt, 1)};
  }

 private:
  // SQLITE_CORRUPT when the file's structure is damaged, else how the check itself went.
  int QuickCheck() {
    Statement check(_db, "PRAGMA quick_check(1)");
    if (check.Result() != SQLITE_OK) return check.Result();
    const int rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return rc;
    return ColumnText(check.get(), 0) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
  }

  int Prepare() {
    _insert = std::make_unique<Statement>(
        _db, "INSERT INTO events(id, name, payload) VALUES(?1, ?2, ?3)");
    _select = std::make_unique<Statement>(
        _db, "SELECT seq, id, payload FROM events WHERE seq <= ?1 ORDER BY seq LIMIT ?2");
    _remove = std::make_unique<Statement>(_db, "DELETE FROM events WHERE seq BETWEEN ?1 AND ?2");
    _count = std::make_unique<Statement>(_db, "SELECT COUNT(*), COALESCE(MAX(seq), 0) FROM events");
    _dropOldest = std::make_unique<Statement>(
        _db, "DELETE FROM events WHERE seq IN (SELECT seq FROM events ORDER BY seq LIMIT ?1)");
    for (const auto* s : {&_insert, &_select, &_remove, &_count, &_dropOldest})
      if ((*s)->Result() != SQLITE_OK) return (*s)->Result();
    return SQLITE_OK;
  }

  void Close() {
    _insert.reset();
    _select.reset();
    _remove.reset();
    _count.reset();
    _dropOldest.reset();
    if (_db) sqlite3_close(_db);
    _db = nullptr;
  }

  sqlite3* _db = nullptr;
  std::unique_ptr<Statement> _insert, _select, _remove, _count, _dropOldest;
};

// The rows of a run whose file could not be opened: delivered like the file's, lost at exit.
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

SqliteAnalyticsQueue::SqliteAnalyticsQueue(const std::string& path,
                                           std::unique_ptr<AnalyticsTransport> transport, Log* log,
                                           int64_t maxEvents, int busyTimeoutMs)
    : _transport(std::move(transport)), _log(log), _maxEvents(maxEvents < 1 ? 1 : maxEvents) {
  auto file = std::make_unique<SqliteStore>();
  std::string error;
  SqliteStore::Opened opened = file->Open(path, busyTimeoutMs, error);
  if (opened == SqliteStore::Opened::NotADatabase) {
    // Keep the unreadable file for inspection and start an empty queue beside it.
    std::error_code ec;
    const std::string aside = path + ".broken";
    std::filesystem::rename(path, aside, ec);
    std::filesystem::remove(path + "-wal", ec);
    std::filesystem::remove(path + "-shm", ec);
    if (_log) _log->Write("Analytics queue could not be opened; moved aside to " + aside);
    opened = file->Open(path, busyTimeoutMs, error);
  }
  if (opened == SqliteStore::Opened::Yes) {
    _store = std::move(file);
    _durable = true;
  } else {
    // Another instance holding the file, a read-only folder: the file and its events stay as
    // they are for the next start, and this run still counts.
    _store = std::make_unique<MemoryStore>();
    if (_log)
      _log->Write("Analytics queue " + path + " unavailable (" + error +
                  "); events are kept in memory for this run");
  }
  _count = _store->CountAndMax().first;
}

SqliteAnalyticsQueue::~SqliteAnalyticsQueue() = default;

std::optional<RecordedEvent> SqliteAnalyticsQueue::RecordEvent(const AnalyticsEvent& event) {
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

void SqliteAnalyticsQueue::DropOldest() {
  const int64_t excess = _count - _maxEvents;
  if (const std::optional<int64_t> dropped = _store->DropOldest(excess)) {
    _count -= *dropped;
    if (_log)
      _log->Write("Analytics queue full: dropped " + std::to_string(excess) + " oldest events");
  }
}

int64_t SqliteAnalyticsQueue::PendingCount() const {
  return _count;
}

std::vector<QueuedEvent> SqliteAnalyticsQueue::Peek(int limit) const {
  return _store->Select(INT64_MAX, limit);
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
  _roundLimit = _store->CountAndMax().second;
  DeliverNext();
}

void SqliteAnalyticsQueue::DeliverNext() {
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

void SqliteAnalyticsQueue::OnDelivered(int64_t first, int64_t last, bool delivered) {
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
  _count -= *removed;
  DeliverNext();
}

void SqliteAnalyticsQueue::FinishRound(bool delivered) {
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
