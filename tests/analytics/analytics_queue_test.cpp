// The durable analytics queue and the local delivered-events transport: what is recorded is
// delivered once, in order, with its typed parameters; failures and restarts lose nothing.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/file_system.h"
#include "platform/local_analytics_transport.h"
#include "platform/log.h"
#include "platform/sqlite_analytics_queue.h"
#include "tests/analytics/delivered_file.h"
#include "tests/support/test_context.h"

namespace quillora {
namespace {

using testing::TempFolder;

// A transport that holds each delivery until the test answers it.
class HeldTransport final : public AnalyticsTransport {
 public:
  struct Call {
    std::vector<QueuedEvent> batch;
    std::function<void(bool)> done;
  };
  explicit HeldTransport(std::vector<Call>& calls) : _calls(calls) {}
  void Deliver(std::vector<QueuedEvent> batch, std::function<void(bool)> done) override {
    _calls.push_back({std::move(batch), std::move(done)});
  }

 private:
  std::vector<Call>& _calls;
};

AnalyticsEvent Event(std::string name, int32_t n) {
  return {std::move(name), {{"actionName", std::string("Tap")}, {"n", n}, {"on", true}}};
}

std::vector<nlohmann::json> Lines(const std::string& path) {
  FileSystem files("/tmp");
  std::vector<nlohmann::json> out;
  std::string text = files.ReadText(path).value_or("");
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    out.push_back(nlohmann::json::parse(text.substr(start, end - start)));
    start = end + 1;
  }
  return out;
}

// Flushes and tells whether everything queued was delivered.
bool Flushed(AnalyticsService& service) {
  bool delivered = false;
  service.Flush([&](bool ok) { delivered = ok; });
  return delivered;
}

class AnalyticsQueueTest : public ::testing::Test {
 protected:
  std::string QueuePath() const { return folder.Path() + "/queue.sqlite"; }
  std::string DeliveredPath() const { return folder.Path() + "/delivered.jsonl"; }
  std::unique_ptr<SqliteAnalyticsQueue> LocalQueue() {
    return std::make_unique<SqliteAnalyticsQueue>(
        QueuePath(), std::make_unique<LocalAnalyticsTransport>(files, DeliveredPath(), &log), &log);
  }

