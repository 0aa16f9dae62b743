#pragma once
// UAManager: builds the app's analytics events and hands them to the analytics service. Every
// named event carries the default parameters ("SessionCount", "PlayingLanguage") before the
// caller's own, and every recorded event is followed by one throttled flush: flushes run as
// timed steps in game time, at least 0.5 s apart. Static facade; its state (the service and
// the time of the last flush) lives in the installed Context.

#include <memory>
#include <string>
#include <string_view>

#include "analytics/event_parameters.h"
#include "platform/analytics_service.h"

namespace quillora {

class UAManager {
 public:
  // Least game time between two flushes, and how often a waiting flush looks again.
  static constexpr double kFlushSpacing = 0.5;
  static constexpr double kFlushPoll = 0.1;

  // Replaces the analytics service (tests install a recording one). Until one is installed,
  // the service is the app's durable queue in the data folder.
  static void SetService(std::unique_ptr<AnalyticsService> service);
  // Whether a service was set (else the first event makes the app's own).
  static bool HasService();
  static AnalyticsService& Service();

  // Records a named event with the default parameters, "PlayerNameType" (except for the
  // events "Loading", "MixedGroup", "OnlyCouples" and "NoneChosen") and the caller's
  // non-null parameters, then starts one flush.
  static void SendCustomEvent(std::string_view eventName, const EventParameters& param);
  // Records a named event with the default parameters and "actionName" (left out when
  // empty), then starts one flush.
  static void SendActionEvent(std::string_view eventName, std::string_view actionName);
  // A new list holding the default parameters.
  static EventParameters GetDefaultParameters();
  // Starts one throttled flush; returns at once.
  static void FlushIt();

  // The service's basic custom-event call: records exactly these parameters, no flush.
  static void RecordRaw(std::string_view eventName, const EventParameters& param);

  // Game time of the last flush (0 at start).
  static double LastFlush();
  // Flushes started and not yet run (a program about to exit lets them finish).
  static size_t PendingFlushes();
};

}  // namespace quillora
