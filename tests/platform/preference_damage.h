#pragma once
// Damage done to a preference file from outside, and an independent look at what of it can
// still be read, for the tests of the store's salvage.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace quillora::testing {

// The page size and page count from the file's header.
inline std::pair<uint32_t, uint32_t> PageGeometry(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[100] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  uint32_t size = (header[16] << 8) | header[17];
  if (size == 1) size = 65536;
  const auto bytes = std::filesystem::file_size(file);
  return {size, size ? static_cast<uint32_t>(bytes / size) : 0};
}

// Overwrites page `page` (1-based) with bytes of `seed`.
inline void ScramblePage(const std::string& file, uint32_t page, uint32_t seed) {
  auto [size, count] = PageGeometry(file);
  if (page < 1 || page > count) return;
  std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(static_cast<std::streamoff>(page - 1) * size);
  std::mt19937 bytes(seed);
  std::string garbage(size, '\0');
  for (char& c : garbage) c = static_cast<char>(bytes());
  out.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

// The string values of `keys` that a plain lookup by key still finds in a copy of `file` (with
// its log), read with SQLite directly, not through the store.
inline std::map<std::string, std::string> ReadableByKey(const std::string& file,
                                                        const std::vector<std::string>& keys) {
  namespace fs = std::filesystem;
  const std::string copy = file + ".probe";
  std::error_code ec;
  for (const char* suffix : {"", "-wal"}) {
    fs::remove(copy + suffix, ec);
    if (fs::exists(file + suffix))
      fs::copy_file(file + suffix, copy + suffix, fs::copy_options::overwrite_existing, ec);
  }
  std::map<std::string, std::string> found;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* get = nullptr;
    sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);  // one read lock for every lookup
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &get, nullptr) ==
        SQLITE_OK) {
      for (const std::string& key : keys) {
        sqlite3_reset(get);
        sqlite3_bind_text(get, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(get) == SQLITE_ROW) {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(get, 0));
          if (text)
            found[key] = std::string(text, static_cast<size_t>(sqlite3_column_bytes(get, 0)));
        }
      }
    }
    sqlite3_finalize(get);
  }
  sqlite3_close(db);
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(copy + suffix, ec);
  return found;
}

}  // namespace quillora::testing
