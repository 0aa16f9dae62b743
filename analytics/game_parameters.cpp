/*
 * Collects roster, pack and challenge data into parameter lists for analytics events. Values are
 * read from GameData at each call, so a list is a snapshot and does not follow later roster
 * changes.
 */
#include "analytics/game_parameters.h"

#include "storage/auto_name_count.h"
#include "storage/game_data.h"

namespace quillora::GameParameters {

std::string PackSelectionTypeName() {
  return Models::ToString(GameData::PackSelectionType());
}

int32_t PlayerCount() {
  return static_cast<int32_t>(GameData::Players().size());
}

// Without a pack, "PackID" is an empty text and not a null value, so it is still sent.
EventParameters CardParameters(const Models::Challenge& challenge, const Models::Category* pack) {
  return {{"PlayerCount", PlayerCount()},
          {"ChallengeIDs", static_cast<int32_t>(challenge.id)},
          {"PackID", pack ? std::to_string(pack->main_category) : std::string()},
          {"TypeID", static_cast<int32_t>(challenge.type_id)},
          {"PackSelectionType", PackSelectionTypeName()}};
}

EventParameters GameParameters() {
  return {{"PackSelectionType", PackSelectionTypeName()},
          {"PlayerCount", PlayerCount()},
          {"CountAutoName", static_cast<int32_t>(Special::CountPlayerAutoName())},
          {"CountManualName", static_cast<int32_t>(Special::CountPlayerManualName())}};
}

// Takes `first` by value, so the caller's list stays unchanged. Duplicate names are both kept
// here.
EventParameters With(EventParameters first, const EventParameters& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

}  // namespace quillora::GameParameters
