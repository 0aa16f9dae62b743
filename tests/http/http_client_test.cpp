/*
 * Checks HttpClient from the caller's side: requests go out through Send, and their completions
 * are delivered when the client is polled, which the fixture does by running frames. Simple cases
 * use Exchange, which sends one request and pumps frames until its result arrives, while cases
 * about timing call Send and RunFrames or Poll themselves. Replies come from local files, the
 * fixture's content server with faults added to it, or small servers started inside a test. A few
 * cases need no transfer and check URL parsing, header checks or time-out arithmetic directly.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/http/file_url.h"
#include "platform/http/http_client.h"
#include "tests/http/http_fixture.h"
#include "tests/support/port_hold.h"

namespace quillora::testing {
namespace {

// Has no leading slash because ServerUrl puts one in; the same relative path also names the
// content file and begins the fault rules.
constexpr const char* kChallengePath = "v2/challenges/kv/en/5";

// Fills in the URL alone and leaves all other fields at their defaults, so a test that needs a
// POST, a body or a time-out sets it afterwards.
HttpRequest Get(std::string url) {
  HttpRequest request;
  request.url = std::move(url);
  return request;
}

// Sends through the context's client and runs frames until the completion.
class ClientTest : public HttpTest {
 protected:
  // When the limit passes first, the expectation fails but the test goes on with a default
  // HttpResult, so the caller's checks may then report failures of their own.
  HttpResult Exchange(HttpRequest request, double realLimit = 5.0) {
    std::optional<HttpResult> result;
    client().Send(std::move(request), [&](HttpResult r) { result = std::move(r); });
    EXPECT_TRUE(PumpUntil([&] { return result.has_value(); }, realLimit));
    return result.value_or(HttpResult{});
  }
};

TEST_F(ClientTest, FileUrlIsReadOnTheNextFrameNotDuringSend) {
  const std::string path = dataDir() + "/reply.json";
  // The temporary stream is closed at the end of this statement, so the content is on disk before
  // the request is sent.
  std::ofstream(path) << R"({"ok":true})";
  std::optional<HttpResult> first, second;
  client().Send(Get("file://" + path), [&](HttpResult r) {
    first = std::move(r);
    // Sent from a completion: waits for the next poll too.
    client().Send(Get("file://" + path), [&](HttpResult again) { second = std::move(again); });
  });
  // Send must return before the completion runs, even for a local file, so callers can finish
  // their own set-up first; the request counts as pending until then.
  EXPECT_FALSE(first);
  EXPECT_EQ(client().Pending(), 1u);

  // One frame delivers the first completion only. The request sent from inside it has to wait for
  // another frame, which keeps a chain of completions from running on within a single poll.
  eng().RunFrames(1);
  ASSERT_TRUE(first);
  EXPECT_FALSE(second);
  EXPECT_FALSE(first->networkError);
  EXPECT_EQ(first->status, 200);
  EXPECT_EQ(first->Text(), R"({"ok":true})");
  // The header is made up from the file's size: {"ok":true} is 11 bytes.
  EXPECT_EQ(first->headers.at("content-length"), "11");

  eng().RunFrames(1);
  EXPECT_TRUE(second);
  EXPECT_EQ(client().SecondsUntilPoll(), std::numeric_limits<double>::infinity()) << "nothing";
}

TEST_F(ClientTest, UnservableFileUrlsAreNetworkErrorsWithoutStatus) {
  // The folder really exists, so its case fails because the path is not a readable file, not
  // because nothing is there.
  std::filesystem::create_directories(dataDir() + "/folder");
  HttpRequest post = Get("file://" + dataDir() + "/folder");
  post.method = HttpMethod::Post;
  for (const HttpRequest& request :
       {Get("file://" + dataDir() + "/missing.json"), Get("file://" + dataDir() + "/folder"),
        Get("file://otherhost/etc/hostname"), post}) {
    SCOPED_TRACE(request.url);
    HttpResult result = Exchange(request);
    EXPECT_TRUE(result.networkError);
    EXPECT_FALSE(result.httpError);
    // -1 stands for "no status received", which tells these failures apart from an HTTP error
    // reply.
    EXPECT_EQ(result.status, -1);
    EXPECT_FALSE(result.error.empty());
  }
}

TEST(FileUrlPathTest, NamesTheLocalPath) {
  struct Case {
    const char* url;
    std::optional<std::string> path;
  };
  // In order: %20 is decoded; the scheme ignores case and localhost counts as local; the query and
  // fragment are cut off while a raw space stays; a lone % is kept as it is; another host, or no
  // path at all, gives no result.
  for (const Case& c :
       {Case{"file:///a/b%20c.json", "/a/b c.json"}, Case{"FILE://localhost/a/b", "/a/b"},
        Case{"file:///a/b c?x=1#top", "/a/b c"}, Case{"file:///a/100%", "/a/100%"},
        Case{"file://server/share/a", std::nullopt}, Case{"file://", std::nullopt}}) {
    EXPECT_EQ(FileUrlPath(c.url), c.path) << c.url;
  }
}

TEST_F(ClientTest, GetReturnsStatusBodyAndHeadersFromTheServer) {
  WriteContent(kChallengePath, R"({"challenges":[]})");
  HttpResult result = Exchange(Get(ServerUrl(kChallengePath)));
  EXPECT_FALSE(result.networkError);
  EXPECT_FALSE(result.httpError);
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.Text(), R"({"challenges":[]})");
  EXPECT_EQ(result.url, ServerUrl(kChallengePath));
  // Looked up in capitals here and in small letters below, so the header map has to ignore case.
  // The assertion comes first because at() throws on a missing name.
  ASSERT_TRUE(result.headers.count("CONTENT-TYPE"));
  EXPECT_NE(result.headers.at("content-type").find("json"), std::string::npos);
}

TEST_F(ClientTest, FailedExchangesSetTheRightFlags) {
  WriteContent(kChallengePath, R"({"challenges":[]})");
  struct Case {
    const char* fault;
    bool httpError;
    bool networkError;
    int64_t status;
  };
  // The truncated reply keeps status 200 because the status line arrived before the body broke
  // off, so a caller can't take a 200 alone as success and must look at networkError too.
  for (const Case& c : {Case{"status:503", true, false, 503}, Case{"drop", false, true, -1},
                        Case{"truncate:5", false, true, 200}}) {
    SCOPED_TRACE(c.fault);
    // Rules from the previous case would otherwise still apply to the same path.
    Server().ClearFaults();
    AddFault(std::string(kChallengePath) + "=" + c.fault);
    HttpResult result = Exchange(Get(ServerUrl(kChallengePath)));
    EXPECT_EQ(result.httpError, c.httpError);
    EXPECT_EQ(result.networkError, c.networkError);
    EXPECT_EQ(result.status, c.status);
    EXPECT_FALSE(result.error.empty());
    if (c.httpError) {
      EXPECT_NE(result.error.find("503"), std::string::npos) << result.error;
      EXPECT_FALSE(result.body.empty()) << "the error body is kept";
    }
  }
}

// A kept-alive connection the server closes instead of answering: the request fails once and
// is not sent again on a new connection behind the caller's back (a second copy of a review or
// an analytics batch would count twice).
TEST_F(ClientTest, ARequestWhoseReusedConnectionDiesIsSentOnce) {
  WriteContent(kChallengePath, R"({"challenges":[]})");
  HttpRequest post = Get(ServerUrl("analytics/batch"));
  post.method = HttpMethod::Post;
  post.SetHeader("Content-Type", "application/json");
  const std::string batch = R"({"events":[{"id":"a","name":"X"}]})";
  post.body.assign(batch.begin(), batch.end());
  for (const HttpRequest& request : {Get(ServerUrl(kChallengePath)), post}) {
    SCOPED_TRACE(MethodName(request.method));
    // One exchange leaves a connection open for the next.
    ASSERT_EQ(Exchange(Get(ServerUrl(kChallengePath))).status, 200);
    // Drops the warm-up exchange from the log, so the count below covers only the request under
    // test.
    Server().ForgetRequests();
    // Cuts off the base URL and the slash after it, since fault rules use relative paths: with a
    // base of 21 characters the path starts at index 22.
    const std::string path = request.url.substr(Server().BaseUrl().size() + 1);
    // The fault is spent after one request, so a hidden resend would get through and show up as a
    // success and a second logged request. The next turn's warm-up GET relies on this as well.
    AddFault(path + "=drop,count:1");
    HttpResult result = Exchange(request);
    EXPECT_TRUE(result.networkError);
    EXPECT_EQ(result.status, -1);
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(Server().SeenRequests().size(), 1u) << "the request went out more than once";
  }
}

// Redirects are followed for reads (each hop is a request of its own, not a resend) and never
// for a body, which completes with the 3xx itself.
TEST_F(ClientTest, AGetFollowsRedirectsAndAPostStopsAtThem) {
  auto routes = std::make_unique<httplib::Server>();
  // Atomic because the handlers run on the server's threads while the test reads it. It is
  // declared before the server, so it outlives the handlers that refer to it.
  std::atomic<int> arrivals{0};
  // Closed after each reply, so the server stops at once when the test ends.
  auto from = [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("/to");
    res.set_header("Connection", "close");
  };
  auto to = [&](const httplib::Request&, httplib::Response& res) {
    ++arrivals;
    res.set_content("arrived", "text/plain");
    res.set_header("Connection", "close");
  };
  routes->Get("/from", from);
  routes->Post("/from", from);
  routes->Get("/to", to);
  // Registered so that a POST wrongly carried on to the target would be counted too, whichever
  // method it arrived with.
  routes->Post("/to", to);
  LocalServer server(std::move(routes));
  const std::string base = "http://127.0.0.1:" + std::to_string(server.Port());

  HttpResult got = Exchange(Get(base + "/from"));
  EXPECT_FALSE(got.networkError) << got.error;
  EXPECT_EQ(got.status, 200);
  EXPECT_EQ(got.Text(), "arrived");

  HttpRequest post = Get(base + "/from");
  post.method = HttpMethod::Post;
  post.SetHeader("Content-Type", "application/json");
  post.body = {'{', '}'};
  HttpResult posted = Exchange(post);
  EXPECT_FALSE(posted.networkError) << posted.error;
  EXPECT_EQ(posted.status, 302);
  // Only the GET reached the target; the POST ended at its 302.
  EXPECT_EQ(arrivals, 1);
}

TEST_F(ClientTest, NothingListeningIsANetworkError) {
  // The port has to be read before the server stops, as the request is aimed at the port it leaves
  // behind.
  int port = Server().Port();
  Server().Stop();
  PortHold stopped(port);  // no server of another test run can answer in its place
  ASSERT_TRUE(stopped.Held());
  HttpResult result = Exchange(Get("http://127.0.0.1:" + std::to_string(port) + "/x"));
  EXPECT_TRUE(result.networkError);
  EXPECT_EQ(result.status, -1);
}

TEST_F(ClientTest, PictureRepliesAreDecodedOnRequest) {
  WriteContent("PartyGame/KavorloCircle/pack.png", PngBytes(3, 2));
  WriteContent("PartyGame/KavorloCircle/broken.png", "not a picture at all");
  HttpRequest request = Get(ServerUrl("PartyGame/KavorloCircle/pack.png"));
  request.decodeImage = true;
  HttpResult good = Exchange(request);
  ASSERT_TRUE(good.image) << good.imageError;
  EXPECT_EQ(good.image->width, 3);
  EXPECT_EQ(good.image->height, 2);
  // Four bytes per pixel with no row padding: 3 x 2 x 4 = 24.
  EXPECT_EQ(good.image->rgba.size(), 3u * 2u * 4u);

  request.url = ServerUrl("PartyGame/KavorloCircle/broken.png");
  HttpResult bad = Exchange(request);
  // The transfer itself succeeded, so an undecodable picture is reported through imageError alone
  // and not as a network failure.
  EXPECT_FALSE(bad.networkError);
  EXPECT_FALSE(bad.image);
  EXPECT_FALSE(bad.imageError.empty());
}

TEST_F(ClientTest, AbortCompletesOnceWithRequestAborted) {
  WriteContent(kChallengePath, "{}");
  // The delay is far longer than three frames take, so the request is still in flight when it is
  // aborted.
  AddFault(std::string(kChallengePath) + "=delay:3000");
  int completions = 0;
  HttpResult last;
  auto id = client().Send(Get(ServerUrl(kChallengePath)), [&](HttpResult r) {
    ++completions;
    last = std::move(r);
  });
  eng().RunFrames(3);
  EXPECT_TRUE(client().Abort(id));
  // A second abort is refused even though the first one's completion has not been delivered yet.
  EXPECT_FALSE(client().Abort(id));
  EXPECT_EQ(completions, 0) << "the completion waits for the next poll";
  eng().RunFrames(1);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(last.networkError);
  EXPECT_EQ(last.error, kRequestAbortedText);
  EXPECT_EQ(client().Pending(), 0u);
  eng().RunFrames(5);
  EXPECT_EQ(completions, 1);
}

TEST_F(ClientTest, DestroyingTheClientStopsEverythingWithoutCallingBack) {
  WriteContent(kChallengePath, "{}");
  AddFault(std::string(kChallengePath) + "=delay:3000");
  int completions = 0;
  {
    // A client apart from the context's, so frames don't poll it; it moves on only at the explicit
    // Poll below.
    HttpClient own;
    for (int i = 0; i < 3; ++i)
      own.Send(Get(ServerUrl(kChallengePath)), [&](HttpResult) { ++completions; });
    own.Send(Get("file://" + dataDir() + "/x"), [&](HttpResult) { ++completions; });
    own.Send(Get(""), [&](HttpResult) { ++completions; });
    EXPECT_EQ(own.SecondsUntilPoll(), 0) << "a file to read and a refusal to report";
    own.Poll();
    // Five requests were sent: three delayed ones, a file and an empty URL. The last two complete
    // in one poll, although both fail, which leaves 3 pending.
    EXPECT_EQ(own.Pending(), 5u - 2u) << "the file and the refused request completed";
    // libcurl's transfers move on only when polled: a still screen keeps its frames for them.
    EXPECT_EQ(own.SecondsUntilPoll(), 0) << "transfers in flight";
    // Forgets the two completions already delivered, so any count after the scope ends comes from
    // the destructor.
    completions = 0;
  }
  EXPECT_EQ(completions, 0);
}

TEST(RequestCheckTest, RefusesWhatHttpCannotCarry) {
  struct Case {
    const char* name;
    std::string value;
    bool ok;
  };
  // An empty value is allowed but an empty or blank name is not. Line breaks would start a header
  // of their own, and the NUL case passes its length because a plain literal would end at "a".
  for (const Case& c :
       {Case{"X-Token", "abc", true}, Case{"X-Empty", "", true}, Case{"", "abc", false},
        Case{"  ", "abc", false}, Case{"Bad Name", "abc", false},
        Case{"X-Split", "a\r\nInjected: 1", false}, Case{"X-Nul", std::string("a\0b", 3), false}}) {
    HttpRequest request = Get("http://127.0.0.1/");
    request.headers.emplace_back(c.name, c.value);
    EXPECT_EQ(!CheckRequest(request).has_value(), c.ok) << '"' << c.name << '"';
  }
}

// Time-outs scaled down a hundredfold: 20 s become 0.2 s.
class ClientTimeoutTest : public ClientTest {
 protected:
  double TimeoutScale() const override { return 0.01; }
};

TEST_F(ClientTimeoutTest, AReplySlowerThanTheTimeOutFailsAtTheTimeOut) {
  WriteContent(kChallengePath, "{}");
  AddFault(std::string(kChallengePath) + "=delay:3000");
  HttpRequest request = Get(ServerUrl(kChallengePath));
  request.timeoutSeconds = 20;
  // 20 s x 0.01 = 0.2 s, that is 200 ms.
  EXPECT_EQ(client().EffectiveTimeoutMs(request), 200);
  const auto start = std::chrono::steady_clock::now();
  HttpResult result = Exchange(request);
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_TRUE(result.networkError);
  EXPECT_NE(result.error.find("timed out"), std::string::npos) << result.error;
  // The lower bound leaves 10 ms of slack under the 200 ms limit; the upper one stays well below
  // the 3 s delay, so passing both shows that the time-out ended the wait.
  EXPECT_GE(elapsed, 0.19);
  EXPECT_LT(elapsed, 1.5);
}

TEST_F(ClientTimeoutTest, ZeroMeansNoTimeOut) {
  HttpRequest request = Get("http://127.0.0.1/");
  request.timeoutSeconds = 0;
  EXPECT_EQ(client().EffectiveTimeoutMs(request), 0);
  // Scaled, this is 0.001 ms, which would round down to 0 and so mean no limit at all; it is
  // raised to 1 ms instead.
  request.timeoutSeconds = 0.0001;
  EXPECT_EQ(client().EffectiveTimeoutMs(request), 1) << "a tiny limit still limits";
}

TEST_F(ClientTest, CertificatesAreVerified) {
  TempFolder certs;
  auto tls = StartSelfSignedTlsServer(certs.Path());
  HttpResult result = Exchange(Get("https://127.0.0.1:" + std::to_string(tls->Port()) + "/"));
  EXPECT_TRUE(result.networkError);
  // The exchange must fail before any of the reply is handed over, so there is no body even though
  // the server has one to give.
  EXPECT_TRUE(result.body.empty());
  EXPECT_NE(result.error.find("certificate"), std::string::npos) << result.error;
}

}  // namespace
}  // namespace quillora::testing
