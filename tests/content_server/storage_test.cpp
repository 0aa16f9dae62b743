// The server's store, both backends through the one interface: the SQLite file and a real
// PostgreSQL server the test program starts itself (tests/support/postgres_server.h). Each test
// runs on both, with a new database each time.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "tests/content_server/server_fixture.h"
#include "tests/support/port_hold.h"
#include "tests/support/postgres_server.h"
#include "tools/content-server/server_database.h"

namespace quillora::content_server::testing {
namespace {

using quillora::testing::PostgresServer;

class StorageTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "postgresql") {
      if (auto missing = PostgresServer::MissingPrograms(); !missing.empty())
        GTEST_SKIP() << missing;
      auto& postgres = PostgresServer::Shared();
      ASSERT_TRUE(postgres.Running()) << postgres.Error();
      target = postgres.NewDatabase();
      ASSERT_FALSE(target.empty()) << postgres.Error();
    } else {
      target = folder.Path() + "/state/server.db";
    }
  }

  std::unique_ptr<ServerDatabase> Open() {
    std::string error;
    auto db = ServerDatabase::Open(target, &error);
    EXPECT_TRUE(db) << error;
    return db;
  }

  ScratchFolder folder;
  std::string target;
};

StoredEvent Event(const std::string& id, const std::string& name = "card_shown") {
  return {id, name, nlohmann::json({{"id", id}, {"name", name}, {"n", 1}}).dump()};
}

TEST_P(StorageTest, ReviewsAndEventsKeepTheirMeaningAcrossAReopen) {
  {
    auto db = Open();
    ASSERT_TRUE(db);
    EXPECT_EQ(db->Reviews(5), (ReviewCounts{0, 0}));
    EXPECT_EQ(db->AddReview(5, true), (ReviewCounts{1, 0}));
    EXPECT_EQ(db->AddReview(5, false), (ReviewCounts{1, 1}));
    EXPECT_EQ(db->AddReview(5, true), (ReviewCounts{2, 1}));
    EXPECT_EQ(db->AddReview(2147483647, false), (ReviewCounts{0, 1}));
    EXPECT_EQ(db->AddReview(0, true), (ReviewCounts{1, 0}));

    // A batch: new ids stored in the order listed, an id repeated within it is a duplicate.
    auto first = db->StoreEvents({Event("b"), Event("a", "game_start"), Event("b"), Event("c")});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->accepted, 3);
    EXPECT_EQ(first->duplicates, 1);
    // A batch sent again after a lost reply changes nothing; one new id in it is stored.
    auto again = db->StoreEvents({Event("a", "game_start"), Event("d"), Event("c")});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->accepted, 1);
    EXPECT_EQ(again->duplicates, 2);
    auto empty = db->StoreEvents({});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->accepted + empty->duplicates, 0);
  }
  auto db = Open();
  ASSERT_TRUE(db);
  EXPECT_EQ(db->Reviews(5), (ReviewCounts{2, 1}));
  EXPECT_EQ(db->AddReview(5, false), (ReviewCounts{2, 2}));
  EXPECT_EQ(
      db->Events(std::nullopt),
      (std::vector<StoredEvent>{Event("b"), Event("a", "game_start"), Event("c"), Event("d")}));
  EXPECT_EQ(db->Events("game_start"), (std::vector<StoredEvent>{Event("a", "game_start")}));
  EXPECT_EQ(db->Events("nothing"), (std::vector<StoredEvent>{}));
  // The body is kept byte for byte, whatever its members' order or its characters.
  const StoredEvent odd{"é\"x", "n", R"({"name":"n","id":"é\"x","z":[1,{"b":null}]})"};
  ASSERT_TRUE(db->StoreEvents({odd}));
  EXPECT_EQ(db->Events("n"), (std::vector<StoredEvent>{odd}));
}

// Read a page at a time, the stored events come out whole and in order: each page stops once
// its bytes reach the bound (a single larger event still makes a page), a name filters across
// pages, and an empty page ends the list.
TEST_P(StorageTest, EventsAreReadInPagesBoundedInBytes) {
  auto db = Open();
  ASSERT_TRUE(db);
  std::vector<StoredEvent> all;
  for (int i = 0; i < 7; ++i) all.push_back(Event("e" + std::to_string(i), i % 2 ? "odd" : "evn"));
  all.push_back({"big", "evn", "{\"id\":\"big\",\"pad\":\"" + std::string(1000, 'p') + "\"}"});
  ASSERT_TRUE(db->StoreEvents(all));
  const std::size_t each = all[0].json.size();
  auto read = [&](const std::optional<std::string>& name, std::size_t bound) {
    std::vector<StoredEvent> out;
    std::vector<std::size_t> pages;
    int64_t after = 0;
    for (int guard = 0; guard < 100; ++guard) {
      auto page = db->EventsAfter(name, after, bound);
      EXPECT_TRUE(page);
      if (!page || page->events.empty()) break;
      pages.push_back(page->events.size());
      out.insert(out.end(), page->events.begin(), page->events.end());
      after = page->next;
    }
    return std::pair(out, pages);
  };
  auto [everything, pages] = read(std::nullopt, 3 * each);
  EXPECT_EQ(everything, all);
  EXPECT_EQ(pages, (std::vector<std::size_t>{3, 3, 2}));
  auto [even, evenPages] = read("evn", 2 * each);
  EXPECT_EQ(even, (std::vector<StoredEvent>{all[0], all[2], all[4], all[6], all[7]}));
  EXPECT_EQ(evenPages, (std::vector<std::size_t>{2, 2, 1}));
  auto [one, onePages] = read(std::nullopt, 1);
  EXPECT_EQ(one.size(), all.size());
  EXPECT_TRUE(read("nothing", 1000).first.empty());
}

