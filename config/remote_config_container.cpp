/*
 * Copies fetched configuration values into the state the game reads. ApplyRemoteConfigs drives the
 * whole pass, and a key without a usable value falls back to a default instead of stopping it.
 */
#include "config/remote_config_container.h"

#include "config/soft_config_data.h"
#include "config/wheel_color_data.h"
#include "platform/context.h"
#include "storage/game_data.h"

namespace quillora {
namespace {
struct ContainerState {
  std::optional<Models::OnboardingConfig> onboardingConfig;
};
}  // namespace

void RemoteConfigContainer::LogLine(const std::string& line) {
  Context::Current().Logger().Write(line);
}

std::optional<Models::OnboardingConfig>& RemoteConfigContainer::OnboardingConfig() {
  return Context::Current().State<ContainerState>().onboardingConfig;
}

void RemoteConfigContainer::ApplyRemoteConfigs() {
  SoftConfigData::Init();
  WheelColorData::Init();
  // The empty config is the fallback, so a failed read replaces earlier values and the optional is
  // set from here on.
  OnboardingConfig() = GetConfig("OnboardingConfig", Models::OnboardingConfig{});
  GameData::Soft() = RemoteServicesManager::GetRemoteBool("Soft", false);
  LogLine(std::string("Soft : ") + (GameData::Soft() ? "True" : "False"));
  // Called for the GameData fields it writes; the result is not needed.
  GetLevelSelectionType();
}

Models::PackSelectionType RemoteConfigContainer::GetLevelSelectionType() {
  const std::string text =
      RemoteServicesManager::GetRemoteString("PackSelectionType", "MultiSelection");
  // An unknown name such as "multi" becomes MultiSelection, which also sets the multiple-pack flag
  // to true.
  const Models::PackSelectionType type =
      Models::ParsePackSelectionType(text).value_or(Models::PackSelectionType::MultiSelection);
  GameData::PackSelectionType() = type;
  GameData::CanSelectMultiplePack() = type == Models::PackSelectionType::MultiSelection;
  return type;
}

}  // namespace quillora
