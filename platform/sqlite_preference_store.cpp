#include "platform/sqlite_preference_store.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "platform/log.h"

namespace quillora {
namespace {
namespace fs = std::filesystem;

// How a value is stored in the "kind" column. Stored numbers are part of the file format.
enum Kind : int { kInt = 0, kFloat = 1, kString = 2 };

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
// The log file is cut back to its bound once it has started over.
std::string JournalSizeLimit() {
  return "PRAGMA journal_size_limit=" + std::to_string(SqlitePreferenceStore::kLogBoundBytes);
}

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

// A busy handler for the game's own connection: a write that meets a checkpoint holding the
// log (see Checkpointer) waits in short steps, so it goes on within a fraction of a millisecond
// of the checkpoint's end instead of after SQLite's sleeps of 1, 2, 5, 10 ms; past the first
// milliseconds (another program holding the file) it sleeps longer, until `timeoutMs`.
struct BusyWait {
  int timeoutMs = 0;
  std::chrono::steady_clock::time_point since;

  static int Handler(void* self, int attempt) {
    auto& wait = *static_cast<BusyWait*>(self);
    const auto now = std::chrono::steady_clock::now();
    if (attempt == 0) wait.since = now;
    const auto waited = now - wait.since;
    if (waited >= std::chrono::milliseconds(wait.timeoutMs)) return 0;
    std::this_thread::sleep_for(waited < std::chrono::milliseconds(5)
                                    ? std::chrono::microseconds(20)
                                    : std::chrono::microseconds(1000));
    return 1;
  }
};

// Folds the write-ahead log back into the file on a thread of its own, with a connection of its
// own, so no write of the game (a pack's seen list on every card) waits for the copying: SQLite's
// automatic checkpoint would run inside whichever commit crossed the threshold and copy
// thousands of pages there, a hitch of several milliseconds in that frame.
//
// A PASSIVE checkpoint never blocks a writer, but it only lets the log start over from its
// beginning when no commit came while it ran; a writer that never pauses would grow the log
// without end. So once the log is past kLogBoundPages, the thread first copies what it can
// without blocking and then runs a RESTART checkpoint, which holds writers back only while it
// copies the few frames written since and syncs the file, and makes the next commit start the
// log over. journal_size_limit then cuts the file itself back to the bound.
class Checkpointer {
 public:
  Checkpointer(const std::string& file, int busyTimeoutMs, Log* log) : _log(log) {
    if (sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      sqlite3_close(_db);
      _db = nullptr;
      return;
    }
    _busyWait.timeoutMs = busyTimeoutMs;
    sqlite3_busy_handler(_db, &BusyWait::Handler, &_busyWait);
    // A connection learns that the file keeps a write-ahead log only when it reads it; until
    // then a checkpoint on it does nothing and still answers OK (with -1 frames).
    // Its own commits (see StartLogOver) sync only what the game's do, and cut the log back the
    // same way.
    const std::string setup =
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; " + JournalSizeLimit();
    char* message = nullptr;
    if (sqlite3_exec(_db, setup.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      Write(std::string("Preference store: the log's upkeep could not start (") +
            (message ? message : sqlite3_errmsg(_db)) + ")");
      sqlite3_free(message);
      sqlite3_close(_db);
      _db = nullptr;
      return;
    }
    sqlite3_stmt* version = nullptr;
    if (sqlite3_prepare_v2(_db, "PRAGMA user_version", -1, &version, nullptr) == SQLITE_OK &&
        sqlite3_step(version) == SQLITE_ROW)
      _startOver = "PRAGMA user_version=" + std::to_string(sqlite3_column_int(version, 0));
    sqlite3_finalize(version);
    _thread = std::thread([this] { Run(); });
  }
  ~Checkpointer() {
    {
      std::lock_guard lock(_mutex);
      _stop = true;
    }
    _signal.notify_one();
    if (_thread.joinable()) _thread.join();
    if (_db) sqlite3_close(_db);
  }
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

  bool Running() const { return _db != nullptr; }

  // Called before each write: while a blocking checkpoint is under way, the write waits for it
  // here. Without this a writer that never pauses takes the file's write lock again between
  // two of its commits every time, and the checkpoint never gets it.
  void BeforeWrite() {
    if (!_restarting.load(std::memory_order_acquire)) return;
    std::unique_lock lock(_mutex);
    _restarted.wait(lock, [this] { return !_restarting.load(std::memory_order_relaxed); });
  }
  // Called after a commit, on the committing thread, with the frames now in the log.
  void Committed(int walPages) {
    if (_lineWaiting.load(std::memory_order_acquire)) {
      std::string line;
      {
        std::lock_guard lock(_mutex);
        line = std::move(_waitingLine);
        _lineWaiting.store(false, std::memory_order_relaxed);
      }
      Write(line);
    }
    if (walPages < kPagesBeforeCheckpoint) return;
    {
      std::lock_guard lock(_mutex);
      _wanted = true;
      _logPages = walPages;
      // Close to the bound and the checkpoint has not caught up: the next writes wait for it.
      if (walPages >= kLogHoldPages) _restarting.store(true, std::memory_order_release);
    }
    _signal.notify_one();
  }

  // Frames in the log past which a checkpoint is asked for (SQLite's own default threshold).
  static constexpr int kPagesBeforeCheckpoint = 1000;
  // Frames past which the log is made to start over even under a writer that never pauses: three
  // quarters of the bound in SQLite's default 4 KB pages, leaving room for the frames that come
  // in while the checkpoint runs.
  static constexpr int kLogBoundPages =
      static_cast<int>(SqlitePreferenceStore::kLogBoundBytes / 4096 * 3 / 4);
  // Frames past which writes wait for that checkpoint (each frame is a page and a 24-byte
  // header), leaving room under the bound for the one write that crosses it.
  static constexpr int kLogHoldPages =
      static_cast<int>(SqlitePreferenceStore::kLogBoundBytes / (4096 + 24) * 7 / 8);

 private:
  void Write(const std::string& line) const {
    if (_log) _log->Write(line);
  }

  // Runs one checkpoint and answers the frames still in the log, or -1 when it failed.
  int Checkpoint(int mode) {
    int logFrames = -1, copied = -1;
    const int rc = sqlite3_wal_checkpoint_v2(_db, nullptr, mode, &logFrames, &copied);
    if (rc == SQLITE_BUSY) return logFrames;  // a reader or writer held part of it: next time
    if (rc != SQLITE_OK || logFrames < 0) {
      // Said once per run of failures, not at every commit, by the next commit's thread (the
      // log is the game thread's).
      if (!_failing) {
        std::lock_guard lock(_mutex);
        _waitingLine =
            std::string("Preference store: folding the log back into the file failed (") +
            (rc != SQLITE_OK ? sqlite3_errmsg(_db) : "the log was not found") + ")";
        _lineWaiting.store(true, std::memory_order_release);
      }
      _failing = true;
      return -1;
    }
    _failing = false;
    return logFrames - copied;
  }

  // Once the whole log is in the file, the next commit starts the log over from its beginning,
  // and that commit writes the log's new header and waits for the disk to hold it (SQLite's
  // guard against a power cut reordering the writes), then cuts the file back to the bound: a
  // sync and a truncation of a file of megabytes, which took milliseconds out of the draw whose
  // seen-list write happened to be that commit. So this thread makes that commit itself, a
  // write of the file's user version to the value it holds (page 1, nothing any reader sees),
  // right after a checkpoint that copied everything. A game write that comes in first simply
  // starts the log over itself, as before.
  void StartLogOver() {
    if (_startOver.empty()) return;
    // Failing (the game holding the file longer than the busy wait) leaves the start to the
    // game's next write, as SQLite does it anyway.
    sqlite3_exec(_db, _startOver.c_str(), nullptr, nullptr, nullptr);
  }

  void Run() {
    std::unique_lock lock(_mutex);
    while (true) {
      _signal.wait(lock, [this] { return _stop || _wanted; });
      if (_stop) return;
      _wanted = false;
      const int logPages = _logPages;
      lock.unlock();
      const int left = Checkpoint(SQLITE_CHECKPOINT_PASSIVE);
      if (left == 0) {
        StartLogOver();
      } else if (logPages >= kLogBoundPages && left > 0) {
        // What came in during the first pass is copied again without blocking, so the blocking
        // checkpoint finds next to nothing left to copy.
        if (left > 64) Checkpoint(SQLITE_CHECKPOINT_PASSIVE);
        _restarting.store(true, std::memory_order_release);
        Checkpoint(SQLITE_CHECKPOINT_RESTART);
      }
      lock.lock();
      // Writes held back for the log (see Committed) go on, however this round ended.
      _restarting.store(false, std::memory_order_relaxed);
      _restarted.notify_all();
    }
  }

  Log* _log = nullptr;
  sqlite3* _db = nullptr;
  std::thread _thread;
  std::mutex _mutex;
  std::condition_variable _signal;
  std::condition_variable _restarted;
  std::atomic<bool> _restarting = false;
  BusyWait _busyWait;
  bool _wanted = false;
  bool _stop = false;
  int _logPages = 0;
  bool _failing = false;  // only touched on the thread
  std::string _waitingLine;
  std::atomic<bool> _lineWaiting = false;
  std::string _startOver;  // the statement of StartLogOver
};

// One stored preference as it is in the table.
struct Row {
  std::string key;
  int kind = 0;
  std::string text;   // strings
  double number = 0;  // ints and floats
};

// Reads a row at the statement's columns `first`.. (key, kind, value); false when it is not a
// row this store could have written.
bool ReadRow(sqlite3_stmt* stmt, int first, Row& row) {
  const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, first));
  if (!key) return false;
  row.key.assign(key, static_cast<size_t>(sqlite3_column_bytes(stmt, first)));
  row.kind = sqlite3_column_int(stmt, first + 1);
  if (row.kind == kString) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, first + 2));
    row.text = text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, first + 2)))
                    : std::string();
  } else if (row.kind == kInt || row.kind == kFloat) {
    row.number = sqlite3_column_double(stmt, first + 2);
  } else {
    return false;
  }
  return true;
}

