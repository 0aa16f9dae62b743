// The remote configuration over HTTP and analytics batches to the collector, against the
// reference server.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "analytics/http_analytics_transport.h"
#include "config/http_remote_config_source.h"
#include "config/later_frame.h"
#include "config/remote_services_manager.h"
#include "platform/local_analytics_transport.h"
#include "storage/game_data.h"
#include "tests/content/content_fixture.h"

namespace quillora::testing {
namespace {

class RemoteConfigOverHttpTest : public ContentServerTest {};

// The environment picks the file; its values reach the app's reads.
TEST_F(RemoteConfigOverHttpTest, FetchedValuesComeFromTheEnvironmentsFile) {
  // The two files differ in both values, so anything left over from the production pass would fail
  // the staging pass.
  Serve("config/production.json", R"({"PlayerScreen": "Production", "Soft": false})");
  Serve("config/staging.json", R"({"PlayerScreen": "Staging", "Soft": true})");
  for (bool isTesting : {false, true}) {
    SCOPED_TRACE(isTesting);
    InstallContext();
    RemoteServicesManager::SetSource(std::make_unique<HttpRemoteConfigSource>(PostToNextFrame()));
    bool initialised = false;
    engine::StepOwner owner;
    // The awaited result lands in the flag that the wait below polls. If Initialize gives false,
    // the flag stays false and the wait cannot succeed.
    owner.Start([&]() -> engine::Task {
      initialised = co_await RemoteServicesManager::Initialize(isTesting);
    });
    ASSERT_TRUE(RunUntil([&] { return initialised; }));

    RemoteServicesManager::GetRemoteConfig();
    ASSERT_TRUE(RunUntil([] { return RemoteServicesManager::IsRemoteConfigReady(); }));

    // Being ready does not by itself mean that the load succeeded, so the failure flag is checked
    // before the values.
    EXPECT_FALSE(RemoteServicesManager::IsRcLoadFailed());
    // "Manual" appears in neither file, so a lookup that merely handed this argument back would
    // fail here.
    EXPECT_EQ(RemoteServicesManager::GetRemoteString("PlayerScreen", "Manual"),
              isTesting ? "Staging" : "Production");
    EXPECT_EQ(GameData::Soft(), isTesting);
    // Each pass counts a different path, so the expected count is 1 even if requests from the
    // other pass are still on record.
    EXPECT_EQ(CountRequests(isTesting ? "/config/staging.json" : "/config/production.json"), 1);
  }
}

// Anything but a configuration from the file is a failed fetch: a JSON object that holds none
// of the app's keys too (a portal's page, an error object, answered with 200).
TEST_F(RemoteConfigOverHttpTest, UnusableRepliesCompleteFailed) {
  const std::string notAConfiguration = R"({"status": "ok", "message": "Welcome to the network"})";
  for (std::string fault :
       {"missing", "status:500", "garbage", "[1, 2]", notAConfiguration.c_str(), "down"}) {
    SCOPED_TRACE(fault);
    Server().ClearFaults();
    if (fault == "down") {
      StopServer();
    } else if (fault == "[1, 2]" || fault == notAConfiguration) {
      Serve("config/production.json", fault);
    } else if (fault != "missing") {
      ASSERT_TRUE(Server().AddFault("config/production.json=" + fault));
    }
    HttpRemoteConfigSource source(PostToNextFrame());
    std::optional<RemoteConfigResponse> response;
    source.Fetch({}, {}, [&](RemoteConfigResponse r) { response = std::move(r); });
    ASSERT_TRUE(RunUntil([&] { return response.has_value(); }));
    EXPECT_EQ(response->status, ConfigRequestStatus::Failed);
    EXPECT_TRUE(response->config.empty());
  }
}

// Record queues events, Flush sends them and waits for the outcome, and Collected asks the
// reference server what arrived. Comparing the ids from the first and last step shows loss,
// repeats and reordering alike.
class CollectorTest : public ContentServerTest {
 protected:
  void Configure(AppSettings& s) override {
    if (collector) s.analyticsCollector = Server().BaseUrl() + "/analytics/batch";
  }
  // Returns the ids the service gave the events, in recording order. An event that is refused
  // fails the test without stopping it and adds no id, so the result can be shorter than count.
  std::vector<std::string> Record(AnalyticsService& service, int count) {
    std::vector<std::string> ids;
    for (int i = 0; i < count; ++i) {
      AnalyticsEvent event{"Loading", {{"actionName", std::string("Step") + std::to_string(i)}}};
      auto recorded = service.RecordEvent(event);
      EXPECT_TRUE(recorded);
      if (recorded) ids.push_back(recorded->id);
    }
    return ids;
  }
  // Turns the callback into a return value by running until it fires. An empty result equals
  // neither true nor false, so a flush that never answers fails both kinds of expectation.
  std::optional<bool> Flush(AnalyticsService& service) {
    std::optional<bool> delivered;
    service.Flush([&](bool ok) { delivered = ok; });
    EXPECT_TRUE(RunUntil([&] { return delivered.has_value(); }));
    return delivered;
  }
  // Ids of the events the collector holds, in arrival order.
  std::vector<std::string> Collected() {
    httplib::Client client("127.0.0.1", Server().Port());
    auto reply = client.Get("/analytics/events");
    EXPECT_TRUE(reply && reply->status == 200);
    std::vector<std::string> ids;
    // The expectation above does not end the function, so a missing reply must leave here before
    // it is dereferenced.
    if (!reply) return ids;
    const nlohmann::json body = nlohmann::json::parse(reply->body);
    for (const auto& event : body["events"]) ids.push_back(event["id"].get<std::string>());
    return ids;
  }
  // Configure reads this while the fixture is being set up, so a derived fixture has to change it
  // earlier, in its constructor.
  bool collector = true;
};

TEST_F(CollectorTest, FlushedBatchReachesTheCollector) {
  std::unique_ptr<AnalyticsService> service = MakeAppAnalyticsService(ctx());
  const std::vector<std::string> ids = Record(*service, 3);

  EXPECT_EQ(Flush(*service), true);

  EXPECT_EQ(service->PendingCount(), 0);
  EXPECT_EQ(Collected(), ids);
}

// A 200 that is not the collector's acknowledgement (a captive portal's page, a JSON reply
// naming no accepted count) delivers nothing: the batch stays queued and goes with the next
// flush that the collector itself answers.
TEST_F(CollectorTest, ABatchIsDeliveredOnlyOnTheCollectorsAcknowledgement) {
  std::unique_ptr<AnalyticsService> service = MakeAppAnalyticsService(ctx());
  const std::vector<std::string> ids = Record(*service, 3);
  for (const char* fault : {"garbage:300", "status:200"}) {
    SCOPED_TRACE(fault);
    Server().ClearFaults();
    ASSERT_TRUE(Server().AddFault(std::string("analytics/batch=") + fault));
    EXPECT_EQ(Flush(*service), false);
    EXPECT_EQ(service->PendingCount(), 3);
  }
  Server().ClearFaults();
  EXPECT_EQ(Flush(*service), true);
  EXPECT_EQ(service->PendingCount(), 0);
  EXPECT_EQ(Collected(), ids);
}

// Offline, the flush fails and the queue keeps every event; once the collector is back the
// next flush delivers each of them once.
TEST_F(CollectorTest, OfflineFlushLosesNothing) {
  std::unique_ptr<AnalyticsService> service = MakeAppAnalyticsService(ctx());
  StopServer();
  const std::vector<std::string> ids = Record(*service, 4);

  EXPECT_EQ(Flush(*service), false);
  EXPECT_EQ(service->PendingCount(), 4);

  StartServer();
  EXPECT_EQ(Flush(*service), true);
  EXPECT_EQ(service->PendingCount(), 0);
  // Four ids recorded and the same four held, in order: the failed flush left no extra copies
  // behind.
  EXPECT_EQ(Collected(), ids);
}

// A collector address that answers batches with a redirect to a page that answers 200, as a
// captive portal does, or with another status.
class OddCollectorTest : public CollectorTest {
 protected:
  void SetUp() override {
    _server.Post("/collect", [this](const httplib::Request&, httplib::Response& res) {
      res.status = status;
      res.set_header("Location", "/portal");
      res.set_content(body, "application/json");
    });
    auto portal = [this](const httplib::Request&, httplib::Response& res) {
      ++portalHits;
      res.set_content("<html>sign in</html>", "text/html");
    };
    _server.Get("/portal", portal);
    _server.Post("/portal", portal);
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    CollectorTest::SetUp();
  }
  void TearDown() override {
    CollectorTest::TearDown();
    _server.stop();
    _thread.join();
  }
  void Configure(AppSettings& s) override {
    s.analyticsCollector = "http://127.0.0.1:" + std::to_string(_port) + "/collect";
  }
  int status = 200;
  std::string body = "{}";
  std::atomic<int> portalHits{0};

