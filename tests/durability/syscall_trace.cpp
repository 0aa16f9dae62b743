/*
 * Puts wrappers in front of the real sync, rename and SQLite open and close functions and notes
 * what passes through them. Each wrapper looks up the real function once and forwards to it; one
 * mutex guards both the call list and the connection list. A test clears the trace, runs the code
 * it checks, then reads a copy; clearing leaves the connection list as it is.
 */
#include "tests/durability/syscall_trace.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace quillora::testing {
namespace {

std::mutex& TraceMutex() {
  // Built on first use, so a wrapper called while other globals are still being constructed finds
  // it ready.
  static std::mutex mutex;
  return mutex;
}
std::vector<TracedCall>& Calls() {
  static std::vector<TracedCall> calls;
  return calls;
}
std::vector<std::pair<sqlite3*, std::string>>& Connections() {
  static std::vector<std::pair<sqlite3*, std::string>> connections;
  return connections;
}

// Asks Linux for the descriptor's path at this moment, so a file synced before its rename is
// listed under its old name. A failed lookup gives an empty path.
std::string PathOf(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  ssize_t n = ::readlink(link, target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

void Record(TracedCall call) {
  std::lock_guard lock(TraceMutex());
  Calls().push_back(std::move(call));
}

template <class Fn>
Fn Next(const char* name) {
  // RTLD_NEXT skips this program's own definition; without it a wrapper would call itself
  // endlessly.
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

std::vector<TracedCall> Trace() {
  std::lock_guard lock(TraceMutex());
  return Calls();
}

void ClearTrace() {
  std::lock_guard lock(TraceMutex());
  Calls().clear();
}

std::vector<std::pair<sqlite3*, std::string>> OpenConnections() {
  std::lock_guard lock(TraceMutex());
  return Connections();
}

std::string PragmaValue(sqlite3* db, const std::string& pragma) {
  sqlite3_stmt* stmt = nullptr;
  std::string value;
  if (sqlite3_prepare_v2(db, ("PRAGMA " + pragma).c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    // SQLite owns this text until finalize, so it is copied first.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    value = text ? text : "";
  }
  sqlite3_finalize(stmt);
  return value;
}

}  // namespace quillora::testing

using quillora::testing::Record;

extern "C" {

int fsync(int fd) {
  static auto real = quillora::testing::Next<int (*)(int)>("fsync");
  Record({"fsync", quillora::testing::PathOf(fd), {}});
  return real(fd);
}

int fdatasync(int fd) {
  static auto real = quillora::testing::Next<int (*)(int)>("fdatasync");
  Record({"fdatasync", quillora::testing::PathOf(fd), {}});
  return real(fd);
}

int rename(const char* from, const char* to) {
  static auto real = quillora::testing::Next<int (*)(const char*, const char*)>("rename");
  const int rc = real(from, to);
  // A failed rename leaves no entry.
  if (rc == 0) Record({"rename", from, to});
  return rc;
}

int sqlite3_open_v2(const char* file, sqlite3** db, int flags, const char* vfs) {
  static auto real =
      quillora::testing::Next<int (*)(const char*, sqlite3**, int, const char*)>("sqlite3_open_v2");
  const int rc = real(file, db, flags, vfs);
  if (rc == SQLITE_OK && db && *db) {
    std::lock_guard lock(quillora::testing::TraceMutex());
    quillora::testing::Connections().emplace_back(*db, file ? file : "");
  }
  return rc;
}

int sqlite3_close(sqlite3* db) {
  static auto real = quillora::testing::Next<int (*)(sqlite3*)>("sqlite3_close");
  {
    // Dropped before the real close, because a later open may get the same address.
    std::lock_guard lock(quillora::testing::TraceMutex());
    std::erase_if(quillora::testing::Connections(), [db](const auto& c) { return c.first == db; });
  }
  return real(db);
}

}  // extern "C"
