// The durable analytics queue and the local delivered-events transport: what is recorded is
// delivered once, in order, with its typed parameters; failures and restarts lose nothing.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/file_system.h"
#include "platform/local_analytics_transport.h"
#include "platform/log.h"
#include "platform/sqlite_analytics_queue.h"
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

class AnalyticsQueueTest : public ::testing::Test {
 protected:
  std::string QueuePath() const { return folder.Path() + "/queue.sqlite"; }
  std::string DeliveredPath() const { return folder.Path() + "/delivered.jsonl"; }
  std::unique_ptr<SqliteAnalyticsQueue> LocalQueue() {
    return std::make_unique<SqliteAnalyticsQueue>(
        QueuePath(), std::make_unique<LocalAnalyticsTransport>(files, DeliveredPath(), &log),
        &log);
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

TEST_F(AnalyticsQueueTest, UnreadableFileIsMovedAsideAndANewQueueWorks) {
  ASSERT_TRUE(files.WriteText(QueuePath(), std::string(4096, 'x')));
  auto queue = LocalQueue();
  EXPECT_TRUE(log.Contains("Analytics queue could not be opened"));
  EXPECT_TRUE(files.Exists(QueuePath() + ".broken"));
  ASSERT_TRUE(queue->RecordEvent(Event("A", 1)).has_value());
  queue->Flush();
  EXPECT_EQ(Lines(DeliveredPath()).size(), 1u);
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
