#include "analytics/http_analytics_transport.h"

#include "net/http_host.h"
#include "platform/analytics_queue.h"
#include "platform/context.h"

namespace quillora {

HttpAnalyticsTransport::~HttpAnalyticsTransport() {
  if (auto client = _client.lock(); client && _inFlight) client->Abort(_inFlight);
}

void HttpAnalyticsTransport::Deliver(std::vector<QueuedEvent> batch,
                                     std::function<void(bool delivered)> done) {
  HttpRequest request;
  request.method = HttpMethod::Post;
  request.url = _url;
  request.SetHeader("Content-Type", "application/json");
  const std::string body = BatchJson(batch);
  request.body.assign(body.begin(), body.end());
  request.timeoutSeconds = kPostTimeoutSeconds;

  std::shared_ptr<HttpClient> client = Http::Host().WeakClient().lock();
  if (!client) {
    done(false);
    return;
  }
  _client = client;
  std::weak_ptr<int> alive = _alive;
  _inFlight =
      client->Send(std::move(request), [this, alive, done = std::move(done)](HttpResult result) {
        const bool delivered = !result.networkError && !result.httpError && result.status >= 200 &&
                               result.status < 300;
        if (!alive.expired()) {
          _inFlight = 0;
          if (!delivered)
            Context::Current().Logger().Write(
                "Analytics batch not delivered to " + _url + ": " +
                (result.error.empty() ? "HTTP " + std::to_string(result.status) : result.error));
        }
        done(delivered);
      });
}

std::unique_ptr<AnalyticsService> MakeAppAnalyticsService(Context& context) {
  const std::string& collector = context.Settings().analyticsCollector;
  if (collector.empty()) return MakeDefaultAnalyticsService(context);
  FileSystem& files = context.Files();
  return MakeDurableAnalyticsQueue(
      files.DataFolder(), std::make_unique<HttpAnalyticsTransport>(collector), &context.Logger());
}

}  // namespace quillora
