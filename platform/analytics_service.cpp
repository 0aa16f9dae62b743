#include "platform/analytics_service.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <random>

#include "platform/analytics_queue.h"
#include "platform/context.h"
#include "platform/local_analytics_transport.h"

namespace quillora {

const AnalyticsValue* AnalyticsEvent::Find(const std::string& parameterName) const {
  for (const auto& p : parameters)
    if (p.name == parameterName) return &p.value;
  return nullptr;
}

std::string EventJson(const std::string& id, const std::string& utcTime,
                      const AnalyticsEvent& event) {
  // Starts as an explicit object, so an event without parameters gets {} and not null. The ordered
  // type keeps the parameters in the order they were added.
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const auto& p : event.parameters)
    std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
  nlohmann::ordered_json j;
  j["id"] = id;
  j["name"] = event.name;
  j["time"] = utcTime;
  j["parameters"] = std::move(params);
  // Replace invalid UTF-8 rather than throw: a player's typed name must never lose an event.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The stored texts are copied as they are, so each must already be valid JSON. An empty batch
// gives {"events":[]}.
std::string BatchJson(const std::vector<QueuedEvent>& batch) {
  std::string body = "{\"events\":[";
  for (size_t i = 0; i < batch.size(); ++i) {
    if (i) body += ',';
    body += batch[i].json;
  }
  body += "]}";
  return body;
}

std::string NewEventId() {
  // Drawn from the operating system for every id. A generator seeded once per process would
  // hand a forked process the same ids as its parent, and the receivers would drop those
  // events as repeats.
  std::random_device entropy;
  const unsigned int words[4] = {entropy(), entropy(), entropy(), entropy()};
  // Four words of 8 digits make 32, plus the terminating zero. The padding in the format keeps the
  // length fixed when a word is small.
  char out[33];
  std::snprintf(out, sizeof out, "%08x%08x%08x%08x", words[0], words[1], words[2], words[3]);
  return out;
}

std::string UtcTimestamp() {
  using namespace std::chrono;
  // Read once, so the seconds and the milliseconds belong to the same instant.
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  // The remainder is the part within the second: 1700000000123 gives 123, and 7 is printed as 007.
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  // Fills the local struct, where plain gmtime would use storage shared between threads.
  gmtime_r(&t, &tm);
  char out[96];
  std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return out;
}

std::unique_ptr<AnalyticsService> MakeDefaultAnalyticsService(Context& context) {
  FileSystem& files = context.Files();
  std::unique_ptr<AnalyticsTransport> transport;
#ifdef __EMSCRIPTEN__
  // A page has no file anyone could read delivered events from: without a collector they wait
  // in the queue (which drops the oldest past its limit).
  const char* instead = "; events wait in the queue";
#else
  const char* instead = "; delivering to the local file";
  transport = std::make_unique<LocalAnalyticsTransport>(
      files, files.DataFolder() + "/" + LocalAnalyticsTransport::kFileName, &context.Logger());
#endif
  if (!context.Settings().analyticsCollector.empty())
    context.Logger().Write("Analytics collector " + context.Settings().analyticsCollector +
                           " has no transport in this build" + instead);
  return MakeDurableAnalyticsQueue(files.DataFolder(), std::move(transport), &context.Logger());
}

}  // namespace quillora
