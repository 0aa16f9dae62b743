#include "analytics/flush_step.h"

#include "analytics/ua_manager.h"
#include "engine/tasks/awaiters.h"
#include "platform/analytics_service.h"
#include "platform/context.h"

namespace quillora {
namespace {

engine::Task FlushOnce(Context& context, double& lastFlush,
                       std::function<AnalyticsService*()> service) {
  GameClock& clock = context.Clock();
  while (clock.Time() < lastFlush + UAManager::kFlushSpacing)
    co_await engine::Wait(UAManager::kFlushPoll);
  // The outcome is not checked: undelivered events stay queued for the next flush.
  if (AnalyticsService* s = service()) s->Flush();
  lastFlush = clock.Time();
}

}  // namespace

void FlushSteps::Start(Context& context, double& lastFlush,
                       std::function<AnalyticsService*()> service) {
  _owner.Start(FlushOnce(context, lastFlush, std::move(service)));
}

}  // namespace quillora