// Many writers at once, as request workers of one server or several servers on one database:
// every verdict counted once, every event id stored once.
TEST_P(StorageTest, ConcurrentWritersCountEveryReviewAndStoreEveryEventOnce) {
  constexpr int kWriters = 8;
  constexpr int kReviewsEach = 100;
  constexpr int kBatchesEach = 20;
  std::vector<std::unique_ptr<ServerDatabase>> stores;
  // Two handles on the same database stand for two servers (SQLite: two connections to the file).
  stores.push_back(Open());
  stores.push_back(Open());
  ASSERT_TRUE(stores[0] && stores[1]);
  std::atomic<int> failures{0}, accepted{0};
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      ServerDatabase& db = *stores[static_cast<size_t>(w % 2)];
      for (int i = 0; i < kReviewsEach; ++i) {
        if (!db.AddReview(7, (i + w) % 2 == 0)) ++failures;
      }
      // Every writer sends the same ids in its own order (some batches forwards, some
      // backwards), so the batches meet on the same rows.
      for (int b = 0; b < kBatchesEach; ++b) {
        std::vector<StoredEvent> batch;
        for (int e = 0; e < 10; ++e) batch.push_back(Event(std::to_string(b * 10 + e)));
        if ((w + b) % 2) std::reverse(batch.begin(), batch.end());
        auto stored = db.StoreEvents(batch);
        if (!stored || stored->accepted + stored->duplicates != 10) ++failures;
        if (stored) accepted += stored->accepted;
      }
    });
  }
  for (auto& writer : writers) writer.join();
  EXPECT_EQ(failures, 0);
  auto counts = stores[0]->Reviews(7);
  ASSERT_TRUE(counts);
  EXPECT_EQ(counts->liked + counts->disliked, kWriters * kReviewsEach);
  EXPECT_EQ(counts->liked, kWriters * kReviewsEach / 2);
  EXPECT_EQ(accepted, kBatchesEach * 10);
  auto events = stores[1]->Events(std::nullopt);
  ASSERT_TRUE(events);
  std::set<std::string> ids;
  for (const auto& event : *events) ids.insert(event.id);
  EXPECT_EQ(events->size(), static_cast<size_t>(kBatchesEach * 10));
  EXPECT_EQ(ids.size(), events->size());
}

// The server itself on the store: a review and a batch over HTTP, read back over HTTP.
TEST_P(StorageTest, TheServerTakesReviewsAndBatchesOnIt) {
  ServerOptions options;
  options.root = folder.Path() + "/root";
  std::filesystem::create_directories(options.root);
  options.port = 0;
  options.dbPath = target;
  ContentServer server(options);
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  httplib::Client client("127.0.0.1", server.Port());
  const httplib::Headers review = {{"X-HTTP-Method-Override", "POST"},
                                   {"Accept", "application/json"}};
  client.Get("/api/party/review/9/Quillora/great", review);
  auto res = client.Get("/api/party/review/9/Quillora/bad", review);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, R"({"id":9,"liked":1,"disliked":1})");
  auto batch = client.Post("/analytics/batch",
                           R"({"events":[{"id":"e1","name":"a"},{"id":"e1","name":"a"}]})",
                           "application/json");
  ASSERT_TRUE(batch);
  EXPECT_EQ(batch->body, R"({"accepted":1,"duplicates":1})");
  auto events = client.Get("/analytics/events");
  ASSERT_TRUE(events);
  EXPECT_EQ(events->body, R"({"events":[{"id":"e1","name":"a"}]})");
}

TEST(Storage, APostgresqlUrlThatCannotBeReachedIsRefusedWithoutItsPassword) {
  quillora::testing::PortHold nobody;
  const std::string url =
      "postgresql://quillora:s3cret@127.0.0.1:" + std::to_string(nobody.Port()) + "/reviews";
  std::string error;
  EXPECT_FALSE(ServerDatabase::Open(url, &error));
  EXPECT_NE(error.find("cannot connect to the PostgreSQL database"), std::string::npos) << error;
  EXPECT_EQ(error.find("s3cret"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Backends, StorageTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& param) { return param.param; });

}  // namespace
}  // namespace quillora::content_server::testing
