#pragma once
// The parameters a caller gives with an analytics event: names with values that are a 32-bit
// integer, a boolean, a text or null (a null value is left out of the event), in the caller's
// order. Written as a braced list: {{"actionName", "Spin"}, {"PlayerCount", 4}}.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics_service.h"

namespace quillora {

class EventValue {
 public:
  EventValue(int32_t v) : _value(v) {}
  EventValue(bool v) : _value(v) {}
  EventValue(std::string v) : _value(std::move(v)) {}
  EventValue(std::string_view v) : _value(std::string(v)) {}
  // A null pointer is a null value.
  EventValue(const char* v)
      : _value(v ? std::optional<AnalyticsValue>(std::string(v)) : std::nullopt) {}
  EventValue(std::nullopt_t) {}
  EventValue(const AnalyticsValue& v) : _value(v) {}

  bool IsNull() const { return !_value.has_value(); }
  const std::optional<AnalyticsValue>& Value() const { return _value; }

 private:
  std::optional<AnalyticsValue> _value;
};

struct EventParameter {
  std::string name;
  EventValue value;
};

using EventParameters = std::vector<EventParameter>;

// A value as the log shows it: integers in decimal, "True"/"False", texts as they are.
std::string ToLogText(const AnalyticsValue& value);

}  // namespace quillora
