#pragma once
// The soft-mode configuration from the remote value "SoftModeConfig": the numbers of the packs
// counted as extreme. The list is absent (not empty) when the JSON has no `ExtremePacks`, which
// is how a reader tells an unusable value from an empty one.

#include <optional>
#include <tuple>
#include <vector>

#include "models/json_record.h"

namespace quillora::Models {

struct SoftModeConfig {
  std::optional<std::vector<int>> ExtremePacks;
};

template <>
struct RecordFields<SoftModeConfig> {
  static constexpr auto fields =
      std::tuple{MakeField("ExtremePacks", &SoftModeConfig::ExtremePacks)};
};

}  // namespace quillora::Models
