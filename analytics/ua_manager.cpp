/*
 * Builds analytics events, records them with the service and schedules their flushes. A named
 * event starts from the default parameters, is merged with the caller's own, recorded, and
 * followed by a flush step that runs later; raw events skip the defaults and the flush. The
 * service, the last flush time and the pending steps share one state object per Context, and the
 * service is created on first use unless one was set before.
 */
#include "analytics/ua_manager.h"

#include <fmt/format.h>

#include <array>

#include "analytics/flush_step.h"
#include "analytics/http_analytics_transport.h"
#include "config/remote_services_manager.h"
#include "platform/context.h"
#include "storage/game_data.h"

namespace quillora {
namespace {

// Events that never carry "PlayerNameType".
constexpr std::array<std::string_view, 4> kWithoutPlayerNameType{"Loading", "MixedGroup",
                                                                 "OnlyCouples", "NoneChosen"};

// Flush steps hold a reference to `lastFlush`, so this object must stay in place while they are
// pending. `flushes` is declared last and is therefore destroyed first, before the members its
// steps use.
struct AnalyticsState {
  explicit AnalyticsState(Context& context) : context(context) {}
  Context& context;
  std::unique_ptr<AnalyticsService> service;
  double lastFlush = 0;
  FlushSteps flushes;
};

AnalyticsState& S() {
  return Context::Current().State<AnalyticsState>();
}

// Adds or replaces a parameter, keeping the position of the first occurrence.
void Put(std::vector<AnalyticsParameter>& merged, const std::string& name,
         const AnalyticsValue& value) {
  for (auto& p : merged)
    if (p.name == name) {
      p.value = value;
      return;
    }
  merged.push_back({name, value});
}

// Defaults go in first, so a caller's value replaces a default of the same name but keeps its
// position. A null value is skipped before Put, so passing a null "SessionCount" leaves the
// default in place and does not remove it.
std::vector<AnalyticsParameter> Merge(const EventParameters& defaults, const EventParameters& own) {
  std::vector<AnalyticsParameter> merged;
  for (const auto* list : {&defaults, &own})
    for (const auto& p : *list)
      if (!p.value.IsNull()) Put(merged, p.name, *p.value.Value());
  return merged;
}

// A refused event is only logged; callers are not told and still start their flush.
void Record(AnalyticsEvent event) {
  if (!UAManager::Service().RecordEvent(event))
    Context::Current().Logger().Write("UA event not recorded : " + event.name);
}

}  // namespace

std::string ToLogText(const AnalyticsValue& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        // Without its own branch a bool would reach std::to_string and print as 1 or 0.
        if constexpr (std::is_same_v<V, bool>)
          return v ? "True" : "False";
        else if constexpr (std::is_same_v<V, std::string>)
          return v;
        else
          return std::to_string(v);
      },
      value);
}

void UAManager::SetService(std::unique_ptr<AnalyticsService> service) {
  S().service = std::move(service);
}

bool UAManager::HasService() {
  return S().service != nullptr;
}

AnalyticsService& UAManager::Service() {
  AnalyticsState& s = S();
  // Posts to the collector when one is set, else hands batches to the local delivered file.
  if (!s.service) s.service = MakeAppAnalyticsService(s.context);
  return *s.service;
}

EventParameters UAManager::GetDefaultParameters() {
  return {{"SessionCount", static_cast<int32_t>(GameData::SessionCount())},
          {"PlayingLanguage", Context::Current().Localization().CurrentLanguage()}};
}

void UAManager::SendCustomEvent(std::string_view eventName, const EventParameters& param) {
  EventParameters defaults = GetDefaultParameters();
  bool withNameType = true;
  for (auto excluded : kWithoutPlayerNameType)
    if (eventName == excluded) withNameType = false;
  if (withNameType) {
    // Any remote text containing "Auto", matched with case, gives "Auto"; everything else gives
    // "Manual". The caller's own parameters are merged afterwards and can still override it.
    const std::string screen = RemoteServicesManager::GetRemoteString("PlayerScreen", "Manual");
    defaults.push_back(
        {"PlayerNameType", screen.find("Auto") != std::string::npos ? "Auto" : "Manual"});
  }
  AnalyticsEvent event{std::string(eventName), Merge(defaults, param)};
  std::string line = "UA event : " + event.name + "\n";
  for (const auto& p : event.parameters)
    line += fmt::format("Parameters: {0} : {1}\n", p.name, ToLogText(p.value));
  Record(event);
  FlushIt();
  Context::Current().Logger().Write(line);
}

// Unlike SendCustomEvent, this adds no "PlayerNameType", whatever the event's name.
void UAManager::SendActionEvent(std::string_view eventName, std::string_view actionName) {
  EventParameters own;
  if (!actionName.empty()) own.push_back({"actionName", actionName});
  AnalyticsEvent event{std::string(eventName), Merge(GetDefaultParameters(), own)};
  Record(std::move(event));
  FlushIt();
  Context::Current().Logger().Write("UA Event : " + std::string(eventName) +
                                    "\nAction Name : " + std::string(actionName));
}

void UAManager::RecordRaw(std::string_view eventName, const EventParameters& param) {
  Record(AnalyticsEvent{std::string(eventName), Merge({}, param)});
}

void UAManager::FlushIt() {
  AnalyticsState& s = S();
  // The service is looked up when the flush happens, so one installed by SetService in the
  // meantime is used. With a last flush at 9.0, three events at 10.0 flush at about 10.0, 10.5 and
  // 11.0, since each flush moves the shared time on.
  s.flushes.Start(s.context, s.lastFlush, [] { return &Service(); });
}

double UAManager::LastFlush() {
  return S().lastFlush;
}

size_t UAManager::PendingFlushes() {
  return S().flushes.Pending();
}

}  // namespace quillora
