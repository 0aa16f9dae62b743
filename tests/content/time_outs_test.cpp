// The time-outs of the requests other than the catalogue's, against the reference server: each
// fails at its own limit when the server is slower, and succeeds when it is a little faster.
// The limits are scaled down so each becomes 0.2 s of real time.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "analytics/http_analytics_transport.h"
#include "config/http_remote_config_source.h"
#include "config/later_frame.h"
#include "content/content_loader.h"
#include "net/http_host.h"
#include "platform/analytics_service.h"
#include "storage/game_data.h"
#include "tests/content/content_fixture.h"

namespace quillora::testing {
namespace {
using Clock = std::chrono::steady_clock;

class TimeOutTest : public ContentServerTest {
 public:
  std::string CollectorUrl() { return Server().BaseUrl() + "/analytics/batch"; }

 protected:
  void Configure(AppSettings& s) override { s.timeoutScale = scale; }
  double scale = 1;
};

struct Exchange {
  const char* name;
  double limitSeconds;  // the request's own time-out, before scaling
  const char* path;     // what the server is asked for
  // Sends the request; `done` gets whether it succeeded (for the icon, nothing calls it: its
  // download has ended when no request is in flight, and it succeeded when the pack has it).
  std::function<void(TimeOutTest&, std::function<void(bool)> done)> send;
  bool endsWhenIdle = false;
};

TEST_F(TimeOutTest, EachRequestFailsAtItsOwnTimeOutAndNotBefore) {
  Serve("config/production.json", R"({"Soft":false})");
  Serve("PartyGame/KavorloCircle/slow.png", PngBytes(2, 2));
  const Exchange exchanges[] = {
      {"remote configuration", 60, "config/production.json",
       [](TimeOutTest&, std::function<void(bool)> done) {
         auto source = std::make_shared<HttpRemoteConfigSource>(PostToNextFrame());
         source->Fetch({}, {}, [source, done](RemoteConfigResponse r) {
           done(r.status == ConfigRequestStatus::Success);
         });
       }},
      {"analytics batch", 30, "analytics/batch",
       [](TimeOutTest& test, std::function<void(bool)> done) {
         auto transport = std::make_shared<HttpAnalyticsTransport>(test.CollectorUrl());
         const AnalyticsEvent event{"Loading", {{"actionName", std::string("Open")}}};
         static int next = 0;
         const std::string id = "timeout-" + std::to_string(next++);
         transport->Deliver({{0, id, EventJson(id, "2026-01-01T00:00:00.000Z", event)}},
                            [transport, done](bool ok) { done(ok); });
       }},
      {"pack icon", 4, "PartyGame/KavorloCircle/slow.png",
       [](TimeOutTest&, std::function<void(bool)>) {
         Models::Category pack;
         pack.name = "Slow";
         pack.image = "slow.png";
         GameData::Levels() = {pack};
         ContentLoader::LoadIconFromServer(GameData::Levels()[0]);
       },
       true},
  };
  constexpr double kScaledLimit = 0.2;
  for (const Exchange& e : exchanges) {
    for (bool slow : {true, false}) {
      SCOPED_TRACE(std::string(e.name) + (slow ? ", slow server" : ", faster server"));
      scale = kScaledLimit / e.limitSeconds;
      InstallContext();
      Server().ClearFaults();
      // 0.6 s is well past the limit; 0.1 s is well inside it.
      ASSERT_TRUE(Server().AddFault(std::string(e.path) + (slow ? "=delay:600" : "=delay:100")));
      std::optional<bool> ok;
      const auto start = Clock::now();
      e.send(*this, [&](bool succeeded) { ok = succeeded; });
      if (e.endsWhenIdle) {
        ASSERT_TRUE(RunUntil([&] { return Http::Client().Pending() == 0; }));
        ok = GameData::Levels()[0].sprite != nullptr;
      } else {
        ASSERT_TRUE(RunUntil([&] { return ok.has_value(); }));
      }
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      EXPECT_EQ(*ok, !slow);
      if (slow) {
        EXPECT_GE(seconds, kScaledLimit * 0.9) << "gave up before its time-out";
        EXPECT_LT(seconds, kScaledLimit * 1.6) << "waited past its time-out";
      }
    }
  }
}

}  // namespace
}  // namespace quillora::testing
