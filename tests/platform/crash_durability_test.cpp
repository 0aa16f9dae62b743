// A process killed in the middle of a burst of writes: every write that had returned before the
// kill is there afterwards, and nothing is torn. The writer is a real child process killed with
// SIGKILL, which gives it no chance to flush or close anything.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/file_system.h"
#include "platform/log.h"
#include "platform/sqlite_preference_store.h"
#include "tests/support/test_context.h"

namespace quillora {
namespace {
namespace fs = std::filesystem;
using testing::TempFolder;

// Runs `writeOne(i)` for i = 0, 1, ... in a child process, which reports each i through a pipe
// once the call has returned. The child is killed `delay` after its `killAfter`-th report.
// Returns every reported i, in order.
std::vector<int> KillMidBurst(int killAfter, const std::function<void(int)>& writeOne,
                              std::chrono::microseconds delay = {}) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    for (int i = 0;; ++i) {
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
        2 + round, [&](int i) {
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
