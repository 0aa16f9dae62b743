/*
 * Posts a batch of queued events as JSON and reports through the done callback whether the
 * collector acknowledged all of them. Deliver sends the request, Refusal judges the reply, and the
 * destructor aborts a request still running. MakeAppAnalyticsService chooses between this
 * transport and the default service by the collector setting.
 */
#include "analytics/http_analytics_transport.h"

#include <nlohmann/json.hpp>

#include "net/http_host.h"
#include "platform/analytics_queue.h"
#include "platform/context.h"
#include "platform/json_depth.h"

namespace quillora {

std::optional<std::string> HttpAnalyticsTransport::Refusal(const HttpResult& result,
                                                           size_t batchSize) {
  // A failure without an error text is named by its status, such as "HTTP 503".
  if (result.networkError || result.httpError || result.status < 200 || result.status >= 300)
    return result.error.empty() ? "HTTP " + std::to_string(result.status) : result.error;
  const std::string text = result.Text();
  if (!JsonNestingWithin(text)) return "the reply is " + JsonTooDeepMessage();
  // With exceptions off, malformed text gives a discarded value, which is no object, so the next
  // check refuses it as well.
  const auto reply = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!reply.is_object()) return "the reply is no acknowledgement (not a JSON object)";
  const auto accepted = reply.find("accepted");
  const auto duplicates = reply.find("duplicates");
  if (accepted == reply.end() || !accepted->is_number_unsigned() || duplicates == reply.end() ||
      !duplicates->is_number_unsigned())
    return "the reply is no acknowledgement (no accepted and duplicates counts)";
  // For a batch of 5, counts of 3 and 2 pass; 3 and 1 are refused as "4 of 5".
  const auto counted = accepted->get<uint64_t>() + duplicates->get<uint64_t>();
  if (counted != batchSize)
    return "the collector acknowledged " + std::to_string(counted) + " of " +
           std::to_string(batchSize) + " events";
  return std::nullopt;
}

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
  request.maxBodyBytes = kMaxReplyBytes;

  std::shared_ptr<HttpClient> client = Http::Host().WeakClient().lock();
  // Without a client the batch fails at once: done runs before Deliver returns.
  if (!client) {
    done(false);
    return;
  }
  _client = client;
  std::weak_ptr<int> alive = _alive;
  const size_t size = batch.size();
  _inFlight = client->Send(
      std::move(request), [this, alive, size, done = std::move(done)](HttpResult result) {
        // Refusal is static and the size is captured by value, so the verdict needs no live
        // transport; members are touched only under the alive check.
        const std::optional<std::string> refusal = Refusal(result, size);
        if (!alive.expired()) {
          // Zero stands for no request, so the destructor has nothing left to abort.
          _inFlight = 0;
          if (refusal)
            Context::Current().Logger().Write("Analytics batch not delivered to " + _url + ": " +
                                              *refusal);
        }
        done(!refusal);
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
