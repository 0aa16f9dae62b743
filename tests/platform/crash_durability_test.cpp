// A process killed in the middle of a burst of writes: every write that had returned before the
// kill is there afterwards, and nothing is torn. The writer is a real child process killed with
// SIGKILL, which gives it no chance to flush or close anything.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include "platform/file_system.h"
#include "platform/log.h"
#include "platform/sqlite_preference_store.h"
#include "tests/platform/preference_damage.h"
#include "tests/support/test_context.h"

namespace quillora {
namespace {
namespace fs = std::filesystem;
using testing::TempFolder;

// Runs `writeOne(i)` for i = 0, 1, ... in a child process, which reports each i through a pipe
// once the call has returned. The child is killed `delay` after its `killAfter`-th report.
// Returns every reported i, in order.
std::vector<int> KillMidBurst(int killAfter, const std::function<void(int)>& writeOne,
                              std::chrono::microseconds delay = {}, int maxWrites = -1) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    for (int i = 0;; ++i) {
      if (i == maxWrites) pause();  // the burst is over; wait for the kill
      writeOne(i);
      if (write(fds[1], &i, sizeof i) != sizeof i) _exit(2);
    }
  }
  close(fds[1]);
  std::vector<int> reported;
  int i = 0;
  while (static_cast<int>(reported.size()) < killAfter && read(fds[0], &i, sizeof i) == sizeof i)
    reported.push_back(i);
  if (delay.count() > 0) std::this_thread::sleep_for(delay);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  // Reports written before the kill are still in the pipe.
  while (read(fds[0], &i, sizeof i) == sizeof i) reported.push_back(i);
  close(fds[0]);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer was not killed";
  return reported;
}

TEST(CrashDurability, EveryReturnedPreferenceWriteSurvivesSigkill) {
  TempFolder folder;
  const std::string path = folder.Path() + "/" + SqlitePreferenceStore::kFileName;
  const auto value = [](int i) { return i * 7 + 1; };
  const auto text = [](int i) { return "entry " + std::to_string(i) + std::string(i % 300, 'x'); };

  // The store is opened once in the child, as the app does, so the kill lands between or
  // inside commits of one live connection.
  std::unique_ptr<SqlitePreferenceStore> childStore;
  std::vector<int> reported = KillMidBurst(400, [&](int i) {
    if (!childStore) childStore = std::make_unique<SqlitePreferenceStore>(path);
    childStore->SetInt("int" + std::to_string(i), value(i));
    childStore->SetString("text" + std::to_string(i), text(i));
  });
  ASSERT_GE(reported.size(), 400u);

  Log log;
  SqlitePreferenceStore store(path, &log);
  EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
  for (int i : reported) {
    ASSERT_EQ(store.GetInt("int" + std::to_string(i), -1), value(i)) << "key " << i;
    ASSERT_EQ(store.GetString("text" + std::to_string(i)), text(i)) << "key " << i;
  }
  // The store takes writes after the crash.
  store.SetInt("after", 1);
  EXPECT_EQ(store.GetInt("after"), 1);
}

// Generations of a writer killed in a short burst, with one page of the file scrambled before
// each next start; after each, the store that opens the file must hold every row that a plain
// lookup still finds in the damaged file. Returns what went wrong (empty when nothing did) and
// counts, after the last generation, the rows ever written that are still there.
std::string KillAndDamageChain(const std::string& path, int generations, uint32_t seed,
                               size_t& kept, size_t& lost) {
  const auto key = [seed](int generation, int i) {
    return "s" + std::to_string(seed) + "g" + std::to_string(generation) + "_" + std::to_string(i);
  };
  const auto value = [](const std::string& k) { return k + std::string(k.size() * 37 % 600, '#'); };
  std::vector<std::string> written;
  std::mt19937 pick(seed);
  for (int generation = 0; generation < generations; ++generation) {
    std::unique_ptr<SqlitePreferenceStore> childStore;
    // A short burst, so the kill lands inside it or just after it and the file grows slowly.
    std::vector<int> reported = KillMidBurst(
        3,
        [&](int i) {
          if (!childStore) childStore = std::make_unique<SqlitePreferenceStore>(path);
          const std::string k = key(generation, i);
          childStore->SetString(k, value(k));
        },
        {}, 6);
    for (int i : reported) written.push_back(key(generation, i));
    const auto [pageSize, pages] = testing::PageGeometry(path);
    if (pages > 2) testing::ScramblePage(path, 2 + pick() % (pages - 1), pick());
    const auto readable = testing::ReadableByKey(path, written);

    SqlitePreferenceStore store(path);
    for (const auto& [k, v] : readable)
      if (store.GetString(k) != v)
        return "generation " + std::to_string(generation) + ": " + k + " lost";
    if (generation + 1 == generations)
      for (const auto& k : written) (store.HasKey(k) ? kept : lost) += 1;
  }
  return {};
}

