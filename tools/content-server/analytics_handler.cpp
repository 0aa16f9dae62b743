// Analytics batches. POST "analytics/batch" with Content-Type application/json and the body
// {"events":[{"id":"<unique>","name":"<event name>", ...}, ...]}. Every event is an object
// with a non-empty text "id" (at most 128 bytes) and a non-empty text "name"; any other
// members are kept as they came. A batch is stored whole or not at all; an event whose id was
// stored before is a duplicate and changes nothing, so a client may send a batch again after
// a lost reply. Reply: 200 {"accepted":A,"duplicates":D}; 400 for a malformed batch
// (nothing stored); 415 for another content type.
//
// GET "analytics/events" (optionally "?name=X") answers {"events":[...]} in arrival order.

#include "platform/json_depth.h"
#include "tools/content-server/content_router.h"

namespace quillora::content_server {
namespace {

constexpr std::size_t kMaxEventIdBytes = 128;

bool NonEmptyText(const nlohmann::ordered_json& event, const char* key) {
  auto it = event.find(key);
  return it != event.end() && it->is_string() && !it->get_ref<const std::string&>().empty();
}

}  // namespace

Reply ContentRouter::AnalyticsBatch(const Incoming& request) const {
  if (MediaTypeOf(request.Header("Content-Type")) != "application/json") {
    return ErrorReply(415, "send the batch as application/json");
  }
  // Stored events are written out again, so their depth is bounded before anything is parsed.
  if (!JsonNestingWithin(request.body))
    return ErrorReply(400, "the body is " + JsonTooDeepMessage());
  auto batch = nlohmann::ordered_json::parse(request.body, nullptr, /*allow_exceptions=*/false);
  if (batch.is_discarded()) return ErrorReply(400, "the body is not JSON");
  if (!batch.is_object() || !batch.contains("events") || !batch["events"].is_array()) {
    return ErrorReply(400, "the body is {\"events\":[...]}", {{"events", "must be a list"}});
  }

  FieldErrors errors;
  std::vector<StoredEvent> events;
  const auto& list = batch["events"];
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& event = list[i];
    const std::string where = "events[" + std::to_string(i) + "]";
    if (!event.is_object()) {
      errors.emplace_back(where, "must be an object");
      continue;
    }
    if (!NonEmptyText(event, "id")) {
      errors.emplace_back(where + ".id", "must be a non-empty text");
    } else if (event["id"].get_ref<const std::string&>().size() > kMaxEventIdBytes) {
      errors.emplace_back(where + ".id", "must be at most 128 bytes");
    }
    if (!NonEmptyText(event, "name"))
      errors.emplace_back(where + ".name", "must be a non-empty text");
    if (errors.empty()) {
      events.push_back(
          {event["id"].get<std::string>(), event["name"].get<std::string>(), event.dump()});
    }
  }
  if (!errors.empty()) return ErrorReply(400, "invalid events; nothing was stored", errors);

  auto stored = _db.StoreEvents(events);
  if (!stored) return ErrorReply(500, "the batch could not be stored");
  return JsonReply(200, {{"accepted", stored->accepted}, {"duplicates", stored->duplicates}});
}

Reply ContentRouter::AnalyticsEvents(const Incoming& request) const {
  std::optional<std::string> name;
  if (auto it = request.query.find("name"); it != request.query.end()) name = it->second;
  auto events = _db.Events(name);
  if (!events) return ErrorReply(500, "the events could not be read");
  // The stored texts are already compact JSON objects; join them as they are.
  Reply reply;
  reply.contentType = "application/json";
  reply.body = "{\"events\":[";
  for (std::size_t i = 0; i < events->size(); ++i) {
    if (i > 0) reply.body += ",";
    reply.body += (*events)[i].json;
  }
  reply.body += "]}";
  return reply;
}

}  // namespace quillora::content_server
