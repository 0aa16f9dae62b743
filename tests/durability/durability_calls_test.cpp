// Durability a kill cannot show: a killed process keeps the system's file cache, so writes that
// never reach the disk pass every kill test. These tests look at the calls themselves, taken
// by the interposed functions of syscall_trace.h.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/analytics_service.h"
#include "platform/file_system.h"
#include "platform/local_analytics_transport.h"
#include "platform/sqlite_analytics_queue.h"
#include "tests/durability/syscall_trace.h"
#include "tests/support/test_context.h"

namespace quillora {
namespace {
namespace fs = std::filesystem;
using testing::TempFolder;
using testing::TracedCall;

std::string Canonical(const std::string& path) {
  std::error_code ec;
  auto canonical = fs::weakly_canonical(path, ec);
  return ec ? path : canonical.string();
}

// Index of the first call in `trace` from `start` matching, or -1.
int Find(const std::vector<TracedCall>& trace, size_t start, const std::string& call,
         const std::string& path) {
  for (size_t i = start; i < trace.size(); ++i)
    if (trace[i].call == call && Canonical(trace[i].path) == Canonical(path))
      return static_cast<int>(i);
  return -1;
}

TEST(DurabilityCalls, AnAtomicWriteSyncsTheNewFileBeforeTheRenameAndTheFolderAfterIt) {
  TempFolder folder;
  FileSystem files(folder.Path());
  const std::string path = folder.Path() + "/roster.json";
  testing::ClearTrace();
  ASSERT_TRUE(files.WriteText(path, "{\"array\":[\"Ana\"]}"));
  const auto trace = testing::Trace();

  int renamed = -1;
  for (size_t i = 0; i < trace.size(); ++i)
    if (trace[i].call == "rename" && Canonical(trace[i].to) == Canonical(path))
      renamed = static_cast<int>(i);
  ASSERT_GE(renamed, 0) << "the file was not written through a rename";
  const std::string temporary = trace[renamed].path;
  int syncedFile = -1;
  for (const char* call : {"fsync", "fdatasync"}) {
    int at = Find(trace, 0, call, temporary);
    if (at >= 0 && (syncedFile < 0 || at < syncedFile)) syncedFile = at;
  }
  EXPECT_GE(syncedFile, 0) << "the temporary file was never synced";
  EXPECT_LT(syncedFile, renamed) << "the temporary file was synced after the rename";
  EXPECT_GT(Find(trace, renamed, "fsync", folder.Path()), renamed)
      << "the folder was not synced after the rename";
}

TEST(DurabilityCalls, ADeliveredEventsAppendIsSyncedBeforeItIsAcknowledged) {
  TempFolder folder;
  FileSystem files(folder.Path());
  const std::string path = folder.Path() + "/" + LocalAnalyticsTransport::kFileName;
  LocalAnalyticsTransport transport(files, path);
  const AnalyticsEvent event{"Wheel", {{"actionName", std::string("Tap")}}};
  for (const char* id : {"first", "second"}) {
    testing::ClearTrace();
    size_t callsAtAcknowledgement = 0;
    std::optional<bool> delivered;
    transport.Deliver({{0, id, EventJson(id, "2026-01-01T00:00:00.000Z", event)}}, [&](bool ok) {
      delivered = ok;
      callsAtAcknowledgement = testing::Trace().size();
    });
    ASSERT_EQ(delivered, true);
    const auto trace = testing::Trace();
    const std::vector<TracedCall> before(trace.begin(), trace.begin() + callsAtAcknowledgement);
    const bool synced =
        Find(before, 0, "fdatasync", path) >= 0 || Find(before, 0, "fsync", path) >= 0;
    EXPECT_TRUE(synced) << id << ": acknowledged before the appended lines were synced";
  }
}

TEST(DurabilityCalls, EveryAnalyticsQueueConnectionCommitsDurably) {
  TempFolder folder;
  const std::string path = folder.Path() + "/" + SqliteAnalyticsQueue::kFileName;
  FileSystem files(folder.Path());
  auto queue = std::make_unique<SqliteAnalyticsQueue>(
      path, std::make_unique<LocalAnalyticsTransport>(files, folder.Path() + "/delivered.jsonl"));
  const AnalyticsEvent event{"Loading", {{"actionName", std::string("Open")}}};
  ASSERT_TRUE(queue->RecordEvent(event));
  int connections = 0;
  for (const auto& [db, file] : testing::OpenConnections()) {
    if (Canonical(file) != Canonical(path)) continue;
    ++connections;
    // WAL with NORMAL (1) keeps every commit across an app crash and loses at most the last
    // ones to a power cut; OFF (0) can lose more than that.
    EXPECT_EQ(testing::PragmaValue(db, "journal_mode"), "wal");
    EXPECT_GE(std::stoi("0" + testing::PragmaValue(db, "synchronous")), 1)
        << "a queue connection commits without syncing";
  }
  EXPECT_GE(connections, 1) << "no connection to the queue file was seen";
}

}  // namespace
}  // namespace quillora