// Every row of a damaged store that can still be read. The table is walked in rowid order;
// where a damaged page stops the walk, the rows behind it are found again by looking further
// and further ahead, and the rows in the gap are tried one by one (those on the damaged page
// itself are lost). Nothing here writes to `file` beyond what opening it needs (its own log).
std::vector<Row> SalvageRows(const std::string& file) {
  std::vector<Row> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return rows;
  }
  // A copy being read for what it still holds: nothing written to it needs to reach the disk.
  sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
  Statement scan, probe, one;
  const bool ready =
      sqlite3_prepare_v2(
          db, "SELECT rowid, key, kind, value FROM prefs WHERE rowid > ?1 ORDER BY rowid", -1,
          &scan.stmt, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT rowid FROM prefs WHERE rowid > ?1 ORDER BY rowid LIMIT 1", -1,
                         &probe.stmt, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs WHERE rowid = ?1", -1, &one.stmt,
                         nullptr) == SQLITE_OK;
  constexpr int kMaxGapProbes = 100000;
  int gapProbes = 0;
  sqlite3_int64 last = std::numeric_limits<sqlite3_int64>::min();
  while (ready) {
    sqlite3_reset(scan.stmt);
    sqlite3_bind_int64(scan.stmt, 1, last);
    int rc;
    while ((rc = sqlite3_step(scan.stmt)) == SQLITE_ROW) {
      last = sqlite3_column_int64(scan.stmt, 0);
      Row row;
      if (ReadRow(scan.stmt, 1, row)) rows.push_back(std::move(row));
    }
    if (rc == SQLITE_DONE) break;
    // A damaged page: find the next row that can be reached past it.
    std::optional<sqlite3_int64> next;
    for (sqlite3_int64 ahead = 1; ahead > 0 && ahead < (sqlite3_int64{1} << 40); ahead *= 2) {
      if (last > std::numeric_limits<sqlite3_int64>::max() - ahead) break;
      sqlite3_reset(probe.stmt);
      sqlite3_bind_int64(probe.stmt, 1, last + ahead);
      int found = sqlite3_step(probe.stmt);
      if (found == SQLITE_ROW) {
        next = sqlite3_column_int64(probe.stmt, 0);
        break;
      }
      if (found == SQLITE_DONE) break;
    }
    const sqlite3_int64 gapEnd =
        next ? *next : (last > std::numeric_limits<sqlite3_int64>::min() ? last + 4096 : 4096);
    const sqlite3_int64 gapStart = last == std::numeric_limits<sqlite3_int64>::min() ? 0 : last;
    for (sqlite3_int64 id = gapStart + 1; id < gapEnd && gapProbes < kMaxGapProbes;
         ++id, ++gapProbes) {
      sqlite3_reset(one.stmt);
      sqlite3_bind_int64(one.stmt, 1, id);
      Row row;
      if (sqlite3_step(one.stmt) == SQLITE_ROW && ReadRow(one.stmt, 0, row))
        rows.push_back(std::move(row));
    }
    if (!next) break;
    last = *next - 1;
  }
  for (Statement* s : {&scan, &probe, &one}) {
    sqlite3_finalize(s->stmt);
    s->stmt = nullptr;
  }
  sqlite3_close(db);
  return rows;
}

