/*
 * Turns onboarding actions into custom events and passes them to UAManager::SendCustomEvent, which
 * adds the default parameters and starts a flush. It keeps no state of its own; the player count
 * is read from GameData when the event is sent.
 */
#include "analytics/onboarding_analytics.h"

#include "analytics/ua_manager.h"
#include "storage/game_data.h"

namespace quillora {
namespace {
int32_t PlayerCount() {
  return static_cast<int32_t>(GameData::Players().size());
}
}  // namespace

void OnboardingAnalytics::SendStep(std::string_view actionName, std::string_view step) {
  if (step.empty()) return;
  UAManager::SendCustomEvent(
      "Onboarding", {{"actionName", actionName}, {"Steps", step}, {"PlayerCount", PlayerCount()}});
}

// Survey 2 with choice 3 gives "Question" = "Survey2" and "actionName" = "3", a text and not an
// integer.
void OnboardingAnalytics::SendSurveyAnswer(int surveyId, int choiceId) {
  UAManager::SendCustomEvent("OnboardingSurvey", {{"actionName", std::to_string(choiceId)},
                                                  {"Question", "Survey" + std::to_string(surveyId)},
                                                  {"PlayerCount", PlayerCount()}});
}

std::string_view OnboardingAnalytics::AudienceEventName(Models::SegmentType segment,
                                                        int groupChoiceId) {
  // The couple segment is tested first, so its group choice is ignored.
  if (segment == Models::SegmentType::Couple) return "OnlyCouples";
  switch (groupChoiceId) {
    case 1:
      return "OnlyGirls";
    case 2:
      return "OnlyBoys";
    case 3:
      return "MixedGroup";
    default:
      return "NoneChosen";
  }
}

// These names matter to SendCustomEvent: it leaves "PlayerNameType" out for "OnlyCouples",
// "MixedGroup" and "NoneChosen", but adds it for "OnlyGirls" and "OnlyBoys".
void OnboardingAnalytics::SendAudience(Models::SegmentType segment, int groupChoiceId) {
  UAManager::SendCustomEvent(AudienceEventName(segment, groupChoiceId), {{"actionName", "Tap"}});
}

}  // namespace quillora
