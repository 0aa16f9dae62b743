#pragma once
// Delivers analytics batches to the collector address of the settings: one POST of the batch
// JSON ({"events":[...]}) per delivery. A batch counts as delivered only on the collector's own
// acknowledgement: a 2xx reply whose body is a JSON object naming how many of the batch's events
// it took, {"accepted":A,"duplicates":D} with A + D the batch's size (the reference server's
// reply; duplicates are events it already held from an earlier try). Anything else (no
// connection, a time-out, an error status, a captive portal's page answering 200, a count that
// does not match) leaves the events in the queue for the next flush, so nothing queued is lost
// while offline. Redirects are not followed for a POST.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/analytics_service.h"
#include "platform/http/http_client.h"

namespace quillora {

class Context;

class HttpAnalyticsTransport final : public AnalyticsTransport {
 public:
  static constexpr double kPostTimeoutSeconds = 30;
  // An acknowledgement is a few bytes; a longer reply is no acknowledgement.
  static constexpr size_t kMaxReplyBytes = 4096;

  // Why `result` is no acknowledgement of a batch of `batchSize` events, or nothing when it is.
  static std::optional<std::string> Refusal(const HttpResult& result, size_t batchSize);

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
