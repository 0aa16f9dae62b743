// The local delivered-events file as an append-only log: torn lines left by a crash or a failed
// write, two instances of the app appending to one file, and a file held by another instance.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include "platform/file_system.h"
#include "platform/local_analytics_transport.h"
#include "platform/log.h"
#include "tests/analytics/delivered_file.h"
#include "tests/support/test_context.h"

namespace quillora {
namespace {

using testing::DeliveredIdCounts;
using Counts = std::map<std::string, int>;

QueuedEvent Delivered(const std::string& id, std::string text = "Tap") {
  const AnalyticsEvent event{"Wheel", {{"actionName", std::move(text)}, {"n", 7}}};
  return {0, id, EventJson(id, "2026-01-01T00:00:00.000Z", event)};
}

std::vector<QueuedEvent> Batch(std::initializer_list<const char*> ids) {
  std::vector<QueuedEvent> batch;
  for (const char* id : ids) batch.push_back(Delivered(id));
  return batch;
}

class LocalTransportTest : public ::testing::Test {
 protected:
  std::string Text(const std::string& path) const { return files.ReadText(path).value_or(""); }
  std::unique_ptr<LocalAnalyticsTransport> Transport(
      size_t rotateBytes = LocalAnalyticsTransport::kRotateBytes) {
    return std::make_unique<LocalAnalyticsTransport>(files, path, &log, rotateBytes);
  }
  static bool Deliver(LocalAnalyticsTransport& transport, std::vector<QueuedEvent> batch) {
    int calls = 0;
    bool delivered = false;
    transport.Deliver(std::move(batch), [&](bool ok) {
      ++calls;
      delivered = ok;
    });
    EXPECT_EQ(calls, 1);
    return delivered;
  }

  testing::TempFolder folder;
  FileSystem files{folder.Path()};
  Log log;
  std::string path = folder.Path() + "/" + LocalAnalyticsTransport::kFileName;
};

// What a crash in the middle of an append leaves at the end of the file, as the next start of
// the app finds it. Event "x" is the one being written; its queue row is still there, so the
// next flush sends it again.
TEST_F(LocalTransportTest, ATornLastLineIsNoEventAndTheNextAppendStartsOnAFreshLine) {
  const std::string x = Delivered("x").json;
  const std::string braces = Delivered("x", "a\"}}").json;
  struct Case {
    const char* name;
    std::string tail;
  };
  const Case cases[] = {
      // Cut after the id: a reader that trusted the line's start would take "x" as delivered.
      {"cut inside the event", x.substr(0, x.size() / 2)},
      // Cut right after an escaped quote and closing braces inside a text: the line ends as a
      // whole event would.
      {"cut after braces inside a text", braces.substr(0, braces.find("a\\\"}}") + 5)},
      // Written in full, the newline lost: the event is delivered and must not come twice.
      {"whole event without its newline", x},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(files.WriteText(path, Delivered("w").json + "\n" + c.tail));
    ASSERT_TRUE(Deliver(*Transport(), Batch({"w", "x", "y"})));
    const std::string after = Text(path);
    EXPECT_EQ(DeliveredIdCounts(after), (Counts{{"w", 1}, {"x", 1}, {"y", 1}}));
    EXPECT_EQ(after.back(), '\n');
    // The start after that one reads the old tail, now a line of its own, as no event either.
    ASSERT_TRUE(Deliver(*Transport(), Batch({"w", "x", "y"})));
    EXPECT_EQ(Text(path), after);
  }
}

// A write cut short while the app goes on (here: the file size limit of the process; a full
// disk does the same) fails the batch, and the retried batch is taken whole, once.
TEST_F(LocalTransportTest, AWriteCutShortFailsAndTheRetryIsTakenOnce) {
  auto transport = Transport();
  ASSERT_TRUE(Deliver(*transport, Batch({"w"})));
  const auto size = static_cast<rlim_t>(std::filesystem::file_size(path));

  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &previous);
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limited = saved;
  limited.rlim_cur = size + 30;  // room for a torn start of the next line only
  ::setrlimit(RLIMIT_FSIZE, &limited);
  const bool cutShort = Deliver(*transport, Batch({"x", "y"}));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_FALSE(cutShort);
  EXPECT_TRUE(log.Contains("Analytics batch not delivered: cannot write"));
  EXPECT_EQ(std::filesystem::file_size(path), size + 30);
  ASSERT_TRUE(Deliver(*transport, Batch({"x", "y"})));
  EXPECT_EQ(DeliveredIdCounts(Text(path)), (Counts{{"w", 1}, {"x", 1}, {"y", 1}}));
}

// Two windows of the app on one data folder: each appends to the same file and takes an event
// the other one delivered as delivered, also after the other one moved the full file aside.
TEST_F(LocalTransportTest, TwoInstancesOnOneFileTakeEachEventOnce) {
  auto first = Transport(600), second = Transport(600);
  ASSERT_TRUE(Deliver(*first, Batch({"a", "b"})));
  ASSERT_TRUE(Deliver(*second, Batch({"b", "c"})));
  ASSERT_TRUE(Deliver(*first, Batch({"c", "d", "e", "f", "g"})));  // now past 600 bytes
  EXPECT_EQ(DeliveredIdCounts(Text(path)),
            (Counts{{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}, {"e", 1}, {"f", 1}, {"g", 1}}));

  ASSERT_TRUE(Deliver(*second, Batch({"g", "h"})));  // moves the full file aside
  ASSERT_TRUE(Deliver(*first, Batch({"a", "h", "i"})));
  EXPECT_EQ(DeliveredIdCounts(Text(path + ".1")).size(), 7u);
  EXPECT_EQ(DeliveredIdCounts(Text(path)), (Counts{{"h", 1}, {"i", 1}}));
}

TEST_F(LocalTransportTest, AFileHeldByAnotherInstanceFailsAtOnceAndIsTakenAfterwards) {
  auto transport = Transport();
  ASSERT_TRUE(Deliver(*transport, Batch({"a"})));
  const int other = ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  EXPECT_FALSE(Deliver(*transport, Batch({"b"})));
  EXPECT_TRUE(log.Contains(path + " is busy"));
  ::close(other);
  ASSERT_TRUE(Deliver(*transport, Batch({"b"})));
  EXPECT_EQ(DeliveredIdCounts(Text(path)), (Counts{{"a", 1}, {"b", 1}}));
}

}  // namespace
}  // namespace quillora
