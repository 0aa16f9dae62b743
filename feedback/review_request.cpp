/*
 * Logs a rating, then builds one request and hands it to the shared HTTP client. The challenge id,
 * app name and verdict all travel in the URL, and the call returns without looking at a result.
 */
#include "feedback/review_request.h"

#include <fmt/format.h>

#include "net/endpoints.h"
#include "net/http_host.h"
#include "platform/context.h"
#include "storage/game_data.h"

namespace quillora::CardReview {

void SendLikeToServer(const Models::Challenge& challenge, bool like) {
  Context::Current().Logger().Write(
      fmt::format("Like, challenge id : {0}, like : {1}", challenge.id, like ? "True" : "False"));
  HttpRequest request;
  request.method = HttpMethod::Get;
  request.url = Endpoints::ReviewUrl(challenge.id, GameData::AppName, like);
  request.SetHeader("Accept", "application/json");
  request.SetHeader(Endpoints::MethodOverrideHeader(), "POST");
  request.timeoutSeconds = kTimeoutSeconds;
  Http::Client().Send(std::move(request));
}

}  // namespace quillora::CardReview
