// The server against clients that mean harm or are merely slow: deep JSON, endless header
// blocks, trickling heads, malformed header lines, and many slow connections beside many
// fast ones.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "tests/content_server/server_fixture.h"
#include "tools/content-server/http_server.h"

namespace quillora::content_server::testing {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

int StatusOf(const std::string& reply) {
  return RawReply{reply}.Status();
}

TEST_F(ServerTest, DeeplyNestedJsonIsRefusedWithoutHarm) {
  Start();
  auto client = Client();
  // 50,000 levels in 100 KB: under the body limit, and once enough to overflow the stack of
  // the serializer that stores the event.
  std::string deep = R"({"events":[{"id":"deep","name":"X","value":)" + std::string(50000, '[') +
                     std::string(50000, ']') + "}]}";
  auto res = client.Post("/analytics/batch", deep, "application/json");
  ASSERT_TRUE(res) << "the server went away";
  EXPECT_EQ(res->status, 400);
  EXPECT_NE(res->body.find("nested deeper than 64 levels"), std::string::npos) << res->body;
  // At the bound (3 levels of batch, 61 of value) it is taken, one more is not; the server is
  // unharmed and stored nothing of the refused ones.
  auto nested = [](int levels) {
    return R"({"events":[{"id":"ok","name":"X","value":)" + std::string(levels, '[') +
           std::string(levels, ']') + "}]}";
  };
  EXPECT_EQ(client.Post("/analytics/batch", nested(62), "application/json")->status, 400);
  const std::string fine = nested(61);
  EXPECT_EQ(client.Post("/analytics/batch", fine, "application/json")->status, 200);
  auto stored = nlohmann::json::parse(client.Get("/analytics/events")->body)["events"];
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]["id"], "ok");
}

TEST_F(ServerTest, AnEndlessHeaderBlockIsCutOffAtTheLimit) {
  Start();
  Socket s(server->Port());
  ASSERT_TRUE(s.connected);
  // Header lines and never the blank line: the server must answer once it has read past
  // its limit, not wait for the end (or read on forever).
  std::string line = "X-Filler: " + std::string(100, 'f') + "\r\n";
  bool sending = s.Send("GET /config/a.json HTTP/1.1\r\nHost: x\r\n");
  std::size_t sent = 0;
  for (int i = 0; i < 2000 && sending; ++i) {
    sending = s.Send(line);
    if (sending) sent += line.size();
  }
  std::string reply = s.ReadAll(2000ms);
  EXPECT_EQ(StatusOf(reply), 431) << reply.substr(0, 200);
  // It stopped reading well before the 220 KB were all sent, or had them all and replied.
  EXPECT_EQ(RawReply{reply}.Header("Connection"), "close");
  // And others are still served.
  EXPECT_EQ(RawExchange(server->Port(), RawGet("/config/a.json")).Status(), 404);
}

TEST_F(ServerTest, ATricklingHeadIsCutOffAtItsDeadline) {
  options.headTimeoutMs = 300;
  Start();
  Socket s(server->Port());
  ASSERT_TRUE(s.connected);
  const std::string head =
      "GET /config/a.json HTTP/1.1\r\nHost: x\r\nX-Slow: " + std::string(200, 's') + "\r\n\r\n";
  const auto started = Clock::now();
  std::size_t i = 0;
  // One byte every 20 ms would take 5 s for the whole head.
  while (i < head.size() && s.Send(head.substr(i, 1)) && Clock::now() - started < 3s) {
    ++i;
    std::this_thread::sleep_for(20ms);
    timeval none{0, 1};
    setsockopt(s.fd, SOL_SOCKET, SO_RCVTIMEO, &none, sizeof none);
    char peek;
    if (::recv(s.fd, &peek, 1, MSG_PEEK) > 0) break;  // the server answered
  }
  std::string reply = s.ReadAll(1000ms);
  EXPECT_EQ(StatusOf(reply), 408) << reply;
  EXPECT_LT(Clock::now() - started, 2s);
  EXPECT_LT(i, head.size());
}