 private:
  httplib::Server _server;
  std::thread _thread;
  int _port = 0;
};

// Only the collector's own acknowledgement delivers: a redirect is not followed for the batch
// and leaves every event queued, and a 2xx naming no count (or another count) is none.
TEST_F(OddCollectorTest, OnlyADirectSuccessCountsAsDelivered) {
  std::unique_ptr<AnalyticsService> service = MakeAppAnalyticsService(ctx());
  int queued = 0;
  for (int code : {300, 301, 302, 303, 307, 308}) {
    SCOPED_TRACE(code);
    status = code;
    queued += static_cast<int>(Record(*service, 2).size());
    EXPECT_EQ(Flush(*service), false);
    EXPECT_EQ(service->PendingCount(), queued);
  }
  EXPECT_EQ(portalHits, 0);
  for (const std::string& reply :
       {std::string("{}"), std::string(R"({"accepted":11,"duplicates":0})"),
        std::string(R"({"accepted":"12","duplicates":0})")}) {
    SCOPED_TRACE(reply);
    status = 200;
    body = reply;
    EXPECT_EQ(Flush(*service), false);
    EXPECT_EQ(service->PendingCount(), queued);
  }
  body = R"({"accepted":10,"duplicates":2})";
  EXPECT_EQ(Flush(*service), true);
  EXPECT_EQ(service->PendingCount(), 0);
}

class NoCollectorTest : public CollectorTest {
 protected:
  NoCollectorTest() { collector = false; }
};

TEST_F(NoCollectorTest, FlushWithoutACollectorFillsTheLocalDeliveredEventsFile) {
  std::unique_ptr<AnalyticsService> service = MakeAppAnalyticsService(ctx());
  const std::vector<std::string> ids = Record(*service, 2);

  EXPECT_EQ(Flush(*service), true);

  std::optional<std::string> file =
      ctx().Files().ReadText(DataFile(LocalAnalyticsTransport::kFileName));
  ASSERT_TRUE(file);
  const auto held = LocalAnalyticsTransport::IdsIn(*file);
  // Compared as sets, so the order in the file is not checked.
  EXPECT_EQ(held, (std::unordered_set<std::string>(ids.begin(), ids.end())));
  // The reference server is still running here; the app was just not given its address.
  EXPECT_TRUE(Collected().empty());
}

}  // namespace
}  // namespace quillora::testing
