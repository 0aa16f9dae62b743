#include "platform/sqlite_preference_store.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include "platform/log.h"

namespace quillora {
namespace {
namespace fs = std::filesystem;

// How a value is stored in the "kind" column. Stored numbers are part of the file format.
enum Kind : int { kInt = 0, kFloat = 1, kString = 2 };

// Another process (a second instance, a backup tool) may hold the lock for a moment.
constexpr int kBusyTimeoutMs = 2000;

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

// Resets a prepared statement when a call is done with it, whatever path it leaves by.
class Use {
 public:
  explicit Use(sqlite3_stmt* stmt) : _stmt(stmt) {}
  ~Use() {
    sqlite3_reset(_stmt);
    sqlite3_clear_bindings(_stmt);
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;

 private:
  sqlite3_stmt* _stmt;
};

// Result codes of a moment's condition that says nothing against the file: another program
// holds it locked, the disk is full or failing, memory ran out. Such a file must be left as it
// is; any other failure (not a database, damaged, a table of another shape, no access) means
// the file cannot serve as the store.
bool IsPassingCondition(int code) {
  switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_INTERRUPT:
      return true;
    default:
      return false;
  }
}
}  // namespace

struct SqlitePreferenceStore::Impl {
  std::string path;
  Log* log = nullptr;
  sqlite3* db = nullptr;
  Statement get, set, has, del, delAll;
  // Result code of the step that made the last Open fail.
  int failure = SQLITE_OK;

  ~Impl() { Close(); }

  void Close() {
    for (Statement* s : {&get, &set, &has, &del, &delAll}) {
      sqlite3_finalize(s->stmt);
      s->stmt = nullptr;
    }
    if (db) sqlite3_close(db);
    db = nullptr;
  }

  void Write(const std::string& line) const {
    if (log) log->Write(line);
  }

  // Opens `file`, sets the journal up and checks that it really is a readable store.
  bool Open(const std::string& file, std::string* error) {
    failure = SQLITE_OK;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc != SQLITE_OK) {
      *error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      failure = rc;
      Close();
      return false;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // A file that is not a database only shows it on the first read, so check it here.
    bool ok = Exec("PRAGMA journal_mode=WAL", error) &&
              Exec("PRAGMA synchronous=NORMAL", error) &&
              // The system SQLite zeroes every freed page by default, so replacing a large value
              // (a pack's seen list runs to ~50 KB) wrote its old overflow pages a second time.
              // FAST still zeroes freed space inside table pages, where it costs no extra I/O.
              Exec("PRAGMA secure_delete=FAST", error) &&
              Exec("CREATE TABLE IF NOT EXISTS prefs ("
                   "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)",
                   error) &&
              QuickCheck(error) &&
              Prepare("SELECT kind, value FROM prefs WHERE key = ?1", get, error) &&
              Prepare("INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
                      "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                      set, error) &&
              Prepare("SELECT 1 FROM prefs WHERE key = ?1", has, error) &&
              Prepare("DELETE FROM prefs WHERE key = ?1", del, error) &&
              Prepare("DELETE FROM prefs", delAll, error);
    if (!ok) Close();
    return ok;
  }

  bool Exec(const char* sql, std::string* error) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
      *error = message ? message : sqlite3_errstr(rc);
      failure = rc;
    }
    sqlite3_free(message);
    return rc == SQLITE_OK;
  }

  bool QuickCheck(std::string* error) {
    Statement check;
    if (!Prepare("PRAGMA quick_check", check, error)) return false;
    if (int rc = sqlite3_step(check.stmt); rc != SQLITE_ROW) {
      *error = sqlite3_errmsg(db);
      failure = rc;
      return false;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
    if (!text || std::string(text) != "ok") {
      *error = std::string("integrity check: ") + (text ? text : "no answer");
      failure = SQLITE_CORRUPT;
      return false;
    }
    return true;
  }

  bool Prepare(const char* sql, Statement& into, std::string* error) {
    int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &into.stmt, nullptr);
    if (rc == SQLITE_OK) return true;
    *error = sqlite3_errmsg(db);
    failure = rc;
    return false;
  }

