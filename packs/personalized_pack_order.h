#pragma once
// The pack order personalised by the onboarding's answers: when the remote configuration
// switches it on, the pack screen puts the packs suited to the group's survey answer first.
// The rules are remote "combos", one per survey answer, each giving an order number to some
// packs; groups that finished the onboarding in the friends segment have their own list.

#include <optional>
#include <string_view>
#include <vector>

#include "models/personalize_combo.h"

namespace quillora::PersonalizedPackOrder {

inline constexpr const char* kSurveyAnswerKey = "ONBOARDING_SURVEY_2_ANS";
inline constexpr const char* kHadFinishOnboardingKey = "KEY_HadFinishOnBoarding";
inline constexpr const char* kFinishAtFriendSegmentKey = "PLAYERPREFS_FINISH_AT_FRIEND_SEGMENT";

// Reorders GameData::Levels() by the combo of the stored answer (rewriting the `order` of the
// packs it lists); changes nothing when any condition for it fails.
void ReArrangedLevelItemOrder();
// The combos of a rule text (a JSON array, keys in any letter case), or none when it is not
// one ("JSON Deserialization error: ..." is logged).
std::optional<std::vector<Models::PersonalizeCombo>> ParseJsonToPersonalizeComboList(
    std::string_view jsonString);
// The first combo for the answer, or none.
const Models::PersonalizeCombo* GetPersonalizeCombo(
    const std::vector<Models::PersonalizeCombo>& combos, int surveyChoice);

}  // namespace quillora::PersonalizedPackOrder
