/*
 * Checks the analytics routes from the outside: batches of events are posted to /analytics/batch
 * and read back from /analytics/events, so a test sees what was stored as well as what the reply
 * claimed. An event's id is its identity, which is what the accepted and duplicate counts and the
 * checks of arrival order rest on. The tests that speak HTTP start the server first and then take
 * a client from the fixture. The address test instead hands requests straight to a router over a
 * database of its own, with no server running.
 */
#include <nlohmann/json.hpp>

#include "tests/content_server/server_fixture.h"
#include "tools/content-server/content_router.h"
#include "tools/content-server/server_database.h"

namespace quillora::content_server::testing {
namespace {

using nlohmann::json;

// The params mix a string, a number and a boolean, so comparing a whole stored event with this one
// also shows that value types survive storage.
json Event(const std::string& id, const std::string& name, const std::string& action) {
  return {{"id", id},
          {"name", name},
          {"params", {{"actionName", action}, {"SessionCount", 3}, {"FullScreenOn", false}}}};
}

// The query is appended as it stands, so a caller passes its leading question mark too, as in
// "?name=Odd".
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
  // Five events are sent: e1 to e3 are already stored, the first e4 is new and the second repeats
  // it, which makes 1 accepted and 4 duplicates. The charset parameter does not stop the type from
  // counting as JSON.
  EXPECT_EQ(json::parse(res->body), json({{"accepted", 1}, {"duplicates", 4}}));

  json stored = StoredEvents(client);
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_EQ(stored[0], Event("e1", "Challenge", "Spin"));  // every member kept as sent
  EXPECT_EQ(stored[3]["id"], "e4");
  json challenges = StoredEvents(client, "?name=Challenge");
  ASSERT_EQ(challenges.size(), 2u);
  EXPECT_EQ(challenges[1]["id"], "e3");

  // Ids must outlast the process: after the restart the first batch still counts as 3 duplicates.
  Restart();
  auto restarted = Client();
  EXPECT_EQ(StoredEvents(restarted).size(), 4u);
  res = restarted.Post("/analytics/batch", first.dump(), "application/json");
  EXPECT_EQ(json::parse(res->body)["duplicates"], 3);
}

TEST_F(ServerTest, MalformedBatchesStoreNothing) {
  Start();
  auto client = Client();
  const std::string longId(129, 'x');
  struct Case {
    std::string body;
    const char* type;
    int status;
  };
  // Several cases put a good event before a bad one, so a server that stored events as it checked
  // them would leave "a" behind.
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
  // One look after the loop covers all the cases, since anything a refused batch had stored would
  // still be there.
  EXPECT_TRUE(StoredEvents(client).empty());
  // An id of exactly 128 bytes is fine, and so is an empty batch.
  auto ok = client.Post("/analytics/batch",
                        R"({"events":[{"id":")" + std::string(128, 'x') + R"(","name":"X"}]})",
                        "application/json");
  EXPECT_EQ(ok->status, 200);
  EXPECT_EQ(client.Post("/analytics/batch", R"({"events":[]})", "application/json")->status, 200);
  EXPECT_EQ(client.Get("/analytics/batch")->status, 405);
}

// The stored list is read a page at a time (a page is about 256 KB): a list of many pages comes
// out whole, in arrival order, filtered by name across pages, as one JSON document.
TEST_F(ServerTest, StoredEventsAreSentWholeAcrossManyPages) {
  Start();
  auto client = Client();
  // 80 events of about 20 KB make some 1.6 MB, or six to seven pages, while each batch of ten
  // stays near 200 KB.
  const std::string padding(20000, 'p');
  for (int batch = 0; batch < 8; ++batch) {
    json events = json::array();
    for (int i = 0; i < 10; ++i) {
      // Numbers run on across batches, so batch 3, event 4 is e34 and an event's number is also
      // its place in the full list.
      const int n = batch * 10 + i;
      events.push_back({{"id", "e" + std::to_string(n)},
                        {"name", n % 2 ? "Odd" : "Even"},
                        {"padding", padding}});
    }
    auto res =
        client.Post("/analytics/batch", json({{"events", events}}).dump(), "application/json");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
  }
  json all = StoredEvents(client);
  ASSERT_EQ(all.size(), 80u);
  for (int n = 0; n < 80; ++n) EXPECT_EQ(all[n]["id"], "e" + std::to_string(n));
  json odd = StoredEvents(client, "?name=Odd");
  ASSERT_EQ(odd.size(), 40u);
  // Odd and even names alternate, so the filter has to skip within each page; the odd event at
  // index 39 is 2 * 39 + 1 = 79.
  EXPECT_EQ(odd[39]["id"], "e79");
  EXPECT_TRUE(StoredEvents(client, "?name=None").empty());
}

// The stored events are the players' own: only a client on this machine reads them.
TEST_F(ServerTest, StoredEventsAreForLoopbackClientsOnly) {
  ServerOptions routed;
  routed.root = Root();
  std::string why;
  auto db = ServerDatabase::Open(folder->Path() + "/router.db", &why);
  ASSERT_TRUE(db) << why;
  // Calling the router directly lets the test set any remote address, which a real connection from
  // this machine could not.
  ContentRouter router(routed, Root(), *db);
  Incoming request;
  request.method = "GET";
  request.path = "analytics/events";
  request.segments = {"analytics", "events"};
  // The empty address stands for a client whose address is unknown, and it is refused like a
  // remote one.
  for (const char* address : {"192.0.2.7", "10.0.0.2", "2001:db8::1", ""}) {
    request.remoteAddress = address;
    Reply reply = router.Route(request);
    EXPECT_EQ(reply.status, 403) << address;
    EXPECT_FALSE(reply.stream) << address;
  }
  for (const char* address : {"127.0.0.1", "127.0.0.2", "::1"}) {
    request.remoteAddress = address;
    Reply reply = router.Route(request);
    EXPECT_EQ(reply.status, 200) << address;
    ASSERT_TRUE(reply.stream) << address;
    std::string body;
    // Each call to the stream yields the next piece, and an empty piece marks the end, so a piece
    // has to be kept before the next call.
    for (std::string piece = reply.stream(); !piece.empty(); piece = reply.stream()) body += piece;
    EXPECT_EQ(body, "{\"events\":[]}") << address;
  }
}

}  // namespace
}  // namespace quillora::content_server::testing
