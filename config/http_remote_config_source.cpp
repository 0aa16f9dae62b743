#include "config/http_remote_config_source.h"

#include <algorithm>

#include "config/remote_config_keys.h"
#include "engine/tasks/task.h"
#include "net/endpoints.h"
#include "net/web_request.h"
#include "platform/analytics_service.h"
#include "platform/context.h"
#include "platform/json_depth.h"

namespace quillora {
namespace {

// The fetched key-values, or why the reply holds none.
RemoteConfigResponse ToResponse(const HttpResult& result, std::string& why) {
  RemoteConfigResponse response;  // Failed, empty
  if (result.networkError || result.httpError || result.status >= 300) {
    why = result.error.empty() ? "HTTP " + std::to_string(result.status) : result.error;
    return response;
  }
  const std::string text = result.Text();
  if (!JsonNestingWithin(text)) {
    why = JsonTooDeepMessage();
    return response;
  }
  nlohmann::json config = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!config.is_object()) {
    why = "the reply is not a JSON object";
    return response;
  }
  // An object that holds none of the app's keys is something else answering 200 (a portal's
  // or a proxy's page, an error object): its defaults must not stand in for the backup's. The
  // empty object is an empty configuration, which the fetch asks for again.
  if (!config.empty() &&
      std::none_of(RemoteConfigKeys::All.begin(), RemoteConfigKeys::All.end(),
                   [&](std::string_view key) { return config.contains(std::string(key)); })) {
    why = "the reply is not a remote configuration (it holds none of the app's keys)";
    return response;
  }
  response.status = ConfigRequestStatus::Success;
  response.config = std::move(config);
  return response;
}

// The URL is taken by value so that it lives in the coroutine frame across the wait; the log line
// needs it afterwards.
engine::Task FetchStep(std::string url, RemoteConfigSource::FetchCallback done) {
  HttpRequest request;
  request.url = url;
  request.timeoutSeconds = HttpRemoteConfigSource::kFetchTimeoutSeconds;
  WebRequest exchange(std::move(request));
  co_await exchange.Send();
  const HttpResult& result = exchange.Result();
  std::string why;
  RemoteConfigResponse response = ToResponse(result, why);
  if (response.status == ConfigRequestStatus::Failed)
    Context::Current().Logger().Write("Remote config could not be fetched from " + url + ": " +
                                      why);
  done(std::move(response));
}

}  // namespace

void HttpRemoteConfigSource::Initialize(const std::string& environment, ErrorCallback done) {
  _environment = environment;
  _post([done = std::move(done)] { done(std::nullopt); });
}

void HttpRemoteConfigSource::SignInAnonymously(ErrorCallback done) {
  // Signing in again keeps the first id.
  if (_playerId.empty()) _playerId = NewEventId();
  _post([done = std::move(done)] { done(std::nullopt); });
}

std::string HttpRemoteConfigSource::ConfigUrl() const {
  return Endpoints::RemoteConfigUrl(_environment);
}

void HttpRemoteConfigSource::Fetch(const nlohmann::json&, const nlohmann::json&,
                                   FetchCallback done) {
  // The served file is the same for every user and app attribute.
  _steps.Start(FetchStep(ConfigUrl(), std::move(done)));
}

}  // namespace quillora
