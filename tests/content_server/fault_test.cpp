/*
 * Checks the rules that make the content server misbehave on purpose: error codes, delays, cut or
 * garbage bodies and dropped connections. The fixture writes two content files, then each server
 * test starts the server, adds rules as text and sends requests. An ordinary client shows what an
 * app would see, while a raw exchange shows the exact bytes and headers. Rules can also come from
 * the start options or the admin endpoint, and the server keeps a record and a log of requests.
 * The last two tests call the rule parser and the path matcher directly, without a server.
 */
#include <gmock/gmock.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "tests/content_server/server_fixture.h"
#include "tools/content-server/fault_rules.h"

namespace quillora::content_server::testing {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

const std::string kCatalogue = R"({"categories":[{"id":1,"name":"Warm-up"}],"top_challenges":[]})";
// Requests carry the leading slash, while content paths, rule patterns and recorded paths are
// written without it.
const char* kCataloguePath = "/v2/categories/kv/English/16/android/100";

class FaultTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    WriteContent("v2/categories/kv/English/16/android/100", kCatalogue);
    WriteContent("config/production.json", "{\"Soft\":false}");
  }
};

TEST_F(FaultTest, StatusFaultRepliesWithTheCodeOnMatchingPathsOnly) {
  Start().AddFault("v2/categories/*=status:503");
  auto client = Client();
  auto res = client.Get(kCataloguePath);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 503);
  EXPECT_TRUE(json::parse(res->body)["ErrorMessage"].is_string());
  EXPECT_EQ(client.Get("/config/production.json")->status, 200);

  server->ClearFaults();
  EXPECT_EQ(client.Get(kCataloguePath)->body, kCatalogue);
}

TEST_F(FaultTest, CountedFaultServesTheNextRequestsThenRetires) {
  Start().AddFault("config/*=status:500,count:2");
  auto client = Client();
  EXPECT_EQ(client.Get("/config/production.json")->status, 500);
  EXPECT_EQ(client.Get("/config/production.json")->status, 500);
  EXPECT_EQ(client.Get("/config/production.json")->status, 200);
  // A used-up rule leaves the list altogether, which the delay tests below use as a signal that a
  // request has arrived.
  EXPECT_TRUE(server->Faults().empty());
}

TEST_F(FaultTest, DelayFaultAnswersNormallyButLate) {
  Start().AddFault("config/production.json=delay:300");
  auto client = Client();
  auto started = Clock::now();
  auto res = client.Get("/config/production.json");
  auto waited = Clock::now() - started;
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, "{\"Soft\":false}");
  // Only the lower bound is checked, as a busy machine may take longer.
  EXPECT_GE(waited, std::chrono::milliseconds(300));
}

TEST_F(FaultTest, StoppingEndsAPendingDelay) {
  // The delay is ten minutes, so finishing within the 60 seconds allowed below proves that it was
  // cut short.
  Start().AddFault("config/*=delay:600000,count:1");
  // The exchange blocks until the reply comes, so it needs its own thread while the test stops the
  // server.
  std::thread waiting([port = server->Port()] {
    RawReply reply = RawExchange(port, RawGet("/config/production.json"));
    EXPECT_EQ(reply.Status(), 503);
  });
  // The rule retires when its one request arrives; from then on that request is waiting.
  while (!server->Faults().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  auto started = Clock::now();
  // Stop has to come before the join, which would otherwise sit out the whole delay.
  server->Stop();
  waiting.join();
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(60));
}

TEST_F(FaultTest, ReleasedDelaysAnswerNormallyAtOnce) {
  Start().AddFault("config/*=delay:600000,count:1");
  std::thread waiting([port = server->Port()] {
    RawReply reply = RawExchange(port, RawGet("/config/production.json"));
    // Unlike a stop, which answers the waiting request with 503, a release lets the normal reply
    // through.
    EXPECT_EQ(reply.Status(), 200);
    EXPECT_EQ(reply.Body(), "{\"Soft\":false}");
  });
  while (!server->Faults().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  auto started = Clock::now();
  server->ReleaseDelays();
  waiting.join();
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(60));
  // A release ends only the waits under way: the next delayed request waits its time again.
  server->AddFault("config/*=delay:300");
  auto client = Client();
  started = Clock::now();
  EXPECT_EQ(client.Get("/config/production.json")->status, 200);
  EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(300));
}

