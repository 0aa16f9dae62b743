#pragma once
// The gameplay tuning from the remote configuration value "GameplayConfig", read tolerantly:
// a `CustomChallengeAt` list in the JSON is added after the default card numbers 9 and 20.

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "models/json_record.h"

namespace quillora::Models {

struct GameSettings {
  int GameDuration = 25;                      // completed cards per game
  int GameDurationCrowded = 35;               // ... when the roster is large
  int BigGroupPlayer = 6;                     // roster size from which the crowded duration applies
  std::vector<int> CustomChallengeAt{9, 20};  // card numbers that try a custom challenge first
  bool FastForwardEnable = false;
  bool SkipWheelEnable = false;

  // The settings a JSON text gives, or nullopt (and the reader's message in `error`) when it
  // does not read. JSON null reads as nullopt with no message.
  static std::optional<GameSettings> FromJson(std::string_view json, std::string* error = nullptr);
  std::string ToJson() const;
};

template <>
struct RecordFields<GameSettings> {
  using G = GameSettings;
  static constexpr auto fields = std::tuple{
      MakeField("GameDuration", &G::GameDuration),
      MakeField("GameDurationCrowded", &G::GameDurationCrowded),
      MakeField("BigGroupPlayer", &G::BigGroupPlayer),
      MakeField("CustomChallengeAt", &G::CustomChallengeAt),
      MakeField("FastForwardEnable", &G::FastForwardEnable),
      MakeField("SkipWheelEnable", &G::SkipWheelEnable),
  };
};

}  // namespace quillora::Models
