// Events recorded by an app that is killed (SIGKILL, no chance to clean up) are delivered
// after the restart, each exactly once, even when the kill lands in the middle of a flush.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>

#include "analytics/ua_manager.h"
#include "engine/engine.h"
#include "platform/local_analytics_transport.h"
#include "platform/sqlite_analytics_queue.h"
#include "tests/analytics/delivered_file.h"
#include "tests/support/test_context.h"

namespace quillora {
namespace {

// The child: records events one by one, reports the id of each recorded event on `fd` once the
// record has returned, and keeps flushing (one frame of half a second per event, so nearly
// every event is followed by a flush). It only ends when it is killed.
[[noreturn]] void RecordUntilKilled(const std::string& dataDir, int fd, int generation) {
  testing::InstallTestContext(dataDir);
  for (int i = 0; i < 1000000; ++i) {
    AnalyticsEvent event{"Crash", {{"generation", generation}, {"n", i}}};
    std::optional<RecordedEvent> recorded = UAManager::Service().RecordEvent(event);
    if (!recorded) _exit(3);
    const std::string line = recorded->id + "\n";
    if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(4);
    UAManager::FlushIt();
    engine::Current().Frame(0.5);
  }
  _exit(5);
}

// Runs one child generation, kills it after `reports` reported events, and returns every id
// it reported.
std::vector<std::string> RunAndKill(const std::string& dataDir, int generation, int reports) {
  int fds[2];
  if (::pipe(fds) != 0) ADD_FAILURE() << "pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    RecordUntilKilled(dataDir, fds[1], generation);
  }
  ::close(fds[1]);
  std::vector<std::string> ids;
  std::string pending;
  char buffer[4096];
  bool killed = false;
  while (true) {
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    pending.append(buffer, static_cast<size_t>(n));
    size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
      ids.push_back(pending.substr(0, end));
      pending.erase(0, end + 1);
    }
    if (!killed && static_cast<int>(ids.size()) >= reports) {
      ::kill(pid, SIGKILL);
      killed = true;
    }
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the child ended by itself with status " << status;
  return ids;
}

TEST(AnalyticsCrash, EventsRecordedBeforeAKillAreDeliveredExactlyOnceAfterTheRestart) {
  testing::TempFolder folder;
  std::vector<std::string> reported;
  // This process has drawn ids before it starts the children (any earlier test may have);
  // each child must still draw ids of its own.
  NewEventId();
  // Several generations over the same data folder, killed at different moments.
  for (int generation = 0; generation < 4; ++generation) {
    auto ids = RunAndKill(folder.Path(), generation, 40 + 23 * generation);
    EXPECT_GE(ids.size(), 40u + 23 * generation);
    reported.insert(reported.end(), ids.begin(), ids.end());
  }

  // The restart: a new context over the same data folder flushes what is left.
  testing::InstallTestContext(folder.Path());
  bool delivered = false;
  UAManager::Service().Flush([&](bool ok) { delivered = ok; });
  EXPECT_TRUE(delivered);
  EXPECT_EQ(UAManager::Service().PendingCount(), 0);

  const std::string path =
      Context::Current().Files().DataFolder() + "/" + LocalAnalyticsTransport::kFileName;
  // A kill in the middle of a write can leave a torn line: it holds no event, and the lines
  // after it must still be whole ones.
  const std::map<std::string, int> times =
      testing::DeliveredIdCounts(Context::Current().Files().ReadText(path).value_or(""));
  for (const auto& [id, count] : times) EXPECT_EQ(count, 1) << id;
  for (const auto& id : reported) EXPECT_EQ(times.count(id), 1u) << id;
  // Each reported event is an event of its own: no two share an id, or the second would be
  // taken for a repeat of the first and lost.
  EXPECT_EQ(std::set<std::string>(reported.begin(), reported.end()).size(), reported.size());
  Context::Uninstall();
}

}  // namespace
}  // namespace quillora
