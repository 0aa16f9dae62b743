#pragma once
// OnboardingAnalytics: the events of the first-run onboarding pages: a page step, a survey
// answer and the audience the group chose.

#include <string_view>

#include "models/enums.h"

namespace quillora {

class OnboardingAnalytics {
 public:
  static constexpr std::string_view ActionOpen = "Open";
  static constexpr std::string_view ActionBack = "Back";
  static constexpr std::string_view ActionEnd = "End";

  // "Onboarding" with "actionName", "Steps" and "PlayerCount"; nothing when `step` is empty.
  static void SendStep(std::string_view actionName, std::string_view step);
  // "OnboardingSurvey" with "actionName" = the answer, "Question" = "Survey<id>", "PlayerCount".
  static void SendSurveyAnswer(int surveyId, int choiceId);
  // One audience event with "actionName" = "Tap": "OnlyCouples" for the couple segment, else
  // by the group choice 1 "OnlyGirls", 2 "OnlyBoys", 3 "MixedGroup", any other "NoneChosen".
  static void SendAudience(Models::SegmentType segment, int groupChoiceId);
  // The audience event's name for these answers.
  static std::string_view AudienceEventName(Models::SegmentType segment, int groupChoiceId);
};

}  // namespace quillora
