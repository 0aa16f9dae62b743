#include "platform/sqlite_analytics_queue.h"

#include <sqlite3.h>

#include <filesystem>
#include <utility>

#include "platform/log.h"

namespace quillora {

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

// Opens the queue file; a file that is not a database is moved aside and a new one made, and a
// file that cannot be opened at all leaves this run with the memory store.
analytics_queue::OpenedStore OpenQueueFile(const std::string& path, int busyTimeoutMs, Log* log) {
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
    if (log) log->Write("Analytics queue could not be opened; moved aside to " + aside);
    opened = file->Open(path, busyTimeoutMs, error);
  }
  if (opened == SqliteStore::Opened::Yes) return {std::move(file), true};
  // Another instance holding the file, a read-only folder: the file and its events stay as
  // they are for the next start, and this run still counts.
  if (log)
    log->Write("Analytics queue " + path + " unavailable (" + error +
               "); events are kept in memory for this run");
  return {analytics_queue::MakeMemoryStore(), false};
}

}  // namespace

SqliteAnalyticsQueue::SqliteAnalyticsQueue(const std::string& path,
                                           std::unique_ptr<AnalyticsTransport> transport, Log* log,
                                           int64_t maxEvents, int busyTimeoutMs)
    : AnalyticsQueue(OpenQueueFile(path, busyTimeoutMs, log), std::move(transport), log,
                     maxEvents) {}

std::unique_ptr<AnalyticsQueue> MakeDurableAnalyticsQueue(
    const std::string& dataFolder, std::unique_ptr<AnalyticsTransport> transport, Log* log) {
  return std::make_unique<SqliteAnalyticsQueue>(dataFolder + "/" + SqliteAnalyticsQueue::kFileName,
                                                std::move(transport), log);
}

}  // namespace quillora
