/*
 * Converts enum members to text and back through one table per enum, which both directions search
 * from the top. The public functions only pick the table.
 */
#include "models/enums.h"

#include <array>
#include <utility>

namespace quillora::Models {
namespace {

// A new member needs a row here and a larger count; without a row, ToString gives its number and
// parsing never finds it.
constexpr std::array<std::pair<PackSelectionType, std::string_view>, 3> kPackSelectionNames{{
    {PackSelectionType::MultiSelection, "MultiSelection"},
    {PackSelectionType::UniqueSelection, "UniqueSelection"},
    {PackSelectionType::UniqueSelection_v2, "UniqueSelection_v2"},
}};

constexpr std::array<std::pair<SegmentType, std::string_view>, 3> kSegmentNames{{
    {SegmentType::Friend, "Friend"},
    {SegmentType::Couple, "Couple"},
    {SegmentType::None, "None"},
}};

template <class E, size_t N>
std::string NameOf(const std::array<std::pair<E, std::string_view>, N>& names, E value) {
  for (const auto& [member, name] : names)
    if (member == value) return std::string(name);
  // A value of 7 gives "7". MemberNamed does not accept such numbers, so this text cannot be
  // parsed back.
  return std::to_string(static_cast<int>(value));
}

template <class E, size_t N>
std::optional<E> MemberNamed(const std::array<std::pair<E, std::string_view>, N>& names,
                             std::string_view text) {
  for (const auto& [member, name] : names)
    if (name == text) return member;
  return std::nullopt;
}

}  // namespace

std::string ToString(PackSelectionType value) {
  return NameOf(kPackSelectionNames, value);
}
std::string ToString(SegmentType value) {
  return NameOf(kSegmentNames, value);
}

std::optional<PackSelectionType> ParsePackSelectionType(std::string_view name) {
  return MemberNamed(kPackSelectionNames, name);
}
std::optional<SegmentType> ParseSegmentType(std::string_view name) {
  return MemberNamed(kSegmentNames, name);
}

}  // namespace quillora::Models
