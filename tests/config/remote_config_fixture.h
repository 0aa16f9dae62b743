#pragma once
// A fresh context per test whose built-in resources come from a folder the test writes (so
// the backup "RemoteConfig" is whatever the test needs), with a scripted remote configuration
// source and the engine's frames at hand.

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "config/later_frame.h"
#include "config/remote_services_manager.h"
#include "engine/engine.h"
#include "platform/file_system.h"
#include "platform/memory_remote_config_source.h"
#include "tests/support/test_context.h"

namespace quillora::testing {

class RemoteConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { Install(std::nullopt); }
  void TearDown() override { Context::Uninstall(); }

  // A new context whose resource "RemoteConfig" holds `backup` (none when nullopt). Other
  // resources (wheel colours, soft-mode list) are copied from the shipped content.
  void Install(const std::optional<std::string>& backup) {
    Context::Uninstall();
    _source = nullptr;
    FileSystem files(_content.Path());
    files.CreateFolder(_content.Path() + "/resources");
    for (const char* name : {"WheelColorData.json", "SoftConfigData.json"}) {
      auto shipped = files.ReadText(std::string(QUILLORA_CONTENT_DIR) + "/resources/" + name);
      if (shipped) files.WriteText(_content.Path() + "/resources/" + name, *shipped);
    }
    const std::string path = _content.Path() + "/resources/RemoteConfig.json";
    if (backup)
      files.WriteText(path, *backup);
    else
      files.Delete(path);
    Context::Parts parts;
    parts.settings.dataDir = _data.Path();
    parts.settings.contentDir = _content.Path();
    parts.settings.seed = 12345;
    parts.prefs = std::make_unique<MemoryPreferenceStore>();
    Context::Install(std::make_unique<Context>(std::move(parts)));
  }
  void InstallBackup(const nlohmann::json& backup) { Install(backup.dump()); }

  // Installs a scripted source and returns it (owned by the remote configuration state).
  MemoryRemoteConfigSource& Source() {
    if (!_source) {
      auto source = std::make_unique<MemoryRemoteConfigSource>(PostToNextFrame());
      _source = source.get();
      RemoteServicesManager::SetSource(std::move(source));
    }
    return *_source;
  }
  void Reply(const nlohmann::json& config) {
    Source().replies.push_back(MemoryRemoteConfigSource::Reply(config));
  }

  // Runs GetRemoteConfig and frames until the configuration is ready (or `maxFrames` ran).
  void Fetch(int maxFrames = 120) {
    RemoteServicesManager::GetRemoteConfig();
    for (int i = 0; i < maxFrames && !RemoteServicesManager::IsRemoteConfigReady(); ++i)
      engine::Current().RunFrames(1);
  }

  Log& log() { return Context::Current().Logger(); }
  long Count(const std::string& line) {
    const auto& lines = log().Lines();
    return std::count(lines.begin(), lines.end(), line);
  }

 private:
  TempFolder _content, _data;
  MemoryRemoteConfigSource* _source = nullptr;
};

}  // namespace quillora::testing
