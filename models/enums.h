#pragma once
// The enumerations shared by the screens, with their member names as text (the pack selection
// type's name is what analytics receives; the segment's name is what the onboarding stores).

#include <optional>
#include <string>
#include <string_view>

namespace quillora::Models {

// How packs are chosen on the pack screen.
enum class PackSelectionType { MultiSelection = 0, UniqueSelection = 1, UniqueSelection_v2 = 2 };

// The group kind chosen in the onboarding.
enum class SegmentType { Friend = 0, Couple = 1, None = 2 };

// The member name ("UniqueSelection_v2"); a value outside the members gives its number.
std::string ToString(PackSelectionType value);
std::string ToString(SegmentType value);

// The member with exactly that name (letter case included), or nullopt.
std::optional<PackSelectionType> ParsePackSelectionType(std::string_view name);
std::optional<SegmentType> ParseSegmentType(std::string_view name);

}  // namespace quillora::Models
