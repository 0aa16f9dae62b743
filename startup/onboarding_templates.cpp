/*
 * Pairs each onboarding builder with the name used in the log; nothing is built until the loader
 * calls the stored function with a parent.
 */
#include "startup/onboarding_templates.h"

#include "onboarding/onboarding_layout.h"

namespace quillora {

OnboardingTemplate ClassicOnboardingTemplate() {
  return {"OnboardingClassic",
          [](engine::Node& parent) -> engine::Node& { return BuildClassicOnboarding(parent); }};
}

OnboardingTemplate SegmentOnboardingTemplate() {
  return {"OnboardingSegment",
          [](engine::Node& parent) -> engine::Node& { return BuildSegmentOnboarding(parent); }};
}

}  // namespace quillora
