#include "startup/onboarding_templates.h"

namespace quillora {

OnboardingTemplate ClassicOnboardingTemplate() {
  return {"OnboardingClassic", [](engine::Node& parent) -> engine::Node& {
            return parent.AddUiChild("OnboardingClassic");
          }};
}

OnboardingTemplate SegmentOnboardingTemplate() {
  return {"OnboardingSegment", [](engine::Node& parent) -> engine::Node& {
            return parent.AddUiChild("OnboardingSegment");
          }};
}

}  // namespace quillora
