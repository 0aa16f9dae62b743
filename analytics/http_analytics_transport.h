#pragma once
// Delivers analytics batches to the collector address of the settings: one POST of the batch
// JSON ({"events":[...]}) per delivery. Only a 2xx reply of the collector itself counts as
// delivered (redirects are not followed for a POST, so a captive portal's page answering 200
// delivers nothing); anything else
// (no connection, time-out, an error status) leaves the events in the queue for the next
// flush, so nothing queued is lost while offline.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/analytics_service.h"
#include "platform/http/http_client.h"

namespace quillora {

class Context;

class HttpAnalyticsTransport final : public AnalyticsTransport {
 public:
  static constexpr double kPostTimeoutSeconds = 30;

  explicit HttpAnalyticsTransport(std::string collectorUrl) : _url(std::move(collectorUrl)) {}
  // Stops a delivery in flight (the queue that asked for it is going away too).
  ~HttpAnalyticsTransport() override;

  void Deliver(std::vector<QueuedEvent> batch, std::function<void(bool delivered)> done) override;

  const std::string& Url() const { return _url; }

 private:
  std::string _url;
  std::weak_ptr<HttpClient> _client;
  HttpClient::RequestId _inFlight = 0;
  // Completions that arrive after this transport is gone find the token expired.
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

// The analytics service for this context's settings: the durable queue over this transport
// when a collector address is set, over the local delivered-events file otherwise.
std::unique_ptr<AnalyticsService> MakeAppAnalyticsService(Context& context);

}  // namespace quillora
