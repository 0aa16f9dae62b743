// A preference file damaged on disk (a scrambled page, a cut-off tail, a lost first page): the
// store keeps every row that can still be read, takes the rest from its last backup, and goes on.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/sqlite_preference_store.h"
#include "tests/platform/preference_damage.h"
#include "tests/support/test_context.h"

namespace quillora {
namespace {
namespace fs = std::filesystem;
using testing::TempFolder;

std::string Value(const std::string& key) {
  // Some values long enough to need pages of their own.
  return "value of " + key + std::string(key.size() % 7 == 0 ? 5000 : 40, '.');
}

TEST(PreferenceSalvage, ADamagedStoreKeepsEveryReadableRowAndTheBackupFillsTheRest) {
  enum class Damage { MiddlePage, CutTail, FirstPage };
  for (Damage damage : {Damage::MiddlePage, Damage::CutTail, Damage::FirstPage}) {
    SCOPED_TRACE(static_cast<int>(damage));
    TempFolder folder;
    const std::string path = folder.Path() + "/" + SqlitePreferenceStore::kFileName;
    std::vector<std::string> early, late;
    for (int i = 0; i < 400; ++i) early.push_back("early" + std::to_string(i));
    for (int i = 0; i < 100; ++i) late.push_back("late" + std::to_string(i));
    {
      SqlitePreferenceStore store(path);
      for (const auto& key : early) store.SetString(key, Value(key));
    }
    {
      SqlitePreferenceStore store(path);  // opens whole: the backup now holds the early rows
      for (const auto& key : late) store.SetString(key, Value(key));
    }
    const auto [pageSize, pages] = testing::PageGeometry(path);
    ASSERT_GT(pages, 20u);
    switch (damage) {
      case Damage::MiddlePage:
        testing::ScramblePage(path, pages / 2, 11);
        break;
      case Damage::CutTail:
        fs::resize_file(path, static_cast<uintmax_t>(pageSize) * (pages * 6 / 10));
        break;
      case Damage::FirstPage:
        testing::ScramblePage(path, 1, 12);
        break;
    }
    std::vector<std::string> all = early;
    all.insert(all.end(), late.begin(), late.end());
    const auto readable = testing::ReadableByKey(path, all);

    Log log;
    SqlitePreferenceStore store(path, &log);
    ASSERT_TRUE(log.Contains("readable rows")) << (log.Lines().empty() ? "" : log.Lines()[0]);
    for (const auto& [key, value] : readable) EXPECT_EQ(store.GetString(key), value) << key;
    // Rows the damage took are back from the backup when they were there already (a row that
    // still reads keeps what it reads, even where a scrambled page changed its bytes).
    for (const auto& key : early) {
      auto read = readable.find(key);
      EXPECT_EQ(store.GetString(key), read != readable.end() ? read->second : Value(key)) << key;
    }
    if (damage == Damage::MiddlePage) {
      EXPECT_GT(readable.size(), all.size() / 2);
    }
    // The store goes on, and opens whole next time.
    store.SetInt("after", 1);
    Log second;
    SqlitePreferenceStore again(path, &second);
    EXPECT_TRUE(second.Lines().empty());
  }
}

// The table's own page is what SQLite reads every row through: its root page zeroed or its
// last page cut off, SQLite reads none of the rows, while every row on an intact page is still
// in the file. With no backup to fall back on, the store reads them from the pages.
TEST(PreferenceSalvage, WithoutABackupEveryRowOnAnIntactPageIsKept) {
  enum class Damage { ZeroedRoot, CutLastPage };
  for (Damage damage : {Damage::ZeroedRoot, Damage::CutLastPage}) {
    SCOPED_TRACE(static_cast<int>(damage));
    TempFolder folder;
    const std::string path = folder.Path() + "/" + SqlitePreferenceStore::kFileName;
    std::vector<std::string> keys;
    for (int i = 0; i < 400; ++i) keys.push_back("row" + std::to_string(i));
    {
      SqlitePreferenceStore store(path);
      for (const auto& key : keys) store.SetString(key, Value(key));
    }
    fs::remove(path + SqlitePreferenceStore::kBackupSuffix);
    const auto [pageSize, pages] = testing::PageGeometry(path);
    if (damage == Damage::ZeroedRoot) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
      sqlite3_stmt* root = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'prefs'",
                                   -1, &root, nullptr),
                SQLITE_OK);
      ASSERT_EQ(sqlite3_step(root), SQLITE_ROW);
      const auto page = static_cast<uint32_t>(sqlite3_column_int(root, 0));
      sqlite3_finalize(root);
      sqlite3_close(db);
      std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
      out.seekp(static_cast<std::streamoff>(page - 1) * pageSize);
      const std::string zeros(pageSize, '\0');
      out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    } else {
      fs::resize_file(path, static_cast<uintmax_t>(pageSize) * (pages - 1));
    }
    ASSERT_LT(testing::ReadableByKey(path, keys).size(), 10u) << "SQLite should read next to none";

    Log log;
    SqlitePreferenceStore store(path, &log);
    ASSERT_TRUE(log.Contains("readable rows")) << (log.Lines().empty() ? "" : log.Lines()[0]);
    size_t kept = 0;
    for (const auto& key : keys) {
      const std::string read = store.GetString(key, "(lost)");
      if (read == "(lost)") continue;
      EXPECT_EQ(read, Value(key)) << key;
      ++kept;
    }
    // One page of rows at most is gone (a leaf holds about 70 of the short ones, and the
    // long ones have pages of their own).
    EXPECT_GE(kept, 320u);
  }
}

// A row whose key no longer matches the key's index passes SQLite's quick check; the whole
// check finds it, so such a store is salvaged, and the backup stays a copy that checks whole.
TEST(PreferenceSalvage, AStoreThatFailsTheWholeCheckNeverReplacesTheBackup) {
  TempFolder folder;
  const std::string path = folder.Path() + "/" + SqlitePreferenceStore::kFileName;
  { SqlitePreferenceStore(path).SetString("PlayerList", "{\"array\":[\"Ana\"]}"); }
  { SqlitePreferenceStore again(path); }  // the backup now holds the roster
  // Change the key's bytes in the table's row in place: the index still holds the old key.
  {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    std::string bytes((std::istreambuf_iterator<char>(file)), {});
    size_t last = std::string::npos;
    // The row's record: the key, its kind (2, a string) in one byte, the value.
    const std::string record = "PlayerList\x02{";
    for (size_t at = bytes.find(record); at != std::string::npos; at = bytes.find(record, at + 1))
      last = at;
    ASSERT_NE(last, std::string::npos);
    file.seekp(static_cast<std::streamoff>(last));
    file.write("PlayerLisx", 10);
  }
  Log log;
  SqlitePreferenceStore store(path, &log);
  EXPECT_TRUE(log.Contains("could not be opened")) << (log.Lines().empty() ? "" : log.Lines()[0]);
  EXPECT_EQ(store.GetString("PlayerList"), "{\"array\":[\"Ana\"]}");
  sqlite3* backup = nullptr;
  ASSERT_EQ(sqlite3_open((path + SqlitePreferenceStore::kBackupSuffix).c_str(), &backup),
            SQLITE_OK);
  sqlite3_stmt* check = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(backup, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
  sqlite3_finalize(check);
  sqlite3_close(backup);
}

}  // namespace
}  // namespace quillora
