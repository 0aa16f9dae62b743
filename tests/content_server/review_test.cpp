/*
 * Checks the review route of an in-process server, where a GET with a method-override header adds
 * one good or bad verdict to a challenge and is answered with the totals so far. The tests set
 * options, start the server through the fixture and read the counts back from later replies or
 * from a served challenge list. The counts outlive a Restart because the fixture keeps the same
 * database file. Order matters within a test, as an accepted review changes the numbers that later
 * checks expect.
 */
#include <nlohmann/json.hpp>

#include "tests/content_server/server_fixture.h"

namespace quillora::content_server::testing {
namespace {

// What a well-formed review carries besides its path: the request is a GET, and the first header
// asks for it to be treated as a POST.
const httplib::Headers kReviewHeaders = {{"X-HTTP-Method-Override", "POST"},
                                         {"Accept", "application/json"}};

// Needs a result that holds a response. A body that is not JSON makes parse throw, which
// GoogleTest reports as a failure of the running test.
nlohmann::json Json(const httplib::Result& res) {
  return nlohmann::json::parse(res->body);
}

// Follows challenge 5 through four reviews: great and great give liked 2, bad gives disliked 1,
// and one more great after the restart gives liked 3.
TEST_F(ServerTest, ReviewsAreCountedPerChallengeAndSurviveARestart) {
  Start();
  {
    auto client = Client();
    EXPECT_EQ(Json(client.Get("/api/party/review/5/Quillora/great", kReviewHeaders))["liked"], 1);
    client.Get("/api/party/review/5/Quillora/great", kReviewHeaders);
    auto res = client.Get("/api/party/review/5/Quillora/bad", kReviewHeaders);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
    // Comparing whole objects ignores the order of the keys but fails on a missing or an extra
    // one.
    EXPECT_EQ(Json(res), nlohmann::json({{"id", 5}, {"liked", 2}, {"disliked", 1}}));
    // Another challenge has its own counts.
    EXPECT_EQ(Json(client.Get("/api/party/review/6/Quillora/bad", kReviewHeaders)),
              nlohmann::json({{"id", 6}, {"liked", 0}, {"disliked", 1}}));
  }
  Restart();
  // A new client is needed, because the options ask for port 0 and the restarted server may listen
  // on a different port.
  auto res = Client().Get("/api/party/review/5/Quillora/great", kReviewHeaders);
  ASSERT_TRUE(res);
  EXPECT_EQ(Json(res), nlohmann::json({{"id", 5}, {"liked", 3}, {"disliked", 1}}));
}

// Most refused requests name challenge 77, so one that was counted by mistake would show in the
// totals checked near the end.
TEST_F(ServerTest, MalformedReviewsAreRefusedAndCountNothing) {
  Start();
  auto client = Client();
  const httplib::Headers noOverride = {{"Accept", "application/json"}};
  const httplib::Headers overrideGet = {{"X-HTTP-Method-Override", "GET"},
                                        {"Accept", "application/json"}};
  const httplib::Headers acceptAny = {{"X-HTTP-Method-Override", "POST"}, {"Accept", "*/*"}};
  const httplib::Headers acceptHtml = {{"X-HTTP-Method-Override", "POST"}, {"Accept", "text/html"}};
  struct Case {
    const char* path;
    // A reference, so the header sets above must live as long as the table.
    const httplib::Headers& headers;
    int status;
    const char* field;  // the FieldErrors entry expected, if any
  };
  // The rows go from the method (405) to the Accept header, the id, the app name and the verdict
  // (400 each, with the field named), then to paths with too few, too many or empty segments, for
  // which no field is expected. 2147483648 is one more than a signed 32-bit integer holds, and
  // "quillora" and "Great" show that case matters.
  const Case cases[] = {
      {"/api/party/review/77/Quillora/great", noOverride, 405, nullptr},
      {"/api/party/review/77/Quillora/great", overrideGet, 405, nullptr},
      {"/api/party/review/77/Quillora/great", acceptAny, 400, "Accept"},
      {"/api/party/review/77/Quillora/great", acceptHtml, 400, "Accept"},
      {"/api/party/review/abc/Quillora/great", kReviewHeaders, 400, "id"},
      {"/api/party/review/-1/Quillora/great", kReviewHeaders, 400, "id"},
      {"/api/party/review/1.5/Quillora/great", kReviewHeaders, 400, "id"},
      {"/api/party/review/2147483648/Quillora/great", kReviewHeaders, 400, "id"},
      {"/api/party/review/77/quillora/great", kReviewHeaders, 400, "app"},
      {"/api/party/review/77/Other/great", kReviewHeaders, 400, "app"},
      {"/api/party/review/77/Quillora/Great", kReviewHeaders, 400, "verdict"},
      {"/api/party/review/77/Quillora/meh", kReviewHeaders, 400, "verdict"},
      {"/api/party/review/77/Quillora", kReviewHeaders, 400, nullptr},
      {"/api/party/review/77/Quillora/great/more", kReviewHeaders, 400, nullptr},
      {"/api/party/review/77//great", kReviewHeaders, 400, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto res = client.Get(c.path, c.headers);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status);
    auto body = Json(res);
    EXPECT_TRUE(body["ErrorMessage"].is_string());
    if (c.field) {
      // FieldErrors is a list of objects keyed by field name. Each row that names a field has one
      // thing wrong, so looking at the first entry is enough.
      EXPECT_TRUE(body["FieldErrors"][0].contains(c.field)) << res->body;
    }
  }
  // Every field that is wrong is named at once.
  auto all = client.Get("/api/party/review/x/Other/meh", kReviewHeaders);
  // The id "x", the app "Other" and the verdict "meh" give one entry each.
  EXPECT_EQ(Json(all)["FieldErrors"].size(), 3u);
  // A real POST is not what the app sends.
  auto post = client.Post("/api/party/review/77/Quillora/great", kReviewHeaders, "", "text/plain");
  EXPECT_EQ(post->status, 405);
  // Without any Accept header at all (an HTTP client library adds one by itself).
  RawReply raw = RawExchange(server->Port(), RawGet("/api/party/review/77/Quillora/great",
                                                    {"X-HTTP-Method-Override: POST"}));
  EXPECT_EQ(raw.Status(), 400);

  // None of the above counted: the first good review of 77 is the first count. The limits of
  // the id are accepted too, and Accept may list JSON among other types.
  const httplib::Headers acceptList = {{"X-HTTP-Method-Override", "POST"},
                                       {"Accept", "text/html, Application/JSON; q=0.9"}};
  // JSON is found here although it comes second, is written in mixed case and carries a q
  // parameter.
  EXPECT_EQ(Json(client.Get("/api/party/review/77/Quillora/great", acceptList)),
            nlohmann::json({{"id", 77}, {"liked", 1}, {"disliked", 0}}));
  // 0 and 2147483647 are the two ends of the accepted id range.
  EXPECT_EQ(client.Get("/api/party/review/0/Quillora/bad", kReviewHeaders)->status, 200);
  EXPECT_EQ(client.Get("/api/party/review/2147483647/Quillora/bad", kReviewHeaders)->status, 200);
}

TEST_F(ServerTest, AppNameAndOverrideHeaderAreSettings) {
  // Options must be set before Start, which builds the server from them.
  options.appName = "Partyline";
  options.methodOverrideHeader = "X-Method";
  Start();
  auto client = Client();
  const httplib::Headers custom = {{"X-Method", "POST"}, {"Accept", "application/json"}};
  EXPECT_EQ(client.Get("/api/party/review/3/Partyline/great", custom)->status, 200);
  EXPECT_EQ(client.Get("/api/party/review/3/Quillora/great", custom)->status, 400);
  // With the header renamed, the usual override header no longer counts, so this is a plain GET
  // and gets 405. The request before it has the right header but the wrong app name, hence 400.
  EXPECT_EQ(client.Get("/api/party/review/3/Partyline/great", kReviewHeaders)->status, 405);
}

TEST_F(ServerTest, MergedReviewCountsShowInServedChallengesOnlyWhenAskedFor) {
  // The line break and uneven spacing are deliberate: a body that had been parsed and written out
  // again would not equal this text.
  const std::string file =
      "{\"challenges\": [{\"id\": 5, \"text\": \"a\", \"liked\": 10, \"disliked\": 2},\n"
      "                 {\"id\": 6, \"text\": \"b\"}]}";
  WriteContent("v2/challenges/kv/en/42", file);
  Start();
  Client().Get("/api/party/review/5/Quillora/great", kReviewHeaders);
  Client().Get("/api/party/review/6/Quillora/bad", kReviewHeaders);
  EXPECT_EQ(Client().Get("/v2/challenges/kv/en/42")->body, file);

  // The two reviews from before the restart are still in the database, so the merged list can show
  // them without new requests.
  options.mergeReviewCounts = true;
  Restart();
  auto merged = nlohmann::json::parse(Client().Get("/v2/challenges/kv/en/42")->body);
  // Stored counts are added to those in the file: 10 + 1 liked and 2 + 0 disliked for challenge 5.
  // Challenge 6 has no counts in the file and starts from 0, giving 0 and 1.
  EXPECT_EQ(merged["challenges"][0]["liked"], 11);
  EXPECT_EQ(merged["challenges"][0]["disliked"], 2);
  EXPECT_EQ(merged["challenges"][0]["text"], "a");
  EXPECT_EQ(merged["challenges"][1]["liked"], 0);
  EXPECT_EQ(merged["challenges"][1]["disliked"], 1);
  // A list with no reviewed challenge keeps its bytes.
  WriteContent("v2/challenges/kv/en/43", "{\"challenges\": [{\"id\": 9}]}");
  // Merging is still on, yet the space after the colon survives, so the list was passed through as
  // it stood.
  EXPECT_EQ(Client().Get("/v2/challenges/kv/en/43")->body, "{\"challenges\": [{\"id\": 9}]}");
}

}  // namespace
}  // namespace quillora::content_server::testing