TEST_F(FaultTest, TruncateFaultPromisesTheWholeBodyAndSendsItsStart) {
  Start().AddFault("v2/categories/*=truncate:10");
  RawReply reply = RawExchange(server->Port(), RawGet(kCataloguePath));
  EXPECT_EQ(reply.Status(), 200);
  // The length is that of the full body, so a client can tell that the ten bytes it got are not
  // everything.
  EXPECT_EQ(reply.Header("Content-Length"), std::to_string(kCatalogue.size()));
  EXPECT_EQ(reply.Body(), kCatalogue.substr(0, 10));  // and then the server closed
  auto res = Client().Get(kCataloguePath);
  EXPECT_FALSE(res);  // a client sees a failed read, not a short success

  // Asking for more bytes than the body has still leaves the reply one byte short.
  server->AddFault("config/*=truncate:1000");
  reply = RawExchange(server->Port(), RawGet("/config/production.json"));
  // The body has 14 bytes and all of them are sent, so a promised length of 15 keeps the read
  // incomplete.
  EXPECT_EQ(reply.Header("Content-Length"), "15");
  EXPECT_EQ(reply.Body(), "{\"Soft\":false}");
}

TEST_F(FaultTest, GarbageFaultSendsBytesThatAreNotJson) {
  Start().AddFault("v2/*=garbage:100");
  auto res = Client().Get(kCataloguePath);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  // The type still claims JSON, so a client can find out only by parsing the body.
  EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
  EXPECT_EQ(res->body.size(), 100u);
  EXPECT_FALSE(json::accept(res->body));
}

TEST_F(FaultTest, DropFaultClosesTheConnectionWithoutAReply) {
  Start().AddFault("config/*=drop");
  RawReply reply = RawExchange(server->Port(), RawGet("/config/production.json"));
  EXPECT_EQ(reply.bytes, "");
  EXPECT_FALSE(Client().Get("/config/production.json"));
  // The server itself is unharmed.
  EXPECT_EQ(Client().Get(kCataloguePath)->status, 200);
}

TEST_F(FaultTest, FaultsFromOptionsApplyFromTheStart) {
  // Options are read at the start, so they must be filled in before Start.
  options.faults = {"config/*=status:404", "v2/*=status:502"};
  Start();
  EXPECT_EQ(Client().Get("/config/production.json")->status, 404);
  EXPECT_EQ(Client().Get(kCataloguePath)->status, 502);
}

TEST_F(FaultTest, AdminEndpointListsAddsAndRemovesRules) {
  Start();
  auto client = Client();
  auto added =
      client.Post("/admin/faults", "config/*=status:503\n\nv2/*=delay:5,drop\n", "text/plain");
  ASSERT_TRUE(added);
  // The blank line between the rules is skipped, and each rule is listed in the text form it was
  // given in.
  EXPECT_EQ(json::parse(added->body)["faults"],
            json::array({"config/*=status:503", "v2/*=delay:5,drop"}));
  EXPECT_EQ(client.Get("/config/production.json")->status, 503);

  // One bad line and nothing is added.
  auto refused = client.Post("/admin/faults", "a/*=status:500\nb/*=explode", "text/plain");
  EXPECT_EQ(refused->status, 400);
  // The count stays at two, so the valid first line of the refused text was not added either.
  EXPECT_EQ(server->Faults().size(), 2u);

  EXPECT_EQ(client.Delete("/admin/faults?pattern=v2/*")->status, 200);
  // The first delete removed the only rule with this pattern, so the second finds nothing.
  EXPECT_EQ(client.Delete("/admin/faults?pattern=v2/*")->status, 404);
  EXPECT_EQ(server->Faults(), std::vector<std::string>{"config/*=status:503"});
  // Faults never reach the admin paths themselves.
  server->AddFault("*=drop");
  // Without a pattern every rule goes. The "*=drop" rule would have cut this request off if it
  // applied to admin paths.
  EXPECT_EQ(client.Delete("/admin/faults")->status, 200);
  EXPECT_TRUE(server->Faults().empty());
  EXPECT_EQ(client.Get("/config/production.json")->status, 200);
}

