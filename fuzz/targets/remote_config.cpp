// A fetched remote configuration with any content, applied as the app applies it: every key
// read with every type, the soft-mode, wheel-colour, onboarding and gameplay values taken up.
// Whatever the values, nothing throws, the wheel's colours stay colours and the gameplay
// settings keep their built-in card numbers.

#include <string>

#include <nlohmann/json.hpp>

#include "config/remote_config_container.h"
#include "config/remote_config_keys.h"
#include "config/remote_services_manager.h"
#include "config/soft_config_data.h"
#include "config/wheel_color_data.h"
#include "fuzz/support/fuzz_support.h"
#include "models/game_settings.h"

namespace {
using namespace quillora;

bool IsColor(const Color& c) {
  for (float channel : {c.r, c.g, c.b, c.a})
    if (!(channel >= 0 && channel <= 1)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nlohmann::json config =
      nlohmann::json::parse(fuzz::AsText(data, size), nullptr, /*allow_exceptions=*/false);
  // The source reports anything else as a failed or empty fetch.
  if (!config.is_object() || config.empty()) return 0;
  fuzz::FreshContext();
  RemoteServicesManager::ApplyRemoteSettings({ConfigRequestStatus::Success, std::move(config)});
  FUZZ_CHECK(RemoteServicesManager::IsRemoteConfigReady(), "not ready after a fetch");

  for (std::string_view key : RemoteConfigKeys::All) {
    RemoteServicesManager::GetRemoteBool(key, false);
    RemoteServicesManager::GetRemoteInt(key, 0);
    RemoteServicesManager::GetRemoteFloat(key, 0);
    RemoteServicesManager::GetRemoteLong(key, 0);
    RemoteServicesManager::GetRemoteString(key, "");
    FUZZ_CHECK(!RemoteServicesManager::GetRemoteJson(key).empty(), std::string(key));
  }

  const std::string gameplay =
      RemoteServicesManager::GetRemoteJson(RemoteConfigKeys::GameplayConfig);
  if (auto settings = Models::GameSettings::FromJson(gameplay)) {
    const auto& at = settings->CustomChallengeAt;
    FUZZ_CHECK(at.size() >= 2 && at[0] == 9 && at[1] == 20, settings->ToJson());
  }
  FUZZ_CHECK(SoftConfigData::CurrentSoftModeConfig().ExtremePacks.has_value(), "no extreme packs");
  for (const WheelColorLocal& set : WheelColorData::CurrentWheelColorData()) {
    for (const auto* color :
         {&set.color1, &set.color2, &set.color3, &set.colorDark, &set.colorRing})
      FUZZ_CHECK(IsColor(*color), set.category_name);
  }
  FUZZ_CHECK(IsColor(WheelColorData::ColorSetFor(50).color1), "default set");
  return 0;
}