  TempFolder folder;
  FileSystem files{folder.Path()};
  Log log;
};

TEST_F(AnalyticsQueueTest, FlushDeliversEveryEventOnceInOrderWithTypedParameters) {
  auto queue = LocalQueue();
  std::vector<RecordedEvent> recorded;
  for (int i = 0; i < 250; ++i) recorded.push_back(*queue->RecordEvent(Event("Wheel", i)));
  EXPECT_EQ(queue->PendingCount(), 250);

  bool result = false;
  queue->Flush([&](bool delivered) { result = delivered; });
  EXPECT_TRUE(result);
  EXPECT_EQ(queue->PendingCount(), 0);

  auto lines = Lines(DeliveredPath());
  ASSERT_EQ(lines.size(), 250u);
  for (int i = 0; i < 250; ++i) {
    EXPECT_EQ(lines[i]["id"], recorded[i].id);
    EXPECT_EQ(lines[i]["name"], "Wheel");
    EXPECT_EQ(lines[i]["parameters"]["n"], i);
    EXPECT_EQ(lines[i]["parameters"]["on"], true);
    EXPECT_EQ(lines[i]["parameters"]["actionName"], "Tap");
    EXPECT_EQ(lines[i]["parameters"].begin().key(), "actionName");  // caller's order kept
  }
  // A second flush with nothing queued delivers nothing more.
  queue->Flush();
  EXPECT_EQ(Lines(DeliveredPath()).size(), 250u);
}

TEST_F(AnalyticsQueueTest, FailedDeliveryKeepsEventsAndConcurrentFlushWaitsForTheRound) {
  std::vector<HeldTransport::Call> calls;
  SqliteAnalyticsQueue queue(QueuePath(), std::make_unique<HeldTransport>(calls), &log);
  queue.RecordEvent(Event("A", 1));
  queue.RecordEvent(Event("A", 2));

  std::vector<bool> results;
  queue.Flush([&](bool ok) { results.push_back(ok); });
  ASSERT_EQ(calls.size(), 1u);
  // Recorded and flushed while the first delivery is out: no second delivery of the same rows.
  queue.RecordEvent(Event("B", 3));
  queue.Flush([&](bool ok) { results.push_back(ok); });
  EXPECT_EQ(calls.size(), 1u);

  calls[0].done(false);  // the receiver failed: the next round starts with all three
  EXPECT_EQ(results, std::vector<bool>{false});
  ASSERT_EQ(calls.size(), 2u);
  ASSERT_EQ(calls[1].batch.size(), 3u);
  EXPECT_EQ(queue.PendingCount(), 3);

  calls[1].done(true);
  EXPECT_EQ(results, (std::vector<bool>{false, true}));
  EXPECT_EQ(queue.PendingCount(), 0);
}

TEST_F(AnalyticsQueueTest, CompletionAfterTheQueueIsGoneIsIgnored) {
  std::vector<HeldTransport::Call> calls;
  {
    SqliteAnalyticsQueue queue(QueuePath(), std::make_unique<HeldTransport>(calls), &log);
    queue.RecordEvent(Event("A", 1));
    queue.Flush();
  }
  ASSERT_EQ(calls.size(), 1u);
  calls[0].done(true);  // must not touch the destroyed queue (ASan would report it)
  SqliteAnalyticsQueue reopened(QueuePath(), std::make_unique<HeldTransport>(calls), &log);
  EXPECT_EQ(reopened.PendingCount(), 1);
}

TEST_F(AnalyticsQueueTest, EventsSurviveReopeningAndARepeatedBatchIsTakenOnce) {
  std::vector<HeldTransport::Call> calls;
  {
    SqliteAnalyticsQueue queue(QueuePath(), std::make_unique<HeldTransport>(calls), &log);
    for (int i = 0; i < 5; ++i) queue.RecordEvent(Event("A", i));
  }
  // Delivered to the file, but the app died before removing the rows from the queue.
  LocalAnalyticsTransport transport(files, DeliveredPath(), &log);
  {
    SqliteAnalyticsQueue queue(QueuePath(), std::make_unique<HeldTransport>(calls), &log);
    EXPECT_EQ(queue.PendingCount(), 5);
    transport.Deliver(queue.Peek(3), [](bool ok) { EXPECT_TRUE(ok); });
  }
  auto queue = LocalQueue();
  queue->Flush();
  auto lines = Lines(DeliveredPath());
  ASSERT_EQ(lines.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[i]["parameters"]["n"], i);
}

// Only bytes that are not a database are moved aside: a file of something else, or a queue
// whose pages were overwritten.
TEST_F(AnalyticsQueueTest, AFileThatIsNotADatabaseIsMovedAsideAndANewQueueWorks) {
  auto damagedQueue = [&] {
    {
      auto queue = LocalQueue();
      for (int i = 0; i < 200; ++i) queue->RecordEvent(Event("A", i));
    }
    std::string bytes = files.ReadText(QueuePath()).value_or("");
    EXPECT_GT(bytes.size(), 4u * 4096);
    bytes.replace(2 * 4096, 2 * 4096, std::string(2 * 4096, '\x5a'));  // past the header page
    return bytes;
  };
  const std::pair<const char*, std::function<std::string()>> cases[] = {
      {"not a database", [] { return std::string(4096, 'x'); }},
      {"damaged pages", damagedQueue},
  };
  for (const auto& [name, contents] : cases) {
    SCOPED_TRACE(name);
    const std::string bytes = contents();
    std::filesystem::remove(QueuePath() + "-wal");
    ASSERT_TRUE(files.WriteText(QueuePath(), bytes));
    log.Clear();
    auto queue = LocalQueue();
    EXPECT_TRUE(log.Contains("Analytics queue could not be opened; moved aside"));
    EXPECT_EQ(files.ReadText(QueuePath() + ".broken"), bytes);
    EXPECT_TRUE(queue->IsDurable());
    EXPECT_EQ(queue->PendingCount(), 0);
    ASSERT_TRUE(queue->RecordEvent(Event("B", 1)).has_value());
    EXPECT_TRUE(Flushed(*queue));
    queue.reset();
    std::filesystem::remove(QueuePath() + ".broken");
    std::filesystem::remove(DeliveredPath());
  }
}

// Two windows of the app on one data folder: both queues work on the one file, each sees the
// other's events, and together they deliver every event once.
TEST_F(AnalyticsQueueTest, TwoQueuesOnOneFileKeepAndDeliverEveryEventOnce) {
  auto first = LocalQueue();
  for (int i = 0; i < 3; ++i) first->RecordEvent(Event("A", i));
  auto second = LocalQueue();
  EXPECT_TRUE(second->IsDurable());
  EXPECT_EQ(second->PendingCount(), 3);
  for (int i = 3; i < 5; ++i) second->RecordEvent(Event("B", i));

  EXPECT_TRUE(Flushed(*first));
  EXPECT_EQ(first->PendingCount(), 0);  // the other queue's events went too
  EXPECT_TRUE(Flushed(*second));
  EXPECT_EQ(second->PendingCount(), 0);
  EXPECT_EQ(testing::DeliveredIdCounts(files.ReadText(DeliveredPath()).value_or("")).size(), 5u);
  EXPECT_FALSE(files.Exists(QueuePath() + ".broken"));
  EXPECT_FALSE(log.Contains("Analytics queue could not be opened"));
}

// Another process holding the file with an exclusive lock: the queue waits for it as long as
// it is told to, then keeps this run's events in memory and leaves the file and its events
// for the next start.
TEST_F(AnalyticsQueueTest, AFileHeldExclusivelyIsLeftAloneAndThisRunKeepsEventsInMemory) {
  std::vector<HeldTransport::Call> calls;
  {
    SqliteAnalyticsQueue queue(QueuePath(), std::make_unique<HeldTransport>(calls), &log);
    for (int i = 0; i < 2; ++i) queue.RecordEvent(Event("Before", i));
  }
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(QueuePath().c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder,
                         "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                         " DELETE FROM events WHERE seq < 0;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);

  auto held = std::make_unique<SqliteAnalyticsQueue>(
      QueuePath(), std::make_unique<LocalAnalyticsTransport>(files, DeliveredPath(), &log), &log,
      SqliteAnalyticsQueue::kDefaultMaxEvents, 50);
  EXPECT_FALSE(held->IsDurable());
  EXPECT_TRUE(log.Contains("events are kept in memory for this run"));
  EXPECT_FALSE(log.Contains("moved aside"));
  EXPECT_FALSE(files.Exists(QueuePath() + ".broken"));
  std::vector<RecordedEvent> recorded;
  for (int i = 0; i < 3; ++i) recorded.push_back(*held->RecordEvent(Event("During", i)));
  EXPECT_EQ(held->PendingCount(), 3);
  EXPECT_TRUE(Flushed(*held));
  EXPECT_EQ(held->PendingCount(), 0);
  const auto counts = testing::DeliveredIdCounts(files.ReadText(DeliveredPath()).value_or(""));
  ASSERT_EQ(counts.size(), 3u);
  for (const auto& event : recorded) EXPECT_EQ(counts.count(event.id), 1u);

  sqlite3_close(holder);
  held.reset();
  SqliteAnalyticsQueue next(QueuePath(), std::make_unique<HeldTransport>(calls), &log);
  EXPECT_TRUE(next.IsDurable());
  ASSERT_EQ(next.PendingCount(), 2);
  EXPECT_EQ(nlohmann::json::parse(next.Peek(1)[0].json)["name"], "Before");
}

TEST_F(AnalyticsQueueTest, FullQueueDropsTheOldestEvents) {
  std::vector<HeldTransport::Call> calls;
  SqliteAnalyticsQueue queue(QueuePath(), std::make_unique<HeldTransport>(calls), &log, 3);
  for (int i = 0; i < 5; ++i) queue.RecordEvent(Event("A", i));
  EXPECT_EQ(queue.PendingCount(), 3);
  auto kept = queue.Peek(10);
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(nlohmann::json::parse(kept[0].json)["parameters"]["n"], 2);
  EXPECT_TRUE(log.Contains("Analytics queue full: dropped 1 oldest events"));
}

TEST_F(AnalyticsQueueTest, AFullDeliveredFileIsMovedAsideAndStillCountsForRepeats) {
  LocalAnalyticsTransport transport(files, DeliveredPath(), &log, 600);
  auto batch = [](int from, int count) {
    std::vector<QueuedEvent> events;
    for (int i = from; i < from + count; ++i) {
      const std::string id = "id" + std::to_string(i);
      events.push_back({i, id, EventJson(id, "t", Event("A", i))});
    }
    return events;
  };
  auto deliver = [&](std::vector<QueuedEvent> events) {
    bool ok = false;
    transport.Deliver(std::move(events), [&](bool delivered) { ok = delivered; });
    return ok;
  };
  ASSERT_TRUE(deliver(batch(0, 8)));  // past the limit
  ASSERT_TRUE(deliver(batch(8, 2)));  // goes to a fresh file
  EXPECT_EQ(Lines(DeliveredPath() + ".1").size(), 8u);
  EXPECT_EQ(Lines(DeliveredPath()).size(), 2u);
  ASSERT_TRUE(deliver(batch(6, 4)));  // already delivered, in either file
  EXPECT_EQ(Lines(DeliveredPath()).size(), 2u);
}

TEST(AnalyticsEventJson, TextsAreEscapedAndInvalidUtf8DoesNotLoseTheEvent) {
  AnalyticsEvent event{"Player", {{"name", std::string("Zoë \"Z\"\n\xff")}}};
  auto j = nlohmann::json::parse(EventJson("id1", "2026-01-01T00:00:00.000Z", event));
  EXPECT_EQ(j["parameters"]["name"], "Zoë \"Z\"\n\xEF\xBF\xBD");  // U+FFFD for the bad byte
  EXPECT_EQ(j["time"], "2026-01-01T00:00:00.000Z");
  EXPECT_NE(NewEventId(), NewEventId());
  EXPECT_EQ(NewEventId().size(), 32u);
}

}  // namespace
}  // namespace quillora