// The body has a deadline of its own from the head's end, however slowly it trickles; the
// handler never sees the request.
TEST(HttpTransport, ATricklingBodyIsCutOffAtItsDeadline) {
  HttpServerLimits limits;
  limits.bodyTimeout = 300ms;
  std::atomic<int> handled{0};
  HttpServer http(
      limits,
      [&](ServerRequest&) {
        ++handled;
        return ServerReply{};
      },
      [](int status, const std::string& why, const RequestHead*) {
        ServerReply reply;
        reply.status = status;
        reply.body = why;
        return reply;
      },
      nullptr);
  std::string error;
  ASSERT_TRUE(http.Listen("127.0.0.1", 0, &error)) << error;
  ASSERT_TRUE(http.Start(&error)) << error;
  Socket s(http.Port());
  ASSERT_TRUE(s.connected);
  ASSERT_TRUE(s.Send("POST /x HTTP/1.1\r\nHost: x\r\nContent-Length: 200\r\n\r\n"));
  const auto started = Clock::now();
  int sent = 0;
  // One byte every 20 ms would take 4 s for the whole body.
  while (sent < 200 && s.Send("b") && Clock::now() - started < 3s) {
    ++sent;
    std::this_thread::sleep_for(20ms);
    timeval none{0, 1};
    setsockopt(s.fd, SOL_SOCKET, SO_RCVTIMEO, &none, sizeof none);
    char peek;
    if (::recv(s.fd, &peek, 1, MSG_PEEK) > 0) break;  // the server answered
  }
  const std::string reply = s.ReadAll(1000ms);
  EXPECT_EQ(StatusOf(reply), 408) << reply;
  EXPECT_LT(sent, 200);
  EXPECT_EQ(handled, 0);
  http.Stop();
}

TEST_F(ServerTest, MalformedHeadLinesAndBodilessPostsGetTheRightStatus) {
  WriteContent("config/a.json", "{}");
  Start();
  struct Case {
    const char* name;
    std::string request;
    int status;
  };
  const std::string tail = "Host: x\r\nConnection: close\r\n\r\n";
  const Case cases[] = {
      {"a POST without a length to a GET route", "POST /config/a.json HTTP/1.1\r\n" + tail, 405},
      {"a POST without a length to the batch route",
       "POST /analytics/batch HTTP/1.1\r\nContent-Type: application/json\r\n" + tail, 400},
      {"a space in a header name", "GET /config/a.json HTTP/1.1\r\nX Bad: 1\r\n" + tail, 400},
      {"a space before the colon", "GET /config/a.json HTTP/1.1\r\nX-Bad : 1\r\n" + tail, 400},
      {"a NUL in a header name",
       "GET /config/a.json HTTP/1.1\r\nX-B" + std::string(1, '\0') + "ad: 1\r\n" + tail, 400},
      {"a NUL in a header value",
       "GET /config/a.json HTTP/1.1\r\nX-Bad: a" + std::string(1, '\0') + "b\r\n" + tail, 400},
      {"a bare CR in a header name", "GET /config/a.json HTTP/1.1\r\nX-B\rad: 1\r\n" + tail, 400},
      {"a bare CR in a header value", "GET /config/a.json HTTP/1.1\r\nX-Bad: a\rb\r\n" + tail, 400},
      {"a folded header line", "GET /config/a.json HTTP/1.1\r\nX-Bad: a\r\n b\r\n" + tail, 400},
      {"two lengths that disagree",
       "POST /analytics/batch HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n" + tail, 400},
      {"a length and a chunked body",
       "POST /analytics/batch HTTP/1.1\r\nContent-Length: 2\r\nTransfer-Encoding: chunked\r\n" +
           tail,
       400},
      {"a length that is not a number",
       "POST /analytics/batch HTTP/1.1\r\nContent-Length: 1x\r\n" + tail, 400},
      {"HTTP/2 spoken as text", "GET /config/a.json HTTP/2.0\r\n" + tail, 505},
      {"a well-formed GET", "GET /config/a.json HTTP/1.1\r\n" + tail, 200},
      {"a well-formed HEAD", "HEAD /config/a.json HTTP/1.1\r\n" + tail, 200},
  };
  for (const Case& c : cases) {
    RawReply reply = RawExchange(server->Port(), c.request);
    EXPECT_EQ(reply.Status(), c.status) << c.name << ": " << reply.bytes.substr(0, 120);
  }
  // HEAD tells the length of the body it does not send.
  RawReply head = RawExchange(server->Port(), "HEAD /config/a.json HTTP/1.1\r\n" + tail);
  EXPECT_EQ(head.Header("Content-Length"), "2");
  EXPECT_EQ(head.Body(), "");
}

