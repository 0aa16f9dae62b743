/*
 * Sorts the pack catalogue by remotely configured rules that match the stored survey answer. The
 * remote switch and the stored keys are checked first, then the rules are parsed, and the combo
 * for the answer overwrites the order numbers of the packs it names. Each early exit leaves the
 * catalogue as it was.
 */
#include "packs/personalized_pack_order.h"

#include <fmt/format.h>
#include <algorithm>
#include <exception>

#include "config/remote_config_keys.h"
#include "config/remote_services_manager.h"
#include "models/json_record.h"
#include "platform/context.h"
#include "storage/game_data.h"

namespace quillora::PersonalizedPackOrder {

std::optional<std::vector<Models::PersonalizeCombo>> ParseJsonToPersonalizeComboList(
    std::string_view jsonString) {
  std::string error;
  std::optional<Models::Json> json = Models::ParseJson(jsonString, &error);
  // Valid JSON of another kind, such as an object, gives no parser error, so it needs its own
  // message for the log below.
  if (json && !json->is_array()) error = "the rules are not a JSON array";
  std::vector<Models::PersonalizeCombo> combos;
  if (json && json->is_array() &&
      Models::ReadJsonValue(*json, combos, Models::ReadMode::Tolerant, &error))
    return combos;
  Context::Current().Logger().Write("JSON Deserialization error: " + error);
  return std::nullopt;
}

const Models::PersonalizeCombo* GetPersonalizeCombo(
    const std::vector<Models::PersonalizeCombo>& combos, int surveyChoice) {
  for (const auto& combo : combos)
    if (combo.SurveyChoice == surveyChoice) return &combo;
  return nullptr;
}

void ReArrangedLevelItemOrder() {
  Context& ctx = Context::Current();
  Log& log = ctx.Logger();
  PreferenceStore& prefs = ctx.Prefs();
  if (!RemoteServicesManager::GetRemoteBool(RemoteConfigKeys::EnablePersonalizeOrderPack, false)) {
    log.Write("ReArrangedLevel: Not enable personalize");
    return;
  }
  // Both keys are needed: an answer without a finished onboarding does not reorder anything.
  if (!prefs.HasKey(kSurveyAnswerKey) || !prefs.HasKey(kHadFinishOnboardingKey)) {
    log.Write("no : ONBOARDING_SURVEY_2_ANS, and no : KEY_HadFinishOnBoarding");
    return;
  }
  const bool friends = prefs.GetInt(kFinishAtFriendSegmentKey, 0) != 0;
  const std::string rules = RemoteServicesManager::GetRemoteJson(
      friends ? RemoteConfigKeys::PersonalizePackOrderFriendSegment
              : RemoteConfigKeys::PersonalizePackOrder);
  const int stored = prefs.GetInt(kSurveyAnswerKey, 1);
  log.Write(std::string(friends ? "PersonalizePackOrderFriendSegment, choice : "
                                : "PersonalizePackOrder, choice : ") +
            std::to_string(stored));
  // An empty object counts as no rules and ends here, before the parser would log it as an error.
  if (rules == "{}") return;
  try {
    std::optional<std::vector<Models::PersonalizeCombo>> combos =
        ParseJsonToPersonalizeComboList(rules);
    if (!combos) {
      log.Write("Error parsing -- init the normal list");
      return;
    }
    // Sorting the entries matters when a pack is listed twice: the search below takes the first
    // match, which is then the lowest order number.
    for (auto& combo : *combos) {
      std::stable_sort(combo.PackList.begin(), combo.PackList.end(),
                       [](const auto& a, const auto& b) { return a.Order < b.Order; });
      log.Write(fmt::format("personalize combo id : {0}, count : {1}, choice : {2}", combo.ComboId,
                            combo.PackList.size(), combo.SurveyChoice));
    }
    const int choice = stored;
    // Answer 0 keeps the normal order, even if a combo for 0 exists.
    if (choice == 0) return;
    const Models::PersonalizeCombo* combo = GetPersonalizeCombo(*combos, choice);
    if (!combo) {
      log.Write("Selected combo null -- init the normal list");
      return;
    }
    // Worked on a copy, so a failure leaves the list as it was.
    std::vector<Models::Category> packs = GameData::Levels();
    for (Models::Category& pack : packs) {
      auto entry = std::find_if(combo->PackList.begin(), combo->PackList.end(),
                                [&](const auto& v) { return v.PackMainId == pack.main_category; });
      // Packs the combo does not name keep their own number and compete with it. With A=1, B=2,
      // C=3 and a combo giving C 0 and A 5, the result is C, B, A.
      if (entry != combo->PackList.end()) pack.order = entry->Order;
    }
    // The stable sort keeps packs with equal numbers in their previous order.
    std::stable_sort(packs.begin(), packs.end(),
                     [](const auto& a, const auto& b) { return a.order < b.order; });
    GameData::Levels() = std::move(packs);
  } catch (const std::exception&) {
    log.Write("Error parsing -- init the normal list");
  }
}

}  // namespace quillora::PersonalizedPackOrder
