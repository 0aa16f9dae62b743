// Preference store behaviour shared by the in-memory store and the SQLite file store, and what
// only the file store promises: values survive a restart and a broken file never stops a start.

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/log.h"
#include "platform/sqlite_preference_store.h"
#include "tests/support/test_context.h"

namespace quillora {
namespace {
namespace fs = std::filesystem;
using testing::TempFolder;

// The stores every test of the shared behaviour runs against, named for the test's name
// ("PreferenceStoreTest.DeletingKeys/Sqlite"; CMake's test discovery reads no named types, so
// this is a value-parameterised suite rather than a typed one).
enum class StoreKind { Memory, Sqlite };
void PrintTo(StoreKind kind, std::ostream* out) {
  *out << (kind == StoreKind::Memory ? "Memory" : "Sqlite");
}

class PreferenceStoreTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  TempFolder folder;
  std::unique_ptr<PreferenceStore> store =
      GetParam() == StoreKind::Memory
          ? std::unique_ptr<PreferenceStore>(std::make_unique<MemoryPreferenceStore>())
          : std::make_unique<SqlitePreferenceStore>(folder.Path() + "/prefs.sqlite");
};
INSTANTIATE_TEST_SUITE_P(, PreferenceStoreTest,
                         ::testing::Values(StoreKind::Memory, StoreKind::Sqlite),
                         [](const auto& kind) {
                           return kind.param == StoreKind::Memory ? "Memory" : "Sqlite";
                         });

TEST_P(PreferenceStoreTest, MissingKeysReadAsTheCallersDefault) {
  PreferenceStore& s = *store;
  EXPECT_FALSE(s.HasKey("absent"));
  EXPECT_EQ(s.GetInt("absent"), 0);
  EXPECT_EQ(s.GetInt("absent", 7), 7);
  EXPECT_EQ(s.GetFloat("absent", 2.5f), 2.5f);
  EXPECT_EQ(s.GetString("absent", "none"), "none");
  EXPECT_EQ(s.GetString("absent"), "");
}

TEST_P(PreferenceStoreTest, ValuesReadBackExactly) {
  PreferenceStore& s = *store;
  const std::string withNul("a\0b", 3);
  s.SetInt("min", INT_MIN);
  s.SetInt("max", INT_MAX);
  s.SetFloat("tenth", 0.1f);
  s.SetFloat("negative", -1234.5678f);
  s.SetString("unicode", "Ça va? Ελληνικά, кириллица 🎉");
  s.SetString("nul", withNul);
  s.SetString("empty", "");
  EXPECT_EQ(s.GetInt("min", 1), INT_MIN);
  EXPECT_EQ(s.GetInt("max"), INT_MAX);
  EXPECT_EQ(s.GetFloat("tenth"), 0.1f);
  EXPECT_EQ(s.GetFloat("negative"), -1234.5678f);
  EXPECT_EQ(s.GetString("unicode"), "Ça va? Ελληνικά, кириллица 🎉");
  EXPECT_EQ(s.GetString("nul"), withNul);
  // An empty text is a stored value, not an absent one.
  EXPECT_TRUE(s.HasKey("empty"));
  EXPECT_EQ(s.GetString("empty", "default"), "");
}

TEST_P(PreferenceStoreTest, AKeyHoldsOneKindAndReadingAnotherGivesTheDefault) {
  PreferenceStore& s = *store;
  s.SetInt("k", 3);
  EXPECT_EQ(s.GetFloat("k", 9.5f), 9.5f);
  EXPECT_EQ(s.GetString("k", "d"), "d");
  s.SetString("k", "12");  // replaces the integer
  EXPECT_EQ(s.GetInt("k", -1), -1);
  EXPECT_EQ(s.GetString("k"), "12");
  s.SetFloat("k", 1.5f);
  EXPECT_EQ(s.GetString("k", "d"), "d");
  EXPECT_EQ(s.GetInt("k", -1), -1);
  EXPECT_EQ(s.GetFloat("k"), 1.5f);
  s.SetInt("k", 4);  // overwriting with the same kind
  s.SetInt("k", 5);
  EXPECT_EQ(s.GetInt("k"), 5);
}

TEST_P(PreferenceStoreTest, DeletingKeys) {
  PreferenceStore& s = *store;
  s.SetInt("a", 1);
  s.SetString("b", "two");
  s.SetFloat("c", 3.0f);
  s.DeleteKey("a");
  s.DeleteKey("never-set");
  EXPECT_FALSE(s.HasKey("a"));
  EXPECT_EQ(s.GetInt("a", 42), 42);
  EXPECT_TRUE(s.HasKey("b"));
  s.DeleteAll();
  EXPECT_FALSE(s.HasKey("b"));
  EXPECT_FALSE(s.HasKey("c"));
  // The store keeps working after being emptied.
  s.SetInt("a", 8);
  s.Save();
  EXPECT_EQ(s.GetInt("a"), 8);
}

class SqliteStoreTest : public ::testing::Test {
 protected:
  TempFolder folder;
  std::string path = folder.Path() + "/" + SqlitePreferenceStore::kFileName;
};

TEST_F(SqliteStoreTest, ValuesSurviveANewStoreAndASecondProcess) {
  {
    SqlitePreferenceStore first(path);
    first.SetInt("SoundIsActive???", 0);
    first.SetString("PlayerList", "{\"array\":[\"Ana\"]}");
    first.SetFloat("volume", 0.75f);
    first.SetInt("gone", 1);
    first.DeleteKey("gone");
  }
  SqlitePreferenceStore again(path);
  EXPECT_EQ(again.GetInt("SoundIsActive???", 1), 0);
  EXPECT_EQ(again.GetString("PlayerList"), "{\"array\":[\"Ana\"]}");
  EXPECT_EQ(again.GetFloat("volume"), 0.75f);
  EXPECT_FALSE(again.HasKey("gone"));

  // A separate process writes while this one still holds the store open.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SqlitePreferenceStore other(path);
    other.SetInt("fromChild", 77);
    _exit(other.GetInt("SoundIsActive???", 1) == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the second process did not see the first one's value";
  EXPECT_EQ(again.GetInt("fromChild"), 77);
}

TEST_F(SqliteStoreTest, AFileThatIsNoDatabaseIsMovedAsideAndANewStoreStarts) {
  const std::string garbage = "this is not a database, just some text left here\n";
  std::ofstream(path, std::ios::binary) << garbage;
  Log log;
  {
    SqlitePreferenceStore store(path, &log);
    EXPECT_TRUE(log.Contains("could not be opened")) << (log.Lines().empty() ? "" : log.Lines()[0]);
    EXPECT_FALSE(store.HasKey("anything"));
    store.SetInt("fresh", 1);
  }
  // The broken file is kept beside the new one, untouched.
  std::vector<fs::path> aside;
  for (const auto& entry : fs::directory_iterator(folder.Path()))
    if (entry.path().filename().string().find(".broken-") != std::string::npos)
      aside.push_back(entry.path());
  ASSERT_EQ(aside.size(), 1u);
  std::ifstream in(aside[0], std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);

  Log second;
  SqlitePreferenceStore reopened(path, &second);
  EXPECT_TRUE(second.Lines().empty());
  EXPECT_EQ(reopened.GetInt("fresh"), 1);
}

// A store cut to nothing (or a database without its table) lost its rows: it is damaged, not a
// new store, so the rows come back from the backup, and the backup is kept, not replaced by an
// empty copy. Twice over: the second start must still find the backup whole.
TEST_F(SqliteStoreTest, AStoreCutToNothingIsDamagedAndTheBackupBringsItsRowsBack) {
  {
    SqlitePreferenceStore first(path);
    for (int i = 0; i < 7; ++i)
      first.SetString("player" + std::to_string(i), "Name " + std::to_string(i));
  }
  { SqlitePreferenceStore second(path); }  // opens whole: the backup holds the 7 rows
  for (const bool emptyDatabase : {false, true}) {
    SCOPED_TRACE(emptyDatabase ? "a database without the table" : "zero bytes");
    for (const char* suffix : {"-wal", "-shm"}) fs::remove(path + suffix);
    fs::resize_file(path, 0);
    if (emptyDatabase) {
      sqlite3* other = nullptr;
      ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
      sqlite3_exec(other, "CREATE TABLE unrelated (x); DROP TABLE unrelated", nullptr, nullptr,
                   nullptr);
      sqlite3_close(other);
    }
    Log log;
    SqlitePreferenceStore store(path, &log);
    EXPECT_TRUE(log.Contains("could not be opened")) << (log.Lines().empty() ? "" : log.Lines()[0]);
    for (int i = 0; i < 7; ++i)
      EXPECT_EQ(store.GetString("player" + std::to_string(i)), "Name " + std::to_string(i));
  }
}

TEST_F(SqliteStoreTest, AStoreLockedByAnotherProgramIsLeftInPlaceAndReadAgainLater) {
  { SqlitePreferenceStore(path).SetString("PlayerList", "{\"array\":[\"Ana\"]}"); }
  // Another program holds the store locked for longer than a start waits (a short wait here,
  // so the test does not sit out the app's two seconds).
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  Log log;
  {
    SqlitePreferenceStore store(path, &log, /*busyTimeoutMs=*/50);
    EXPECT_TRUE(log.Contains("kept in memory")) << (log.Lines().empty() ? "" : log.Lines()[0]);
    store.SetInt("thisRun", 1);
    EXPECT_EQ(store.GetInt("thisRun"), 1);
  }
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  for (const auto& entry : fs::directory_iterator(folder.Path()))
    EXPECT_EQ(entry.path().filename().string().find(".broken-"), std::string::npos)
        << "a healthy store was moved aside: " << entry.path();
  SqlitePreferenceStore later(path);
  EXPECT_EQ(later.GetString("PlayerList"), "{\"array\":[\"Ana\"]}");
}

// A writer that never pauses (a pack's seen list of ~40 KB rewritten on every card, here as
// fast as the store takes it): the log is folded back into the file and starts over, so it stays
// under its bound however long the run, and the rows reach the main file.
TEST_F(SqliteStoreTest, TheLogStaysUnderItsBoundThroughALongWriteRun) {
  Log log;
  uintmax_t largestLog = 0;
  const std::string wal = path + "-wal";
  auto value = [](int i) { return std::string(40000, static_cast<char>('a' + i % 26)); };
  {
    SqlitePreferenceStore store(path, &log);
    for (int i = 0; i < 3000; ++i) {
      store.SetString("seen" + std::to_string(i % 5), value(i));
      std::error_code ec;
      largestLog = std::max(largestLog, fs::file_size(wal, ec));
    }
    // 3000 writes of 10 pages each: 120 MB of log if nothing were folded back.
    EXPECT_LT(largestLog, static_cast<uintmax_t>(SqlitePreferenceStore::kLogBoundBytes));
    EXPECT_GT(fs::file_size(path), 5u * 40000) << "the rows never reached the main file";
    EXPECT_EQ(store.GetString("seen4"), value(2999));
  }
  EXPECT_FALSE(log.Contains("failed")) << log.Lines()[0];
  SqlitePreferenceStore again(path);
  EXPECT_EQ(again.GetString("seen0"), value(2995));
}

// The commit that starts the log over from its beginning waits for the disk to hold the log's
// new header; when that was a game write, the draw it belonged to took milliseconds. Once a
// checkpoint has copied the whole log, the store's own thread starts the log over, with no
// further write of the game. Seen in the log's header: its salt changes at every new start.
TEST_F(SqliteStoreTest, TheLogStartsOverWithoutWaitingForTheGamesNextWrite) {
  const std::string wal = path + "-wal";
  auto salt = [&] {
    std::ifstream in(wal, std::ios::binary);
    char header[20] = {};
    in.read(header, sizeof header);
    return std::string(header + 16, 4);
  };
  auto frames = [&] {
    std::error_code ec;
    const uintmax_t size = fs::file_size(wal, ec);
    return ec || size < 32 ? 0 : (size - 32) / (4096 + 24);
  };
  SqlitePreferenceStore store(path);
  // Writes until one carries the log past the size at which a checkpoint is asked for (1,000
  // frames); nothing is copied before that one.
  std::string before, lastKey, lastValue;
  for (int i = 0; frames() < 1000; ++i) {
    ASSERT_LT(i, 1000) << "the log does not grow";
    before = salt();
    lastKey = "seen" + std::to_string(i % 5);
    lastValue = std::string(40000, static_cast<char>('a' + i % 26));
    store.SetString(lastKey, lastValue);
  }
  // The thread's work takes its own time; this waits for it, not for a set time.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (salt() == before && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_NE(salt(), before) << "the log starts over only at the game's next write";
  EXPECT_EQ(store.GetString(lastKey), lastValue);
  store.SetInt("after", 1);
  EXPECT_EQ(SqlitePreferenceStore(path).GetString(lastKey), lastValue);
}

TEST_F(SqliteStoreTest, AnUnusableFolderStillGivesAWorkingStoreForTheRun) {
  Log log;
  SqlitePreferenceStore store(folder.Path() + "/missing-folder/prefs.sqlite", &log);
  EXPECT_TRUE(log.Contains("kept in memory"));
  store.SetString("k", "v");
  EXPECT_EQ(store.GetString("k"), "v");
}

}  // namespace
}  // namespace quillora