TEST_F(ServerTest, AHeadRequestCountsNoReview) {
  Start();
  auto client = Client();
  const httplib::Headers review = {{"X-HTTP-Method-Override", "POST"},
                                   {"Accept", "application/json"}};
  auto head = client.Head("/api/party/review/5/Quillora/great", review);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 405);
  auto res = client.Get("/api/party/review/5/Quillora/great", review);
  ASSERT_TRUE(res);
  EXPECT_EQ(nlohmann::json::parse(res->body)["liked"], 1);
}

// One connection carries request after request, also when the next one was sent before the
// first was answered (pipelined), and a body too large is read past so the next still counts.
TEST_F(ServerTest, AConnectionCarriesOneRequestAfterAnother) {
  WriteContent("config/a.json", "{\"Soft\":false}");
  options.maxBody = 100;
  Start();
  Socket s(server->Port());
  ASSERT_TRUE(s.connected);
  const std::string keep = "GET /config/a.json HTTP/1.1\r\nHost: x\r\n\r\n";
  const std::string tooLarge =
      "POST /analytics/batch HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
      "Content-Length: 200\r\n\r\n" +
      std::string(200, ' ');
  ASSERT_TRUE(s.Send(keep + tooLarge + keep + RawGet("/config/a.json")));
  const std::string replies = s.ReadAll(10000ms);
  std::vector<int> statuses;
  for (std::size_t at = replies.find("HTTP/1.1 "); at != std::string::npos;
       at = replies.find("HTTP/1.1 ", at + 1)) {
    statuses.push_back(std::stoi(replies.substr(at + 9, 3)));
  }
  EXPECT_EQ(statuses, (std::vector<int>{200, 413, 200, 200})) << replies;
}

// Slow clients (one head byte every 200 ms), idle connections and 200 fast clients at once:
// every fast request is answered within a second. Bounded: the slow ones stop with the test.
TEST_F(ServerTest, SlowClientsDoNotStarveFastOnes) {
  WriteContent("config/a.json", "{\"Soft\":false}");
  Start();
  const int port = server->Port();
  std::atomic<bool> done{false};
  std::vector<std::thread> slow;
  for (int i = 0; i < 20; ++i) {
    slow.emplace_back([port, &done] {
      Socket s(port);
      const std::string head =
          "GET /config/a.json HTTP/1.1\r\nHost: x\r\nX-Slow: " + std::string(100, 's') + "\r\n\r\n";
      for (std::size_t at = 0; at < head.size() && !done; ++at) {
        if (!s.Send(head.substr(at, 1))) break;
        for (int wait = 0; wait < 20 && !done; ++wait) std::this_thread::sleep_for(10ms);
      }
    });
  }
  std::vector<std::unique_ptr<Socket>> idle;
  for (int i = 0; i < 40; ++i) idle.push_back(std::make_unique<Socket>(port));
  std::this_thread::sleep_for(300ms);  // the slow ones have begun

  constexpr int kFast = 200;
  std::vector<std::chrono::milliseconds> took(kFast, std::chrono::milliseconds::max());
  std::vector<int> status(kFast, -1);
  std::vector<std::thread> fast;
  for (int i = 0; i < kFast; ++i) {
    fast.emplace_back([&, i] {
      const auto started = Clock::now();
      RawReply reply = RawExchange(port, RawGet("/config/a.json"));
      took[i] = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
      status[i] = reply.Status();
    });
  }
  for (auto& t : fast) t.join();
  done = true;
  for (auto& t : slow) t.join();
  int late = 0;
  std::chrono::milliseconds worst{0};
  for (int i = 0; i < kFast; ++i) {
    EXPECT_EQ(status[i], 200) << "request " << i;
    if (took[i] >= 1s) ++late;
    worst = std::max(worst, took[i]);
  }
  EXPECT_EQ(late, 0) << "slowest fast request took " << worst.count() << " ms";
}

}  // namespace
}  // namespace quillora::content_server::testing
