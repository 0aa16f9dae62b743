// Card reviews: the app sends a GET that asks to be treated as a POST (a method-override
// header with the value "POST") and asks for JSON. The counts live in the database.
//
// Replies: 200 {"id":N,"liked":L,"disliked":D} with the totals after this verdict;
// 405 when the request is not a GET carrying the override header with "POST";
// 400 when Accept does not list application/json, or the path is not
// {id}/{app}/{great|bad} with id a whole number from 0 to 2147483647 and app the
// configured app name (FieldErrors names every field that is wrong).

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>

#include "tools/content-server/content_router.h"

namespace quillora::content_server {
namespace {

std::optional<int32_t> ChallengeId(const std::string& text) {
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
    return std::nullopt;
  }
  int32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

Reply ContentRouter::Review(const Incoming& request) const {
  if (request.method != "GET" || request.Header(_options.methodOverrideHeader) != "POST") {
    Reply reply =
        ErrorReply(405, "send a GET with the header " + _options.methodOverrideHeader + ": POST");
    reply.headers.emplace_back("Allow", "GET");
    return reply;
  }
  if (!AcceptsMediaType(request.Header("Accept"), "application/json")) {
    return ErrorReply(400, "the request must accept application/json",
                      {{"Accept", "must list application/json"}});
  }
  // segments: api, party, review, {id}, {app}, {verdict}
  if (request.segments.size() != 6) {
    return ErrorReply(400, "the path is api/party/review/{id}/{app}/{great|bad}");
  }
  const std::string& idText = request.segments[3];
  const std::string& app = request.segments[4];
  const std::string& verdict = request.segments[5];
  FieldErrors errors;
  auto id = ChallengeId(idText);
  if (!id) errors.emplace_back("id", "must be a whole number from 0 to 2147483647");
  if (app != _options.appName) errors.emplace_back("app", "unknown app");
  if (verdict != "great" && verdict != "bad")
    errors.emplace_back("verdict", "must be great or bad");
  if (!errors.empty()) return ErrorReply(400, "invalid review", errors);

  auto counts = _db.AddReview(*id, verdict == "great");
  if (!counts) return ErrorReply(500, "the review could not be stored");
  return JsonReply(200, {{"id", *id}, {"liked", counts->liked}, {"disliked", counts->disliked}});
}

}  // namespace quillora::content_server
