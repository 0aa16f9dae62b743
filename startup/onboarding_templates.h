#pragma once
// The two onboarding views the loading screen can show: the classic one (survey, players) and
// the one that starts with the friends-or-couple question.

#include "startup/loading_manager.h"

namespace quillora {

OnboardingTemplate ClassicOnboardingTemplate();
OnboardingTemplate SegmentOnboardingTemplate();

}  // namespace quillora