TEST_F(FaultTest, ServerRemembersWhatWasAskedButNotAdminTraffic) {
  Start().AddFault("config/*=drop");
  auto client = Client();
  client.Get("/config/production.json", {{"X-Probe", "1"}});  // faulted requests count too
  client.Get(std::string(kCataloguePath) + "?x=%20y");
  client.Get("/admin/faults");
  auto seen = server->SeenRequests();
  // Three requests were sent, but the admin one is left out.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].path, "config/production.json");
  // Header names are kept in lower case, so X-Probe is looked up as x-probe.
  EXPECT_EQ(seen[0].headers.at("x-probe"), "1");
  EXPECT_EQ(seen[1].path, "v2/categories/kv/English/16/android/100");
  // The query is kept as sent, with %20 not decoded.
  EXPECT_EQ(seen[1].query, "x=%20y");

  auto listed = json::parse(client.Get("/admin/requests")->body)["requests"];
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[1]["path"], "v2/categories/kv/English/16/android/100");
  EXPECT_EQ(listed[0]["headers"]["x-probe"], "1");
  EXPECT_EQ(client.Delete("/admin/requests")->status, 200);
  EXPECT_TRUE(server->SeenRequests().empty());
}

TEST_F(FaultTest, EveryRequestIsLoggedOnceWithItsFault) {
  Start().AddFault("config/*=status:503");
  Client().Get(kCataloguePath);
  Client().Get("/config/production.json");
  // Sent raw so that the escape byte reaches the server unchanged. The log must show it as the
  // four visible characters \x1b.
  RawExchange(server->Port(), RawGet("/v2/x\x1b[31m"));
  // Stopping first lets the serving threads finish their lines before the log is read.
  server->Stop();
  // Lines are written once each reply has gone out, by the thread that served it, so two
  // quick requests on separate connections may be logged in either order.
  EXPECT_THAT(LogLines(),
              ::testing::UnorderedElementsAre(
                  "GET /v2/categories/kv/English/16/android/100 200",
                  "GET /config/production.json 503 fault=status:503",
                  "GET /v2/x\\x1b[31m 400"));  // refused; no terminal control reaches the log
}

TEST(FaultRules, TextFormRoundTripsAndBadRulesAreRefused) {
  // A delay may be combined with another fault, and truncate accepts zero bytes.
  for (const char* good : {"v2/categories/*=status:503", "config/*=delay:3000,count:1",
                           "a=truncate:0", "a=garbage:64", "a=delay:10,drop"}) {
    auto fault = ParseFault(good);
    ASSERT_TRUE(fault) << good;
    EXPECT_EQ(DescribeFault(*fault), good);
  }
  EXPECT_EQ(ParseFault("/lead/*=drop")->pattern, "lead/*");
  // Garbage without a size falls back to 64 bytes.
  EXPECT_EQ(ParseFault("a=garbage")->bytes, 64u);
  // Status codes 99 and 600 lie just outside the accepted range. A count with no fault to limit is
  // refused, as are two faults that each decide the reply, such as status with drop.
  for (const char* bad : {"nothing", "=status:500", "a=", "a=status", "a=status:99", "a=status:600",
                          "a=status:5x", "a=drop:1", "a=status:500,drop", "a=explode", "a=count:2",
                          "a=delay:-1", "a=garbage:0", "a=truncate:,", "a=delay:0"}) {
    // Fresh for each rule, so a message left by an earlier one cannot hide a refusal without a
    // reason.
    std::string why;
    EXPECT_FALSE(ParseFault(bad, &why)) << bad;
    EXPECT_FALSE(why.empty()) << bad;
  }
}

TEST(FaultRules, PatternsMatchWholePaths) {
  struct Case {
    const char* pattern;
    const char* path;
    bool match;
  };
  // A star also spans slashes and may match nothing, but the slash before it must be there. A
  // question mark stands for exactly one character: "stage" fits five of them, "staging" does not.
  // In the last case the first b after the a is not at the end, so the matcher has to go on to a
  // later one.
  const Case cases[] = {
      {"v2/categories/*", "v2/categories/kv/English/16/android/100", true},
      {"v2/categories/*", "v2/categories", false},
      {"v2/*/kv/*/7", "v2/challenges/kv/en/7", true},
      {"v2/*/kv/*/7", "v2/challenges/kv/en/77", false},
      {"config/?????.json", "config/stage.json", true},
      {"config/?????.json", "config/staging.json", false},
      {"config/production.json", "config/production.json", true},
      {"config/production.json", "x/config/production.json", false},
      {"*", "", true},
      {"*a*b", "xxaxxbxb", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PathMatches(c.pattern, c.path), c.match) << c.pattern << " " << c.path;
}

}  // namespace
}  // namespace quillora::content_server::testing
