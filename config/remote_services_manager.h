#pragma once
// RemoteServicesManager: the app's access to the remote configuration. It initialises the
// service, signs in anonymously, fetches the configuration (fetching again after an empty
// reply, at most four times), and answers typed reads by key. Until a fetch has brought a
// usable reply, and whenever it cannot, reads come from the backup copy built into the app
// (the text resource "RemoteConfig"), and a key missing there answers the caller's default.
// Static facade; its state lives in the installed Context.

#include <fmt/format.h>
#include <cstdint>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/tasks/async_operation.h"
#include "models/json_record.h"
#include "platform/context.h"
#include "platform/remote_config_source.h"

namespace quillora {

class RemoteServicesManager {
 public:
  // How many extra fetches an empty reply may cause in one run.
  static constexpr int kMaxRetries = 4;

  // Replaces the service source (the app installs the HTTP-backed one; tests a scripted one).
  // Until one is installed, the source is UnavailableRemoteConfigSource.
  static void SetSource(std::unique_ptr<RemoteConfigSource> source);
  static RemoteConfigSource& Source();

  // Initialises the service for "staging" (isTesting) or "production". Asynchronous: the
  // operation completes on the main thread once the service has answered, with true when it
  // initialised (an error is logged and completes it with false).
  static engine::AsyncOperation<bool> Initialize(bool isTesting);

  // Loads the backup copy, then signs in and fetches in the background; returns at once.
  static void GetRemoteConfig();
  // Asks the service for a fetch with empty user and app attributes.
  static void RefreshRemoteConfig();
  // The fetch-completion handler.
  static void ApplyRemoteSettings(const RemoteConfigResponse& configResponse);
  // The sign-in failure handler.
  static void SignInFail(const RemoteServiceError& error);

  static bool GetRemoteBool(std::string_view key, bool defaultValue);
  static int GetRemoteInt(std::string_view key, int defaultValue);
  static float GetRemoteFloat(std::string_view key, float defaultValue);
  static int64_t GetRemoteLong(std::string_view key, int64_t defaultValue);
  static std::string GetRemoteString(std::string_view key, std::string_view defaultValue);
  // The key's value as JSON text; "{}" when there is none (callers take "{}" as absent).
  static std::string GetRemoteJson(std::string_view key);

  // Reads the text resource "RemoteConfig" into the backup copy. A missing or empty resource
  // leaves no backup copy; false only when the text is not a JSON object, which stops the
  // fetch of GetRemoteConfig.
  static bool LoadRemoteConfigJsonInProject();
  // The backup copy's value for `key` as T, or `defaultValue`.
  template <class T>
  static T GetBackupValue(std::string_view key, T defaultValue);

  static bool IsInitialized();
  static bool IsRemoteConfigReady();
  // True while reads go to the backup copy.
  static bool IsRcLoadFailed();
  static int RetryCount();
  // Fetches asked of the service in this run.
  static int FetchCount();

 private:
  static const Models::Json* BackupValue(std::string_view key);
  static void LogLine(const std::string& line);
};

// --- implementation of the template --------------------------------------------------------

namespace remote_config_detail {
inline std::string Show(bool v) {
  return v ? "True" : "False";
}
inline std::string Show(const std::string& v) {
  return v;
}
template <class T>
std::string Show(const T& v) {
  return fmt::format("{}", v);
}
}  // namespace remote_config_detail

template <class T>
T RemoteServicesManager::GetBackupValue(std::string_view key, T defaultValue) {
  const Models::Json* value = BackupValue(key);
  if (!value) {
    LogLine("Key '" + std::string(key) + "' not found in _jsonData.");
    return defaultValue;
  }
  T converted = defaultValue;
  std::string error;
  if (!Models::ReadJsonValue(*value, converted, Models::ReadMode::Tolerant, &error) ||
      value->is_null()) {
    LogLine("Key '" + std::string(key) +
            "' in _jsonData cannot be read: " + (error.empty() ? std::string("null") : error));
    return defaultValue;
  }
  LogLine(fmt::format("Key '{0}' found in _jsonData with value: {1}", key,
                      remote_config_detail::Show(converted)));
  return converted;
}

}  // namespace quillora
