#pragma once
// The analytics service: the app records named events with typed parameters and asks for
// recorded events to be flushed towards the collector. The shipped service keeps every
// recorded event in a durable queue until a delivery transport has taken it; transports (the
// local "delivered events" file today, an HTTP collector later) sit behind AnalyticsTransport.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quillora {

class Context;

// A parameter value: a 32-bit signed integer, a boolean or a text.
using AnalyticsValue = std::variant<int32_t, bool, std::string>;

struct AnalyticsParameter {
  std::string name;
  AnalyticsValue value;
  bool operator==(const AnalyticsParameter&) const = default;
};

// One named event; parameters keep the order in which they were added.
struct AnalyticsEvent {
  std::string name;
  std::vector<AnalyticsParameter> parameters;

  // The value of parameter `name`, when present.
  const AnalyticsValue* Find(const std::string& parameterName) const;
};

// What recording an event returns: its place in the queue and its unique id. The id travels
// with the event to the collector, so a batch delivered twice (a crash between delivery and
// removal from the queue) can be recognised and taken once.
struct RecordedEvent {
  int64_t sequence = 0;
  std::string id;
};

// A recorded event as it waits in the queue and as a transport receives it: `json` is the
// event's delivered form (see EventJson).
struct QueuedEvent {
  int64_t sequence = 0;
  std::string id;
  std::string json;
};

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;

  // Records one event. When a record is returned the event is stored and will be delivered by
  // a later flush, even across a crash or a restart of the app. nullopt: it could not be kept.
  virtual std::optional<RecordedEvent> RecordEvent(const AnalyticsEvent& event) = 0;

  // Starts delivering what has been recorded; returns at once. `done` (optional) is called on
  // the main thread when this flush ends: true when everything recorded before the call has
  // been delivered, false when the transport failed (the events stay queued).
  virtual void Flush(std::function<void(bool delivered)> done = {}) = 0;

  // Events recorded and not yet delivered.
  virtual int64_t PendingCount() const = 0;
};

// Hands batches of queued events to their receiver.
class AnalyticsTransport {
 public:
  virtual ~AnalyticsTransport() = default;

  // Delivers one batch, oldest first. Calls `done(true)` only once the receiver holds every
  // event of the batch durably; `done(false)` leaves them queued for the next flush. `done` may
  // run before Deliver returns or on the main thread in a later frame, and is called exactly
  // once. Receivers take events by id, so a repeated batch adds nothing.
  virtual void Deliver(std::vector<QueuedEvent> batch,
                       std::function<void(bool delivered)> done) = 0;
};

// The delivered form of one event, compact JSON with keys in this order:
//   {"id":"<32 hex digits>","name":"<event name>","time":"<UTC ISO 8601 with ms>",
//    "parameters":{"<name>":<number|true|false|"text">, ...}}
std::string EventJson(const std::string& id, const std::string& utcTime,
                      const AnalyticsEvent& event);

// The body a collector receives for one batch: {"events":[<EventJson>, ...]}.
std::string BatchJson(const std::vector<QueuedEvent>& batch);

// A new random event id: 32 lower-case hex digits from the operating system's entropy (never
// from the game's shared generator, whose draws must not depend on analytics).
std::string NewEventId();

// The current UTC time as "yyyy-MM-ddTHH:mm:ss.fffZ".
std::string UtcTimestamp();

// The service the app ships with for this context: the durable queue in the data folder over
// the transport chosen by the settings (the local "delivered events" file when no collector is
// set).
std::unique_ptr<AnalyticsService> MakeDefaultAnalyticsService(Context& context);

}  // namespace quillora
