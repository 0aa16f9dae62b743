// Analytics batches. POST "analytics/batch" with Content-Type application/json and the body
// {"events":[{"id":"<unique>","name":"<event name>", ...}, ...]}. Every event is an object
// with a non-empty text "id" (at most 128 bytes) and a non-empty text "name"; any other
// members are kept as they came. A batch is stored whole or not at all; an event whose id was
// stored before is a duplicate and changes nothing, so a client may send a batch again after
// a lost reply. Reply: 200 {"accepted":A,"duplicates":D}; 400 for a malformed batch
// (nothing stored); 415 for another content type.
//
// GET "analytics/events" (optionally "?name=X") answers {"events":[...]} in arrival order, to
// loopback clients only (like the admin paths: the events are the players' own). The list is
// read and sent a page at a time, so a reader holds one page in memory however many are stored.

#include <memory>
#include <stdexcept>

#include "platform/json_depth.h"
#include "tools/content-server/content_router.h"

namespace quillora::content_server {
namespace {

constexpr std::size_t kMaxEventIdBytes = 128;
// What one read of the stored events holds at most (besides a single larger event).
constexpr std::size_t kEventPageBytes = 256 * 1024;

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
  if (!IsLoopbackAddress(request.remoteAddress))
    return ErrorReply(403, "the stored events are for loopback clients only");
  std::optional<std::string> name;
  if (auto it = request.query.find("name"); it != request.query.end()) name = it->second;
  // The first page is read now, so a failing database still gets its 500.
  auto first = _db.EventsAfter(name, 0, kEventPageBytes);
  if (!first) return ErrorReply(500, "the events could not be read");
  struct Cursor {
    ServerDatabase::EventPage page;
    bool begun = false;
    bool any = false;
    bool ended = false;
  };
  auto cursor = std::make_shared<Cursor>();
  cursor->page = std::move(*first);
  Reply reply;
  reply.contentType = "application/json";
  // The stored texts are already compact JSON objects; they are joined as they are.
  reply.stream = [cursor, name, &db = _db]() -> std::string {
    if (cursor->ended) return {};
    std::string out = cursor->begun ? "" : "{\"events\":[";
    if (cursor->begun) {
      auto next = db.EventsAfter(name, cursor->page.next, kEventPageBytes);
      if (!next) throw std::runtime_error("the events could not be read");
      cursor->page = std::move(*next);
    }
    cursor->begun = true;
    for (const auto& event : cursor->page.events) {
      if (cursor->any) out += ",";
      out += event.json;
      cursor->any = true;
    }
    if (cursor->page.events.empty()) {
      out += "]}";
      cursor->ended = true;
    }
    cursor->page.events.clear();
    return out;
  };
  return reply;
}

}  // namespace quillora::content_server
