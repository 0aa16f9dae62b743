#pragma once
// The parameter groups the game screen's events share: the card parameters (the roster size,
// the shown challenge's id and type, its pack number and the pack selection type) and the four
// game parameters (pack selection type, roster size, automatic and typed names).

#include "analytics/event_parameters.h"
#include "models/category.h"
#include "models/challenge.h"

namespace quillora::GameParameters {

// The member name of the current pack selection type ("MultiSelection", ...).
std::string PackSelectionTypeName();
int32_t PlayerCount();

// "PlayerCount", "ChallengeIDs", "PackID" (empty without a pack), "TypeID", "PackSelectionType".
EventParameters CardParameters(const Models::Challenge& challenge, const Models::Category* pack);
// "PackSelectionType", "PlayerCount", "CountAutoName", "CountManualName".
EventParameters GameParameters();

// `first` followed by `more`: {{"actionName", "Open"}} + CardParameters(...).
EventParameters With(EventParameters first, const EventParameters& more);

}  // namespace quillora::GameParameters
