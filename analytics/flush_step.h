#pragma once
// The throttled flush: one timed step per recorded event. It waits (looking again every
// 100 ms of game time) until 0.5 s of game time have passed since the last flush, flushes the
// analytics service and notes the time. Steps started together therefore flush one after
// another, at least 0.5 s apart.

#include <functional>

#include "engine/tasks/step_owner.h"

namespace quillora {

class AnalyticsService;
class Context;

class FlushSteps {
 public:
  // Starts one flush step. `lastFlush` is the shared time of the last flush, which the step
  // reads and updates; `service` gives the service at the moment of the flush.
  void Start(Context& context, double& lastFlush, std::function<AnalyticsService*()> service);
  size_t Pending() const { return _owner.PendingSteps(); }

 private:
  engine::StepOwner _owner;
};

}  // namespace quillora
