/*
 * Keeps the soft-mode config in force and the built-in pack list behind it. The accessors go
 * through Loaded(), which reads the resource once; LoadRemoteConfigs puts the built-in list in
 * place and, when the remote configuration is ready, tries to replace it. A remote config that
 * reads is also handed to GameData.
 */
#include "config/soft_config_data.h"

#include <fmt/format.h>

#include "config/remote_services_manager.h"
#include "platform/context.h"
#include "storage/game_data.h"

namespace quillora {
namespace {

constexpr const char* kPrefix = "SoftConfig";

struct SoftConfigState {
  bool loaded = false;
  std::vector<int> backupExtremePackList;
  Models::SoftModeConfig current;
  bool remoteConfigsLoaded = false;
};

Log& Logger() {
  return Context::Current().Logger();
}

SoftConfigState& Loaded() {
  SoftConfigState& s = Context::Current().State<SoftConfigState>();
  if (s.loaded) return s;
  // Set before the resource is read, so a missing or unreadable one is tried and logged once, not
  // on each access.
  s.loaded = true;
  std::optional<std::string> text = Context::Current().Resources().Text("SoftConfigData");
  std::optional<Models::Json> data = text ? Models::ParseJson(*text) : std::nullopt;
  const Models::Json* list = nullptr;
  if (data && data->is_object()) {
    auto it = data->find("BackupExtremePackList");
    if (it != data->end()) list = &*it;
  }
  if (!list || !Models::ReadJsonValue(*list, s.backupExtremePackList, Models::ReadMode::Exact)) {
    // Drops any numbers taken before the read failed.
    s.backupExtremePackList.clear();
    Logger().Write(kPrefix, "Built-in extreme pack list not found");
  }
  return s;
}

}  // namespace

void SoftConfigData::Init() {
  SoftConfigState& s = Loaded();
  if (!s.remoteConfigsLoaded) LoadRemoteConfigs();
}

void SoftConfigData::LoadRemoteConfigs() {
  SoftConfigState& s = Loaded();
  s.current.ExtremePacks = s.backupExtremePackList;
  // remoteConfigsLoaded stays false here, so a later Init tries again; until then the built-in
  // list is in force.
  if (!RemoteServicesManager::IsRemoteConfigReady()) return;
  s.remoteConfigsLoaded = true;
  Logger().Write(kPrefix, "Remote configs loaded");
  Models::ReadResult<Models::SoftModeConfig> read = Models::ReadJson<Models::SoftModeConfig>(
      RemoteServicesManager::GetRemoteJson("SoftModeConfig"), Models::ReadMode::Tolerant);
  // A missing key arrives as "{}", which has no list and so takes the fallback below. An empty
  // list is still a list: it is accepted and means no extreme packs.
  if (read.value && read.value->ExtremePacks) {
    s.current = std::move(*read.value);
    GameData::SoftModeConfig() = s.current;
    for (int pack : *s.current.ExtremePacks) Logger().Write(fmt::format("Extreme Pack: {0}", pack));
    return;
  }
  Logger().Write(kPrefix, "Error parsing remote config data, load local instead");
  s.current.ExtremePacks = s.backupExtremePackList;
  // A value that read without a list is still the config in force, now with the built-in list.
  if (read.value) GameData::SoftModeConfig() = s.current;
  Logger().Write(kPrefix, fmt::format("Load from local, count extreme packs : {0}",
                                      s.backupExtremePackList.size()));
}

const std::vector<int>& SoftConfigData::BackupExtremePackList() {
  return Loaded().backupExtremePackList;
}
const Models::SoftModeConfig& SoftConfigData::CurrentSoftModeConfig() {
  return Loaded().current;
}
bool SoftConfigData::RemoteConfigsLoaded() {
  return Loaded().remoteConfigsLoaded;
}

}  // namespace quillora