  // Moves a broken store (with its journal files) aside so it can still be looked at later.
  // Returns where it went, or nothing when there was no file to move.
  std::optional<std::string> MoveAside() {
    std::error_code ec;
    if (!fs::exists(path, ec)) return std::nullopt;
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    std::string aside = path + ".broken-" + std::to_string(stamp);
    for (int n = 1; fs::exists(aside, ec); ++n)
      aside = path + ".broken-" + std::to_string(stamp) + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) return std::nullopt;
    for (const char* suffix : {"-wal", "-shm"})
      if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, aside + suffix, ec);
    return aside;
  }

  void Report(const char* what, std::string_view key) const {
    Write(std::string("Preference store: ") + what + " \"" + std::string(key) +
          "\" failed: " + sqlite3_errmsg(db));
  }

  // Runs the prepared write `stmt`; each one is its own committed transaction.
  void Step(sqlite3_stmt* stmt, const char* what, std::string_view key) const {
    if (!db) return;
    if (sqlite3_step(stmt) != SQLITE_DONE) Report(what, key);
  }

  void SetValue(std::string_view key, Kind kind, auto bindValue) {
    if (!db) return;
    Use use(set.stmt);
    sqlite3_bind_text(set.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(set.stmt, 2, kind);
    bindValue(set.stmt);
    Step(set.stmt, "writing", key);
  }

  // Calls `read` with the row's statement when `key` holds a value of `kind`.
  template <class T, class Read>
  T GetValue(std::string_view key, Kind kind, T fallback, Read read) const {
    if (!db) return fallback;
    Use use(get.stmt);
    sqlite3_bind_text(get.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(get.stmt);
    if (rc == SQLITE_ROW) {
      if (sqlite3_column_int(get.stmt, 0) == kind) return read(get.stmt);
    } else if (rc != SQLITE_DONE) {
      Report("reading", key);
    }
    return fallback;
  }
};

SqlitePreferenceStore::SqlitePreferenceStore(const std::string& path, Log* log)
    : _impl(std::make_unique<Impl>()) {
  _impl->path = path;
  _impl->log = log;
  std::string error;
  if (_impl->Open(path, &error)) return;
  if (!IsPassingCondition(_impl->failure)) {
    const std::optional<std::string> aside = _impl->MoveAside();
    _impl->Write("Preference store " + path + " could not be opened (" + error + ")" +
                 (aside ? "; moved to " + *aside + " and started a new one" : ""));
    if (_impl->Open(path, &error)) return;
  }
  // The store is held by another program, or the folder itself is unusable: keep the run going
  // on a store that lives in memory and leave the file as it is, so the next start reads it.
  _impl->Write("Preference store " + path + " could not be used (" + error +
               "); preferences are kept in memory for this run");
  if (!_impl->Open(":memory:", &error))
    _impl->Write("Preference store: no store available (" + error + ")");
}

SqlitePreferenceStore::~SqlitePreferenceStore() = default;

int SqlitePreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  return _impl->GetValue(key, kInt, defaultValue,
                         [](sqlite3_stmt* s) { return sqlite3_column_int(s, 1); });
}

float SqlitePreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  return _impl->GetValue(key, kFloat, defaultValue, [](sqlite3_stmt* s) {
    return static_cast<float>(sqlite3_column_double(s, 1));
  });
}

std::string SqlitePreferenceStore::GetString(std::string_view key,
                                             std::string_view defaultValue) const {
  return _impl->GetValue(key, kString, std::string(defaultValue), [](sqlite3_stmt* s) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, 1)))
                : std::string();
  });
}

void SqlitePreferenceStore::SetInt(std::string_view key, int value) {
  _impl->SetValue(key, kInt, [value](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); });
}

void SqlitePreferenceStore::SetFloat(std::string_view key, float value) {
  _impl->SetValue(key, kFloat, [value](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, value); });
}

void SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
  _impl->SetValue(key, kString, [value](sqlite3_stmt* s) {
    sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  });
}

bool SqlitePreferenceStore::HasKey(std::string_view key) const {
  if (!_impl->db) return false;
  sqlite3_stmt* s = _impl->has.stmt;
  Use use(s);
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(s);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) _impl->Report("looking up", key);
  return rc == SQLITE_ROW;
}

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
  if (!_impl->db) return;
  sqlite3_stmt* s = _impl->del.stmt;
  Use use(s);
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  _impl->Step(s, "deleting", key);
}

void SqlitePreferenceStore::DeleteAll() {
  if (!_impl->db) return;
  Use use(_impl->delAll.stmt);
  _impl->Step(_impl->delAll.stmt, "deleting", "every key");
}

void SqlitePreferenceStore::Save() {
  // Every write is already committed; this folds the journal back into the main file.
  if (_impl->db) sqlite3_wal_checkpoint_v2(_impl->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

}  // namespace quillora