// 200 kills in all: four chains of 50 generations, each in a process of its own with its own
// file, side by side (a chain is a sequence of starts and cannot be split further).
TEST(CrashDurability, KilledWritersAndDamagedPagesKeepEveryReadableRow) {
  // In memory where the system has such a folder: a kill keeps the system's cache either way,
  // and a few hundred syncs to a busy disk would make this test take half a minute.
  const fs::path shm = "/dev/shm";
  const fs::path base = fs::is_directory(shm) ? shm : fs::temp_directory_path();
  const fs::path folder = base / ("quillora-kill-damage-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  struct Cleanup {
    fs::path folder;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(folder, ec);
    }
  } cleanup{folder};
  constexpr int kChains = 4;
  constexpr int kGenerations = 50;
  struct Chain {
    pid_t pid = -1;
    int out = -1;
  };
  std::vector<Chain> chains;
  for (int c = 0; c < kChains; ++c) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      const std::string path =
          (folder / ("chain" + std::to_string(c) + "-" + SqlitePreferenceStore::kFileName))
              .string();
      size_t kept = 0, lost = 0;
      const std::string error = KillAndDamageChain(path, kGenerations, 5 + c, kept, lost);
      const std::string report = std::to_string(kept) + " " + std::to_string(lost) + " " + error;
      _exit(write(fds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size()) ? 0
                                                                                               : 3);
    }
    close(fds[1]);
    chains.push_back({pid, fds[0]});
  }
  size_t kept = 0, lost = 0;
  for (const Chain& chain : chains) {
    std::string report;
    char buffer[512];
    ssize_t n;
    while ((n = read(chain.out, buffer, sizeof buffer)) > 0)
      report.append(buffer, static_cast<size_t>(n));
    close(chain.out);
    int status = 0;
    waitpid(chain.pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << report;
    size_t chainKept = 0, chainLost = 0;
    char error[400] = {};
    std::sscanf(report.c_str(), "%zu %zu %399[^\n]", &chainKept, &chainLost, error);
    EXPECT_STREQ(error, "") << "a row that could still be read was lost";
    kept += chainKept;
    lost += chainLost;
  }
  // Most rows outlive the damage (the backup brings back what a scrambled page took).
  EXPECT_GT(kept, lost * 4) << kept << " kept, " << lost << " lost";
}

TEST(CrashDurability, AnAtomicFileRewriteKilledMidwayLeavesOneWholeVersion) {
  // Versions differ in length and in every byte, so a torn or mixed file cannot pass for one.
  // They are large enough that a kill often lands while the bytes are being written.
  const auto content = [](int i) {
    return "{\"version\":" + std::to_string(i) + ",\"body\":\"" +
           std::string(200000 + (i * 97711) % 400000, static_cast<char>('a' + i % 26)) + "\"}";
  };
  // Rounds killed at other points of the burst and of a write: each write starts right after
  // a report, so the delays land the kill in the middle of writing the bytes, or later.
  for (int round = 0; round < 8; ++round) {
    TempFolder folder;
    const std::string path = folder.Path() + "/Content.json";
    std::vector<int> reported = KillMidBurst(
        2 + round,
        [&](int i) {
          FileSystem files(folder.Path());
          if (!files.WriteText(path, content(i))) _exit(3);
        },
        std::chrono::microseconds(round == 0 ? 0 : 10 << round));
    ASSERT_FALSE(reported.empty());
    const int last = reported.back();

    FileSystem files(folder.Path());
    std::optional<std::string> text = files.ReadText(path);
    ASSERT_TRUE(text.has_value());
    const size_t at = text->find(',');
    ASSERT_NE(at, std::string::npos) << "round " << round << ": torn file";
    const int version = std::stoi(text->substr(11, at - 11));
    EXPECT_GE(version, last);
    EXPECT_LE(version, last + 1);  // at most the write that was under way at the kill
    ASSERT_EQ(*text, content(version)) << "round " << round << ": torn file";

    // A temporary file left by the killed writer is never taken for the file, and the next
    // write replaces the file cleanly and clears what the killed writer left.
    ASSERT_TRUE(files.WriteText(path, "next"));
    EXPECT_EQ(files.ReadText(path), "next");
    for (const auto& entry : fs::directory_iterator(folder.Path()))
      EXPECT_EQ(entry.path(), path) << "left behind: " << entry.path();
  }
}

}  // namespace
}  // namespace quillora
