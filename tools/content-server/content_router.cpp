/*
 * Picks the handler for a parsed request and builds the replies that come from the content tree.
 * Route tries the content shapes first, then the review and analytics paths, and answers 404 to
 * the rest. Static reads the file whole into memory, and MergeReviewCounts may add stored counts
 * to a challenge list on its way out. The options and the database are only borrowed, so both have
 * to outlive the router.
 */
#include "tools/content-server/content_router.h"

#include <fstream>
#include <limits>
#include <sstream>

#include "platform/json_depth.h"
#include "tools/content-server/content_paths.h"

namespace quillora::content_server {
namespace {

bool StartsWith(const std::vector<std::string>& segments, std::initializer_list<const char*> head) {
  if (segments.size() < head.size()) return false;
  std::size_t i = 0;
  for (const char* part : head) {
    if (segments[i++] != part) return false;
  }
  return true;
}

Reply MethodNotAllowed(const char* allowed) {
  Reply reply = ErrorReply(405, std::string("method not allowed; use ") + allowed);
  reply.headers.emplace_back("Allow", allowed);
  return reply;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  // For an empty file this sets the fail state of bytes, not of in, so the result is an empty
  // string and not a failure.
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(bytes).str();
}

}  // namespace

Reply ContentRouter::Route(const Incoming& request) const {
  const auto& s = request.segments;
  // HEAD reads like GET (the transport sends no body); only the review route wants GET itself.
  const bool get = request.method == "GET" || request.method == "HEAD";
  if (ClassifyContentPath(s)) return get ? Static(request) : MethodNotAllowed("GET");
  // Only the first three segments are matched, so Review has to check the number and content of
  // the rest itself.
  if (StartsWith(s, {"api", "party", "review"})) return Review(request);
  if (s.size() == 2 && s[0] == "analytics" && s[1] == "batch") {
    return request.method == "POST" ? AnalyticsBatch(request) : MethodNotAllowed("POST");
  }
  if (s.size() == 2 && s[0] == "analytics" && s[1] == "events") {
    return get ? AnalyticsEvents(request) : MethodNotAllowed("GET");
  }
  return ErrorReply(404, "not found");
}

Reply ContentRouter::Static(const Incoming& request) const {
  // Route calls this only after the same segments were classified, so the optional holds a value.
  const ContentKind kind = *ClassifyContentPath(request.segments);
  auto file = ResolveInsideRoot(_root, request.segments);
  if (!file) return ErrorReply(404, "not found");
  auto bytes = ReadWholeFile(*file);
  if (!bytes) return ErrorReply(500, "cannot read the file");
  Reply reply;
  reply.contentType = ContentTypeFor(kind, request.segments.back());
  reply.body = std::move(*bytes);
  if (kind == ContentKind::Challenges && _options.mergeReviewCounts) {
    return MergeReviewCounts(std::move(reply));
  }
  return reply;
}

Reply ContentRouter::MergeReviewCounts(Reply reply) const {
  if (!JsonNestingWithin(reply.body)) return reply;
  // With exceptions off, a syntax error gives a discarded value, which is no object, so the file
  // goes out unchanged. ordered_json keeps the members in file order.
  auto doc = nlohmann::ordered_json::parse(reply.body, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object() || !doc.contains("challenges") || !doc["challenges"].is_array()) {
    return reply;
  }
  bool changed = false;
  for (auto& challenge : doc["challenges"]) {
    if (!challenge.is_object() || !challenge.contains("id") ||
        !challenge["id"].is_number_integer()) {
      continue;
    }
    const int64_t id = challenge["id"].get<int64_t>();
    // Reviews takes a 32-bit id. Without this check the cast would turn 4294967297 into 1 and add
    // another card's counts.
    if (id < 0 || id > std::numeric_limits<int32_t>::max()) continue;
    auto counts = _db.Reviews(static_cast<int32_t>(id));
    if (!counts || (counts->liked == 0 && counts->disliked == 0)) continue;
    // A file value of 10 with 3 stored reviews becomes 13; a missing or non-integer field counts
    // as 0.
    auto add = [&](const char* field, int64_t extra) {
      int64_t base = challenge.contains(field) && challenge[field].is_number_integer()
                         ? challenge[field].get<int64_t>()
                         : 0;
      challenge[field] = base + extra;
    };
    add("liked", counts->liked);
    add("disliked", counts->disliked);
    changed = true;
  }
  // Untouched lists keep the file's own bytes.
  if (changed) reply.body = doc.dump();
  return reply;
}

}  // namespace quillora::content_server
