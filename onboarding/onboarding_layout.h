#pragma once
// The two onboarding views, in one place: the segment variant (friends or partner, then the
// survey, then the players) and the classic variant (survey, players). Each comes with its
// step bar and back control, and starts (its first page slides in) as soon as it is built.

#include "engine/scene/node.h"

namespace quillora {

// Builds and starts the view under `parent`; the returned root carries the OnboardingManager.
engine::Node& BuildSegmentOnboarding(engine::Node& parent);
engine::Node& BuildClassicOnboarding(engine::Node& parent);

// The preference key of each question's answer; the mood question's orders the packs.
inline constexpr const char* kGroupQuestionKey = "ONBOARDING_SURVEY_1_ANS";
inline constexpr const char* kMoodQuestionKey = "ONBOARDING_SURVEY_2_ANS";
inline constexpr const char* kCoupleQuestionKey = "ONBOARDING_SURVEY_3_ANS";

}  // namespace quillora