// Reads the store's rows straight from the pages of `file` and of its log, without the table's
// b-tree: every leaf page of a table, wherever it lies, is read cell by cell, so rows on intact
// pages are found when a damaged inner or root page, or a cut-off file, hides them from SQLite.
// A cell is kept only when it decodes whole as a row this store writes (three columns: a text
// key, a kind of 0 to 2, a value of that kind, every overflow page in reach). Pages on the file's
// free list are left out (they hold rows since replaced); a page in the log wins over the
// file's copy of it, as it is newer.
class PageScan {
 public:
  static std::vector<Row> Rows(const std::string& file) {
    PageScan scan;
    scan.Load(file);
    std::vector<Row> rows;
    std::vector<uint32_t> numbers;
    for (const auto& [number, page] : scan._pages) numbers.push_back(number);
    const auto freePages = scan.FreeList();
    for (uint32_t number : numbers)
      if (!freePages.count(number)) scan.ReadLeaf(number, rows);
    return rows;
  }

 private:
  static uint32_t Be32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
  }
  static uint32_t Be16(const unsigned char* p) { return (uint32_t{p[0]} << 8) | p[1]; }

  static std::string ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  void Load(const std::string& file) {
    const std::string main = ReadAll(file);
    const std::string log = ReadAll(file + "-wal");
    const auto* head = reinterpret_cast<const unsigned char*>(main.data());
    if (main.size() >= 100 && main.compare(0, 15, "SQLite format 3") == 0) {
      _pageSize = Be16(head + 16) == 1 ? 65536 : Be16(head + 16);
      _reserved = head[20];
    } else if (log.size() >= 32) {
      _pageSize = Be32(reinterpret_cast<const unsigned char*>(log.data()) + 8);
    }
    if (_pageSize < 512 || _pageSize > 65536 || (_pageSize & (_pageSize - 1))) _pageSize = 4096;
    if (_reserved >= _pageSize - 480) _reserved = 0;
    for (size_t at = 0; at + _pageSize <= main.size(); at += _pageSize)
      _pages[static_cast<uint32_t>(at / _pageSize + 1)] = main.substr(at, _pageSize);
    // Log frames: a 24-byte header (the page number first) and the page; a later frame of a page
    // is newer. Frames of a transaction that never committed may be among them; they hold rows
    // as they were written, which is what a salvage can still use.
    // Frames left from before the log last started over carry the old salt: skipped.
    if (log.size() < 32) return;
    const auto* logBytes = reinterpret_cast<const unsigned char*>(log.data());
    for (size_t at = 32; at + 24 + _pageSize <= log.size(); at += 24 + _pageSize) {
      const uint32_t number = Be32(logBytes + at);
      if (number > 0 && std::memcmp(logBytes + at + 8, logBytes + 16, 8) == 0)
        _pages[number] = log.substr(at + 24, _pageSize);
    }
  }

  const unsigned char* Page(uint32_t number) const {
    auto it = _pages.find(number);
    return it == _pages.end() ? nullptr : reinterpret_cast<const unsigned char*>(it->second.data());
  }

  std::set<uint32_t> FreeList() const {
    std::set<uint32_t> pages;
    const unsigned char* first = Page(1);
    if (!first || std::memcmp(first, "SQLite format 3", 15) != 0) return pages;
    uint32_t trunk = Be32(first + 32);
    while (trunk && !pages.count(trunk) && pages.size() < _pages.size()) {
      pages.insert(trunk);
      const unsigned char* page = Page(trunk);
      if (!page) break;
      const uint32_t leaves = std::min<uint32_t>(Be32(page + 4), (_pageSize - 8) / 4);
      for (uint32_t i = 0; i < leaves; ++i) pages.insert(Be32(page + 8 + 4 * i));
      trunk = Be32(page);
    }
    return pages;
  }

  // A varint at `at` of `size` bytes; false when it runs past the end.
  static bool Varint(const unsigned char* p, size_t size, size_t& at, uint64_t& value) {
    value = 0;
    for (int i = 0; i < 9; ++i) {
      if (at >= size) return false;
      const unsigned char byte = p[at++];
      if (i == 8) {
        value = (value << 8) | byte;
        return true;
      }
      value = (value << 7) | (byte & 0x7F);
      if (!(byte & 0x80)) return true;
    }
    return true;
  }

  void ReadLeaf(uint32_t number, std::vector<Row>& rows) const {
    const unsigned char* page = Page(number);
    const size_t start = number == 1 ? 100 : 0;
    const size_t usable = _pageSize - _reserved;
    if (!page || page[start] != 0x0D) return;  // a table's leaf page
    const uint32_t cells = Be16(page + start + 3);
    if (start + 8 + 2 * size_t{cells} > usable) return;
    for (uint32_t i = 0; i < cells; ++i) {
      size_t at = Be16(page + start + 8 + 2 * i);
      uint64_t payloadSize = 0, rowid = 0;
      if (at < start + 8 || at >= usable) continue;
      if (!Varint(page, usable, at, payloadSize) || !Varint(page, usable, at, rowid)) continue;
      std::string payload;
      if (!Payload(page, usable, at, payloadSize, payload)) continue;
      Row row;
      if (Decode(payload, row)) rows.push_back(std::move(row));
    }
  }

  // The cell's payload of `size` bytes from `at`, with its overflow pages.
  bool Payload(const unsigned char* page, size_t usable, size_t at, uint64_t size,
               std::string& payload) const {
    if (size > (uint64_t{1} << 30)) return false;
    const size_t maxLocal = usable - 35;
    size_t local = size;
    if (size > maxLocal) {
      const size_t minLocal = (usable - 12) * 32 / 255 - 23;
      const size_t k = minLocal + (size - minLocal) % (usable - 4);
      local = k <= maxLocal ? k : minLocal;
    }
    if (at + local > usable) return false;
    payload.assign(reinterpret_cast<const char*>(page + at), local);
    if (local == size) return true;
    if (at + local + 4 > usable) return false;
    uint32_t next = Be32(page + at + local);
    std::set<uint32_t> seen;
    while (payload.size() < size) {
      const unsigned char* overflow = next && !seen.count(next) ? Page(next) : nullptr;
      if (!overflow) return false;
      seen.insert(next);
      const size_t take = std::min<size_t>(size - payload.size(), usable - 4);
      payload.append(reinterpret_cast<const char*>(overflow + 4), take);
      next = Be32(overflow);
    }
    return true;
  }

  // The record as a row of the store: (key TEXT, kind INTEGER, value).
  static bool Decode(const std::string& payload, Row& row) {
    const auto* p = reinterpret_cast<const unsigned char*>(payload.data());
    size_t at = 0;
    uint64_t headerSize = 0;
    if (!Varint(p, payload.size(), at, headerSize) || headerSize > payload.size()) return false;
    std::vector<uint64_t> types;
    while (at < headerSize) {
      uint64_t type = 0;
      if (!Varint(p, headerSize, at, type)) return false;
      types.push_back(type);
    }
    if (types.size() != 3) return false;
    size_t body = headerSize;
    auto take = [&](uint64_t type, std::string* text, double* number, bool* isText) {
      static constexpr size_t kIntBytes[] = {0, 1, 2, 3, 4, 6, 8};
      *isText = false;
      if (type >= 1 && type <= 6) {
        const size_t n = kIntBytes[type];
        if (body + n > payload.size()) return false;
        int64_t value = static_cast<int8_t>(p[body]);  // sign from the first byte
        for (size_t i = 1; i < n; ++i)
          value = static_cast<int64_t>(static_cast<uint64_t>(value) << 8) | p[body + i];
        body += n;
        *number = static_cast<double>(value);
        return true;
      }
      if (type == 8 || type == 9) {
        *number = type == 9 ? 1 : 0;
        return true;
      }
      if (type == 7) {
        if (body + 8 > payload.size()) return false;
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits = (bits << 8) | p[body + i];
        body += 8;
        std::memcpy(number, &bits, sizeof bits);
        return true;
      }
      if (type >= 13 && type % 2 == 1) {
        const uint64_t n = (type - 13) / 2;
        if (body + n > payload.size()) return false;
        text->assign(payload, body, n);
        body += n;
        *isText = true;
        return true;
      }
      return false;
    };
    std::string key, text;
    double kind = -1, number = 0, unused = 0;
    bool keyIsText = false, kindIsText = true, valueIsText = false;
    if (!take(types[0], &key, &unused, &keyIsText) || !keyIsText || key.empty()) return false;
    if (!take(types[1], &text, &kind, &kindIsText) || kindIsText) return false;
    if (!take(types[2], &text, &number, &valueIsText) || body != payload.size()) return false;
    if (kind != 0 && kind != 1 && kind != 2) return false;
    row.key = std::move(key);
    row.kind = static_cast<int>(kind);
    if (row.kind == kString && valueIsText) {
      row.text = std::move(text);
    } else if ((row.kind == kInt || row.kind == kFloat) && !valueIsText && types[2] != 0) {
      row.number = number;
    } else {
      return false;
    }
    return true;
  }

  uint32_t _pageSize = 4096;
  uint32_t _reserved = 0;
  std::map<uint32_t, std::string> _pages;
};

