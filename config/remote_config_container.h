#pragma once
// RemoteConfigContainer: turns a few remote configuration keys into game-wide settings once a
// fetch has been applied (soft mode, the pack selection type, the onboarding switches, the
// wheel colours and the soft-mode config), and reads JSON-valued keys into records.
// Static facade; its state lives in the installed Context.

#include <optional>
#include <string>
#include <string_view>

#include "config/remote_services_manager.h"
#include "models/enums.h"
#include "models/json_record.h"
#include "models/onboarding_config.h"

namespace quillora {

class RemoteConfigContainer {
 public:
  // Runs after every applied fetch: soft-mode and wheel colour configs, the onboarding config,
  // the soft-mode flag and the pack selection type.
  static void ApplyRemoteConfigs();

  // Sets GameData's pack selection type and multiple-pack flag from "PackSelectionType"
  // (exact, case-sensitive member names; anything else is multi-selection) and returns it.
  static Models::PackSelectionType GetLevelSelectionType();

  // The value of a JSON-valued key read tolerantly as T (null members skipped), or
  // `defaultValue` with a logged reason when the key has no value or does not read.
  template <class T>
  static T GetConfig(std::string_view configKey, T defaultValue);

  // The onboarding config of the last applied fetch; none before the first.
  static std::optional<Models::OnboardingConfig>& OnboardingConfig();

 private:
  static void LogLine(const std::string& line);
};

template <class T>
T RemoteConfigContainer::GetConfig(std::string_view configKey, T defaultValue) {
  const std::string key(configKey);
  const std::string json = RemoteServicesManager::GetRemoteJson(configKey);
  if (json.empty() || json == "{}") {
    LogLine("Config key '" + key + "' not found in Remote Config. Using default value.");
    return defaultValue;
  }
  Models::ReadResult<T> read = Models::ReadJson<T>(json, Models::ReadMode::Tolerant);
  if (read.value) return std::move(*read.value);
  if (read.error.empty()) {
    LogLine("Config key '" + key + "' parsed to null. Using default value.");
  } else {
    LogLine("Cannot parse config key '" + key + "' : " + read.error + ". Using default value.");
  }
  return defaultValue;
}

}  // namespace quillora
