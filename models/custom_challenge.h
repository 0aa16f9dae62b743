#pragma once
// A challenge the group wrote itself. The list is kept in "CustomChallenges.json" in the data
// folder as a bare JSON array, read exactly through JsonHelper.

#include <string>
#include <tuple>

#include "models/json_record.h"

namespace quillora::Models {

struct CustomChallenge {
  // The file that holds the list, directly in the data folder.
  static constexpr const char* kFileName = "CustomChallenges.json";

  std::string content;
  int id = 0;
  int onn = 0;  // 1: switched on, mixed into games
};

template <>
struct RecordFields<CustomChallenge> {
  using C = CustomChallenge;
  static constexpr auto fields = std::tuple{MakeField("content", &C::content),
                                            MakeField("id", &C::id), MakeField("onn", &C::onn)};
};

}  // namespace quillora::Models
