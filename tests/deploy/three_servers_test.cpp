// Several servers, one database: three content server programs on one PostgreSQL, and 50
// clients sending reviews and analytics batches to them at once. Every review is counted
// exactly once and every event id stored once, whichever servers received them, and no request
// fails. The run prints its rate and latency (QUILLORA_LOAD_REQUESTS sets each client's number
// of requests for a longer measurement; the test's checks are the same).

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "tests/deploy/deploy_support.h"
#include "tests/support/postgres_server.h"
#include "tools/content-server/server_database.h"

namespace quillora::deploy::testing {
namespace {

using quillora::testing::PostgresServer;
using Clock = std::chrono::steady_clock;

constexpr int kServers = 3;
constexpr int kClients = 50;
constexpr int kChallenges = 10;
// A client gives up sending once this much time has gone, so the run is bounded even on a
// machine far slower than expected; what it sent is still checked exactly.
constexpr auto kTimeLimit = std::chrono::seconds(60);

int RequestsPerClient() {
  const char* text = std::getenv("QUILLORA_LOAD_REQUESTS");
  const int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : 40;
}

TEST(ThreeServers, ManyClientsAtOnceCountEveryReviewAndStoreEveryEventOnce) {
  if (auto missing = PostgresServer::MissingPrograms(); !missing.empty()) GTEST_SKIP() << missing;
  auto& postgres = PostgresServer::Shared();
  ASSERT_TRUE(postgres.Running()) << postgres.Error();
  const std::string url = postgres.NewDatabase();
  ASSERT_FALSE(url.empty()) << postgres.Error();

  std::vector<std::unique_ptr<ServerProcess>> servers;
  for (int s = 0; s < kServers; ++s) {
    servers.push_back(std::make_unique<ServerProcess>(QUILLORA_CONTENT_ROOT_DIR, url));
    ASSERT_NE(servers.back()->Port(), 0) << servers.back()->Output();
  }

  const int requests = RequestsPerClient();
  const httplib::Headers review = {{"X-HTTP-Method-Override", "POST"},
                                   {"Accept", "application/json"}};
  std::mutex mutex;
  std::map<int, std::pair<int64_t, int64_t>> expected;  // challenge: liked, disliked
  std::set<std::string> sentIds;
  std::vector<double> latencies;  // milliseconds
  std::vector<std::string> errors;
  std::atomic<int64_t> acceptedTotal{0};
  const auto start = Clock::now();
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", servers[static_cast<size_t>(c % kServers)]->Port());
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);  // as the app's HTTP client (libcurl) does
      client.set_connection_timeout(10);
      client.set_read_timeout(20);
      std::map<int, std::pair<int64_t, int64_t>> counted;
      std::set<std::string> ids;
      std::vector<double> mine;
      std::vector<std::string> failed;
      for (int i = 0; i < requests && Clock::now() - start < kTimeLimit; ++i) {
        const bool batch = i % 4 == 3;
        nlohmann::json events = nlohmann::json::array();
        const int challenge = (c * 7 + i) % kChallenges;
        const bool great = (c + i) % 2 == 0;
        if (batch) {
          // Five events of this client's own, and one that every client sends at this step,
          // to its own server: stored once in all.
          for (int k = 0; k < 5; ++k) {
            const std::string id =
                "c" + std::to_string(c) + "-" + std::to_string(i) + "-" + std::to_string(k);
            events.push_back({{"id", id}, {"name", "Loading"}, {"client", c}});
            ids.insert(id);
          }
          const std::string shared = "shared-" + std::to_string(i);
          events.push_back({{"id", shared}, {"name", "Shared"}});
          ids.insert(shared);
        }
        const auto sent = Clock::now();
        httplib::Result res =
            batch ? client.Post("/analytics/batch", nlohmann::json({{"events", events}}).dump(),
                                "application/json")
                  : client.Get("/api/party/review/" + std::to_string(challenge) + "/Quillora/" +
                                   (great ? "great" : "bad"),
                               review);
        mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        if (!res) {
          failed.push_back("no reply: " + httplib::to_string(res.error()));
        } else if (res->status != 200) {
          failed.push_back(std::to_string(res->status) + " " + res->body);
        } else if (batch) {
          auto reply = nlohmann::json::parse(res->body);
          acceptedTotal += reply["accepted"].get<int64_t>();
          if (reply["accepted"].get<int>() + reply["duplicates"].get<int>() != 6)
            failed.push_back("batch reply " + res->body);
        } else {
          (great ? counted[challenge].first : counted[challenge].second)++;
        }
      }
      std::lock_guard lock(mutex);
      for (const auto& [challenge, votes] : counted) {
        expected[challenge].first += votes.first;
        expected[challenge].second += votes.second;
      }
      sentIds.insert(ids.begin(), ids.end());
      latencies.insert(latencies.end(), mine.begin(), mine.end());
      errors.insert(errors.end(), failed.begin(), failed.end());
    });
  }
  for (auto& client : clients) client.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

  EXPECT_TRUE(errors.empty()) << errors.size() << " failed, the first: " << errors.front();
  EXPECT_EQ(latencies.size(), static_cast<size_t>(kClients * requests))
      << "the run reached its time limit";

  // The database itself, read directly: what the servers stored.
  std::string why;
  auto db = content_server::ServerDatabase::Open(url, &why);
  ASSERT_TRUE(db) << why;
  int64_t reviews = 0;
  for (int challenge = 0; challenge < kChallenges; ++challenge) {
    SCOPED_TRACE(challenge);
    auto counts = db->Reviews(challenge);
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->liked, expected[challenge].first);
    EXPECT_EQ(counts->disliked, expected[challenge].second);
    reviews += counts->liked + counts->disliked;
  }
  auto events = db->Events(std::nullopt);
  ASSERT_TRUE(events);
  std::set<std::string> storedIds;
  for (const auto& event : *events) storedIds.insert(event.id);
  EXPECT_EQ(events->size(), storedIds.size()) << "an event id stored twice";
  EXPECT_EQ(storedIds, sentIds);
  EXPECT_EQ(acceptedTotal, static_cast<int64_t>(sentIds.size()));

  std::sort(latencies.begin(), latencies.end());
  auto at = [&](double q) {
    return latencies.empty() ? 0.0 : latencies[static_cast<size_t>(q * (latencies.size() - 1))];
  };
  std::printf(
      "three servers, one PostgreSQL: %zu requests from %d clients in %.2f s: %.0f requests/s, "
      "latency p50 %.2f ms, p99 %.2f ms, max %.2f ms; %lld reviews counted, %zu events stored\n",
      latencies.size(), kClients, seconds, static_cast<double>(latencies.size()) / seconds, at(0.5),
      at(0.99), latencies.empty() ? 0.0 : latencies.back(), static_cast<long long>(reviews),
      events->size());
}

}  // namespace
}  // namespace quillora::deploy::testing
