#pragma once
// A record of the calls that make data durable, taken by interposing them in this test program:
// fsync, fdatasync and rename (with the paths they touched, in order), and the SQLite
// connections opened, so a test can ask a connection how it is set up. The functions here
// replace the C library's and SQLite's for the whole program and pass every call on.

#include <sqlite3.h>

#include <string>
#include <vector>

namespace quillora::testing {

struct TracedCall {
  std::string call;  // "fsync", "fdatasync", "rename"
  std::string path;  // the file (or folder) synced; for a rename, its source
  std::string to;    // for a rename, its target
};

std::vector<TracedCall> Trace();
void ClearTrace();

// Connections opened with sqlite3_open_v2 and not closed yet, with their file names.
std::vector<std::pair<sqlite3*, std::string>> OpenConnections();

// The value of a pragma (as a text) on a connection, asked through SQLite itself.
std::string PragmaValue(sqlite3* db, const std::string& pragma);

}  // namespace quillora::testing
