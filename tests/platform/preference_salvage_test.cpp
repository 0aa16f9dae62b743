// A preference file damaged on disk (a scrambled page, a cut-off tail, a lost first page): the
// store keeps every row that can still be read, takes the rest from its last backup, and goes on.

#include <gtest/gtest.h>

#include <filesystem>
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

}  // namespace
}  // namespace quillora