int OnWalCommit(void* checkpointer, sqlite3*, const char*, int pages) {
  static_cast<Checkpointer*>(checkpointer)->Committed(pages);
  return SQLITE_OK;
}

struct SqlitePreferenceStore::Impl {
  std::string path;
  Log* log = nullptr;
  int busyTimeoutMs = kDefaultBusyTimeoutMs;
  sqlite3* db = nullptr;
  Statement get, set, has, del, delAll;
  std::unique_ptr<Checkpointer> checkpointer;
  BusyWait busyWait;
  // Result code of the step that made the last Open fail.
  int failure = SQLITE_OK;

  ~Impl() { Close(); }

  // Hands the log's upkeep to the checkpointing thread (a file store only).
  void StartCheckpointer(const std::string& file) {
    auto made = std::make_unique<Checkpointer>(file, busyTimeoutMs, log);
    if (!made->Running()) return;
    checkpointer = std::move(made);
    sqlite3_wal_hook(db, &OnWalCommit, checkpointer.get());
  }

  void Close() {
    if (db && checkpointer) sqlite3_wal_hook(db, nullptr, nullptr);
    checkpointer.reset();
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
  // A line the user must see (always on stderr).
  void Warn(const std::string& line) const {
    if (log) log->Warn(line);
  }

  // Opens `file`, sets the journal up and checks that it really is a readable store. A file
  // that was there before (`existed`) must hold the store's table: one without it (cut to
  // nothing, or zeroed) is damaged, not a new store.
  bool Open(const std::string& file, bool existed, std::string* error) {
    failure = SQLITE_OK;
    int rc =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      *error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      failure = rc;
      Close();
      return false;
    }
    busyWait.timeoutMs = busyTimeoutMs;
    sqlite3_busy_handler(db, &BusyWait::Handler, &busyWait);
    // A file that is not a database only shows it on the first read, so check it here.
    bool ok = (!existed || HoldsTable(error)) && Exec("PRAGMA journal_mode=WAL", error) &&
              Exec("PRAGMA synchronous=NORMAL", error) &&
              // The system SQLite zeroes every freed page by default, so replacing a large value
              // (a pack's seen list runs to ~50 KB) wrote its old overflow pages a second time.
              // FAST still zeroes freed space inside table pages, where it costs no extra I/O.
              Exec("PRAGMA secure_delete=FAST", error) &&
              // A log that has started over is cut back to this size at the next checkpoint
              // (it otherwise keeps the size of its longest run).
              Exec(JournalSizeLimit().c_str(), error) &&
              Exec(
                  "CREATE TABLE IF NOT EXISTS prefs ("
                  "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)",
                  error) &&
              IntegrityCheck(error) &&
              Prepare("SELECT kind, value FROM prefs WHERE key = ?1", get, error) &&
              Prepare(
                  "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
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

  bool HoldsTable(std::string* error) {
    Statement find;
    if (!Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", find,
                 error))
      return false;
    const int rc = sqlite3_step(find.stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) {
      *error = "the file holds no preferences table";
      failure = SQLITE_CORRUPT;
    } else {
      *error = sqlite3_errmsg(db);
      failure = rc;
    }
    return false;
  }

  bool IntegrityCheck(std::string* error) {
    Statement check;
    // The whole check, not the quick one: a store that opens here is copied over the backup, and
    // the quick check passes a table whose rows no longer match their keys' index.
    if (!Prepare("PRAGMA integrity_check", check, error)) return false;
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

  // Writes `rows` in one transaction; later rows of a key win.
  int Restore(const std::vector<Row>& rows) {
    if (!db || rows.empty()) return 0;
    std::string ignored;
    Exec("BEGIN", &ignored);
    int written = 0;
    for (const Row& row : rows) {
      Use use(set.stmt);
      sqlite3_bind_text(set.stmt, 1, row.key.data(), static_cast<int>(row.key.size()),
                        SQLITE_TRANSIENT);
      sqlite3_bind_int(set.stmt, 2, row.kind);
      if (row.kind == kString) {
        sqlite3_bind_text(set.stmt, 3, row.text.data(), static_cast<int>(row.text.size()),
                          SQLITE_TRANSIENT);
      } else if (row.kind == kInt) {
        sqlite3_bind_int64(set.stmt, 3, static_cast<sqlite3_int64>(row.number));
      } else {
        sqlite3_bind_double(set.stmt, 3, row.number);
      }
      if (sqlite3_step(set.stmt) == SQLITE_DONE) ++written;
    }
    Exec("COMMIT", &ignored);
    return written;
  }

  // A copy of a store that opened whole, taken at each start: what a damaged store falls back on
  // for the rows it can no longer read. Written next to it and renamed into place.
  void WriteBackup() {
    if (!db) return;
    const std::string backup = path + kBackupSuffix;
    const std::string temporary = backup + ".tmp";
    std::error_code ec;
    fs::remove(temporary, ec);
    sqlite3* copy = nullptr;
    bool ok = sqlite3_open_v2(temporary.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr) == SQLITE_OK;
    // Best effort and not synced: a power cut can cost the copy, never the store itself.
    ok = ok && sqlite3_exec(copy, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok) {
      sqlite3_backup* job = sqlite3_backup_init(copy, "main", db, "main");
      ok = job && sqlite3_backup_step(job, -1) == SQLITE_DONE;
      ok = sqlite3_backup_finish(job) == SQLITE_OK && ok;
    }
    // The copy keeps a rollback journal: one file, complete once closed.
    ok = ok &&
         sqlite3_exec(copy, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(copy);
    if (ok) fs::rename(temporary, backup, ec);
    if (!ok || ec) {
      fs::remove(temporary, ec);
      Write("Preference store: the backup " + backup + " could not be written");
    }
  }

  void Report(const char* what, std::string_view key) const {
    Write(std::string("Preference store: ") + what + " \"" + std::string(key) +
          "\" failed: " + sqlite3_errmsg(db));
  }

  // Runs the prepared write `stmt`; each one is its own committed transaction.
  void Step(sqlite3_stmt* stmt, const char* what, std::string_view key) const {
    if (!db) return;
    if (checkpointer) checkpointer->BeforeWrite();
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

SqlitePreferenceStore::SqlitePreferenceStore(const std::string& path, Log* log, int busyTimeoutMs)
    : _impl(std::make_unique<Impl>()) {
  _impl->path = path;
  _impl->log = log;
  _impl->busyTimeoutMs = busyTimeoutMs;
  std::string error;
  std::error_code existing;
  if (_impl->Open(path, fs::exists(path, existing), &error)) {
    _impl->WriteBackup();
    _impl->StartCheckpointer(path);
    return;
  }
  if (!IsPassingCondition(_impl->failure)) {
    // A damaged store is moved aside and a new one made from every row still readable in it,
    // with the last backup filling in the rows it lost.
    const std::optional<std::string> aside = _impl->MoveAside();
    std::vector<Row> rows;
    std::error_code ec;
    const std::string backup = path + kBackupSuffix;
    if (fs::exists(backup, ec)) {
      // Read from a copy: opening may replay or write a journal.
      const std::string scratch = backup + ".read";
      fs::copy_file(backup, scratch, fs::copy_options::overwrite_existing, ec);
      if (!ec) rows = SalvageRows(scratch);
      fs::remove(scratch, ec);
    }
    const size_t fromBackup = rows.size();
    // Later rows of a key win: the backup's, then what the pages hold, then what SQLite still
    // reads through the table.
    std::vector<Row> scanned = aside ? PageScan::Rows(*aside) : std::vector<Row>{};
    std::vector<Row> readable = aside ? SalvageRows(*aside) : std::vector<Row>{};
    std::set<std::string> keys;
    for (const auto* found : {&scanned, &readable})
      for (const Row& row : *found) keys.insert(row.key);
    const size_t salvaged = keys.size();
    for (auto* found : {&scanned, &readable})
      rows.insert(rows.end(), std::make_move_iterator(found->begin()),
                  std::make_move_iterator(found->end()));
    _impl->Write("Preference store " + path + " could not be opened (" + error + ")" +
                 (aside ? "; moved to " + *aside : std::string()) + "; kept " +
                 std::to_string(salvaged) + " readable rows, with " + std::to_string(fromBackup) +
                 " rows of the backup behind them");
    if (_impl->Open(path, /*existed=*/false, &error)) {
      _impl->Restore(rows);
      _impl->WriteBackup();
      _impl->StartCheckpointer(path);
      return;
    }
  }
  // The store is held by another program, or the folder itself is unusable: keep the run going
  // on a store that lives in memory and leave the file as it is, so the next start reads it.
  _impl->Warn("Preference store " + path + " could not be used (" + error +
              "); preferences are kept in memory for this run");
  if (!_impl->Open(":memory:", /*existed=*/false, &error))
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
  if (!_impl->db) return;
  const int rc =
      sqlite3_wal_checkpoint_v2(_impl->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc != SQLITE_OK && rc != SQLITE_BUSY)
    _impl->Write(std::string("Preference store: folding the log back into the file failed (") +
                 sqlite3_errmsg(_impl->db) + ")");
}

}  // namespace quillora
