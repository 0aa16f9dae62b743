// The server while clients hold what it has: every descriptor the process may open, every
// connection one address may take, the replies a delay fault holds back. Whoever comes next,
// from elsewhere or once something is free, is still served.

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "tests/content_server/server_fixture.h"

namespace quillora::content_server::testing {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The start of a head that never ends.
const std::string kHeldHead = "GET /config/a.json HTTP/1.1\r\nHost: x\r\nX-Slow: ";

int StatusOf(const std::string& reply) {
  return RawReply{reply}.Status();
}

// With the descriptor limit at 64 and 100 connections held open, the server neither spins on
// the connections it cannot accept nor forgets them: a request sent meanwhile is answered
// once the held connections go.
TEST_F(ServerTest, OutOfDescriptorsTheServerWaitsIdleAndAnswersOnceSomeAreFree) {
  WriteContent("config/a.json", "{\"Soft\":false}");
  options.headTimeoutMs = 600000;
  ChildServer child(options, 64);
  ASSERT_NE(child.Port(), 0) << "the server did not start under the lowered limit";

  std::vector<std::unique_ptr<Socket>> held;
  for (int i = 0; i < 100; ++i) {
    held.push_back(std::make_unique<Socket>(child.Port()));
    ASSERT_TRUE(held.back()->connected) << "connection " << i;
    held.back()->Send(kHeldHead);
  }
  Socket waiting(child.Port());
  ASSERT_TRUE(waiting.connected);
  ASSERT_TRUE(waiting.Send(RawGet("/config/a.json")));

  // Processor time over a stretch of wall time: an idle server uses next to none of it, one
  // that retries accept without pause all of one core.
  const auto cpuBefore = child.CpuTime();
  const auto wallBefore = Clock::now();
  std::this_thread::sleep_for(1s);
  const auto cpu = child.CpuTime() - cpuBefore;
  const auto wall =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - wallBefore);
  EXPECT_LT(cpu * 4, wall) << cpu.count() << " ms of processor time in " << wall.count() << " ms";

  held.clear();
  const std::string reply = waiting.ReadAll(30s);
  EXPECT_EQ(StatusOf(reply), 200) << reply.substr(0, 200);
}

// A connection the server has taken is served though idle ones hold every other descriptor it
// would give to a connection: the reply's file still opens.
TEST_F(ServerTest, ATakenConnectionIsServedWhileIdleOnesHoldTheRest) {
  WriteContent("config/a.json", "{\"Soft\":false}");
  options.headTimeoutMs = 600000;
  ChildServer child(options, 64);
  ASSERT_NE(child.Port(), 0);
  Socket first(child.Port());  // taken first: connections are accepted in order
  ASSERT_TRUE(first.connected);
  std::vector<std::unique_ptr<Socket>> idle;
  for (int i = 0; i < 100; ++i) {
    idle.push_back(std::make_unique<Socket>(child.Port()));
    ASSERT_TRUE(idle.back()->connected) << "connection " << i;
  }
  ASSERT_TRUE(first.Send(RawGet("/config/a.json")));
  const std::string reply = first.ReadAll(30s);
  EXPECT_EQ(StatusOf(reply), 200) << reply.substr(0, 200);
}

// 600 connections from one address, each trickling a head that never ends, take no more than
// that address's share: requests from another address are answered all the while.
TEST_F(ServerTest, ConnectionsFromOneAddressDoNotShutOutAnother) {
  WriteContent("config/a.json", "{\"Soft\":false}");
  options.headTimeoutMs = 600000;
  ChildServer child(options);
  ASSERT_NE(child.Port(), 0);

  std::vector<std::unique_ptr<Socket>> trickling;
  for (int i = 0; i < 600; ++i) {
    trickling.push_back(std::make_unique<Socket>(child.Port()));
    ASSERT_TRUE(trickling.back()->connected) << "connection " << i;
    trickling.back()->Send(kHeldHead);
  }
  for (int round = 0; round < 20; ++round) {
    for (auto& s : trickling) s->Send("s");  // refused ones fail to send; that is fine
    Socket other(child.Port(), "127.0.0.2");
    ASSERT_TRUE(other.connected);
    ASSERT_TRUE(other.Send(RawGet("/config/a.json")));
    const std::string reply = other.ReadAll(30s);
    ASSERT_EQ(StatusOf(reply), 200) << "round " << round << ": " << reply.substr(0, 200);
  }
}

// Eight replies held back by a delay fault hold no thread: a request for another path is
// answered while they wait, and they are answered when released.
TEST_F(ServerTest, RepliesHeldByADelayDoNotHoldUpOthers) {
  WriteContent("config/slow.json", "{\"Slow\":true}");
  WriteContent("config/a.json", "{\"Soft\":false}");
  Start().AddFault("config/slow.json=delay:600000");
  const int port = server->Port();
  std::vector<std::thread> slow;
  std::atomic<int> answered{0};
  for (int i = 0; i < 8; ++i) {
    slow.emplace_back([port, &answered] {
      RawReply reply = RawExchange(port, RawGet("/config/slow.json"));
      if (reply.Status() == 200 && reply.Body() == "{\"Slow\":true}") ++answered;
    });
  }
  // All eight have arrived and taken the rule; the server remembers a request before it looks
  // for a fault.
  while (server->SeenRequests().size() < 8) std::this_thread::sleep_for(1ms);

  auto client = Client();
  client.set_read_timeout(30, 0);
  auto res = client.Get("/config/a.json");
  ASSERT_TRUE(res) << "the request waited behind the held ones";
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(answered, 0);

  server->ReleaseDelays();
  for (auto& t : slow) t.join();
  EXPECT_EQ(answered, 8);
}

}  // namespace
}  // namespace quillora::content_server::testing
