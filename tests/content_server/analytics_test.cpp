/*
 * Posts analytics batches to the content server and reads them back through its events query, to
 * pin down what is stored and what is refused. The id decides whether an event is new: a repeat is
 * counted as a duplicate and not stored again, within a batch, across batches and after a restart.
 * A batch is accepted or refused as a whole. Event builds the JSON that is sent and also compared,
 * and StoredEvents is the common way to look at the result.
 */
#include <nlohmann/json.hpp>

#include "tests/content_server/server_fixture.h"

namespace quillora::content_server::testing {
namespace {

using nlohmann::json;

json Event(const std::string& id, const std::string& name, const std::string& action) {
  return {{"id", id},
          {"name", name},
          {"params", {{"actionName", action}, {"SessionCount", 3}, {"FullScreenOn", false}}}};
}

// The query is appended as it stands, so it must bring its own question mark, as in
// "?name=Challenge".
json StoredEvents(httplib::Client& client, const std::string& query = "") {
  auto res = client.Get("/analytics/events" + query);
  EXPECT_EQ(res->status, 200);
  return json::parse(res->body)["events"];
}

TEST_F(ServerTest, AnalyticsBatchesAreStoredOnceEachInArrivalOrder) {
  Start();
  auto client = Client();
  json first = {{"events",
                 {Event("e1", "Challenge", "Spin"), Event("e2", "Wheel", "Open"),
                  Event("e3", "Challenge", "Done")}}};
  auto res = client.Post("/analytics/batch", first.dump(), "application/json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(json::parse(res->body), json({{"accepted", 3}, {"duplicates", 0}}));

  // The same batch again (its reply was lost), grown by one event, with a repeat inside it.
  json again = first;
  again["events"].push_back(Event("e4", "Setting", "Open"));
  again["events"].push_back(Event("e4", "Setting", "Open"));
  res = client.Post("/analytics/batch", again.dump(), "application/json; charset=utf-8");
  // Of the five events sent, e1 to e3 are already stored and the second e4 repeats the first,
  // which leaves one accepted and four duplicates.
  EXPECT_EQ(json::parse(res->body), json({{"accepted", 1}, {"duplicates", 4}}));

  json stored = StoredEvents(client);
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_EQ(stored[0], Event("e1", "Challenge", "Spin"));  // every member kept as sent
  EXPECT_EQ(stored[3]["id"], "e4");
  json challenges = StoredEvents(client, "?name=Challenge");
  ASSERT_EQ(challenges.size(), 2u);
  // e2 has another name, so e3 moves up to index 1 in the filtered list.
  EXPECT_EQ(challenges[1]["id"], "e3");

  Restart();
  auto restarted = Client();
  EXPECT_EQ(StoredEvents(restarted).size(), 4u);
  res = restarted.Post("/analytics/batch", first.dump(), "application/json");
  // The ids seen before the restart still count, so a client that resends late does not store its
  // events twice.
  EXPECT_EQ(json::parse(res->body)["duplicates"], 3);
}

TEST_F(ServerTest, MalformedBatchesStoreNothing) {
  Start();
  auto client = Client();
  // One byte over the longest id accepted.
  const std::string longId(129, 'x');
  struct Case {
    std::string body;
    const char* type;
    int status;
  };
  // Several batches begin with a valid event "a", so storing events one by one while checking
  // would leave it behind. The last body is valid in itself, so only its content type can earn the
  // 415.
  const Case cases[] = {
      {"not json", "application/json", 400},
      {"[]", "application/json", 400},
      {R"({"events":{}})", "application/json", 400},
      {R"({"events":[{"id":"a","name":"X"},{"name":"Y"}]})", "application/json", 400},
      {R"({"events":[{"id":"a","name":"X"},{"id":7,"name":"Y"}]})", "application/json", 400},
      {R"({"events":[{"id":"","name":"X"}]})", "application/json", 400},
      {R"({"events":[{"id":"a","name":""}]})", "application/json", 400},
      {R"({"events":[{"id":"a","name":"X"},"b"]})", "application/json", 400},
      {R"({"events":[{"id":")" + longId + R"(","name":"X"}]})", "application/json", 400},
      {R"({"events":[{"id":"a","name":"X"}]})", "text/plain", 415},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    auto res = client.Post("/analytics/batch", c.body, c.type);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status);
    EXPECT_TRUE(json::parse(res->body)["ErrorMessage"].is_string());
  }
  EXPECT_TRUE(StoredEvents(client).empty());
  // An id of exactly 128 bytes is fine, and so is an empty batch.
  auto ok = client.Post("/analytics/batch",
                        R"({"events":[{"id":")" + std::string(128, 'x') + R"(","name":"X"}]})",
                        "application/json");
  EXPECT_EQ(ok->status, 200);
  EXPECT_EQ(client.Post("/analytics/batch", R"({"events":[]})", "application/json")->status, 200);
  // The path exists but takes no GET, hence 405 and not 404.
  EXPECT_EQ(client.Get("/analytics/batch")->status, 405);
}

}  // namespace
}  // namespace quillora::content_server::testing
