#pragma once
// The web edition's analytics queue: each recorded event is one entry of the page origin's
// storage (platform/web/browser_storage.h), written before RecordEvent returns, so an event
// that was recorded survives the tab being closed, reloaded or killed, until a delivery has
// handed it to the collector. The round logic is the desktop's (platform/analytics_queue.h).
//
// Another tab of the game on the same origin keeps its own rows beside these (never over them);
// each tab sees the other's rows from its next start on.

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/analytics_queue.h"

namespace quillora {

class BrowserAnalyticsQueue final : public AnalyticsQueue {
 public:
  // Entries are "<prefix><sequence, 16 digits>" holding "<id>\n<event JSON>".
  static constexpr std::string_view kKeyPrefix = "quillora/analytics/";
  // The page's storage holds a few megabytes for everything the game keeps; a few hundred bytes
  // an event, this many stay well inside it.
  static constexpr int64_t kMaxEvents = 4000;

  // A page without storage keeps its events in memory for this run (logged).
  explicit BrowserAnalyticsQueue(std::unique_ptr<AnalyticsTransport> transport, Log* log = nullptr,
                                 int64_t maxEvents = kMaxEvents);
};

}  // namespace quillora
