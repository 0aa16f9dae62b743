/*
 * Drives one RemoteConfigState, held by the installed Context, from start-up to typed reads.
 * GetRemoteConfig loads the backup, signs in if needed and reaches AfterSignIn, which starts a
 * fetch; the reply goes to ApplyRemoteSettings, which asks again or ends the round and tells
 * RemoteConfigContainer. The flag haveFetchedValues alone decides whether reads use fetched or
 * backup values, so a read is possible before the first reply. Callbacks handed to the source are
 * wrapped by Guarded, because they may arrive after the state is gone.
 */
#include "config/remote_services_manager.h"

#include "config/later_frame.h"
#include "config/remote_config_container.h"
#include "platform/json_depth.h"

namespace quillora {
namespace {

struct RemoteConfigState {
  bool isInitialized = false;
  bool isRemoteConfigReady = false;
  // Reads go to the backup until a fetch has brought a usable reply; after that they stay on
  // the fetched values for the rest of the run.
  bool haveFetchedValues = false;
  // Empty means there is no backup copy; backup reads then answer the caller's default.
  std::optional<Models::Json> jsonData;
  Models::Json fetched = Models::Json::object();
  int retryCount = 0;
  int fetchCount = 0;
  // Lets replies through to ApplyRemoteSettings. GetRemoteConfig sets it, and it stays set while
  // empty replies are retried; once a round has ended, the reply to a separate RefreshRemoteConfig
  // is dropped until GetRemoteConfig runs again.
  bool applyRegistered = false;
  bool signInFailRegistered = false;
  std::unique_ptr<RemoteConfigSource> source;
  // Completions that arrive after this state is gone find the token expired and do nothing.
  std::shared_ptr<int> alive = std::make_shared<int>(0);
};

RemoteConfigState& S() {
  return Context::Current().State<RemoteConfigState>();
}

// Runs `f` only while the state that asked for it still exists.
template <class F>
auto Guarded(F f) {
  // The token is taken from the state that is current when the guard is made, not when it runs. It
  // is held weakly, since a shared_ptr here would keep it alive and the check would not notice
  // that the state was destroyed.
  return [alive = std::weak_ptr<int>(S().alive), f = std::move(f)](auto&&... args) mutable {
    if (alive.expired()) return;
    f(std::forward<decltype(args)>(args)...);
  };
}

// The text a service or backup value gives as JSON: a string is taken as the JSON it holds,
// anything else is written out. Null gives the empty text.
std::string JsonTextOf(const Models::Json& value) {
  if (value.is_null()) return {};
  if (value.is_string()) return value.get<std::string>();
  return Models::DumpCompact(value);
}

template <class T>
T ServiceValue(std::string_view key, T defaultValue) {
  const Models::Json& fetched = S().fetched;
  auto it = fetched.find(std::string(key));
  if (it == fetched.end() || it->is_null()) return defaultValue;
  T value = defaultValue;
  // Returns defaultValue and not value, so that whatever a failed read left in value is not handed
  // out.
  if (!Models::ReadJsonValue(*it, value, Models::ReadMode::Tolerant)) return defaultValue;
  return value;
}

// The choice is made for the whole configuration, not key by key: after a usable fetch, a key
// missing from the fetched values gives the caller's default even when the backup has a value for
// it.
template <class T>
T Read(std::string_view key, T defaultValue) {
  if (RemoteServicesManager::IsRcLoadFailed())
    return RemoteServicesManager::GetBackupValue<T>(key, std::move(defaultValue));
  return ServiceValue<T>(key, std::move(defaultValue));
}

void AfterSignIn() {
  Context::Current().Logger().Write("Player ID : " + RemoteServicesManager::Source().PlayerId());
  RemoteServicesManager::RefreshRemoteConfig();
}

}  // namespace

void RemoteServicesManager::LogLine(const std::string& line) {
  Context::Current().Logger().Write(line);
}

void RemoteServicesManager::SetSource(std::unique_ptr<RemoteConfigSource> source) {
  S().source = std::move(source);
}

RemoteConfigSource& RemoteServicesManager::Source() {
  RemoteConfigState& s = S();
  // Made on demand, so callers need no null check. A reference obtained here must not be kept
  // across SetSource, which destroys the source it replaces.
  if (!s.source) s.source = std::make_unique<UnavailableRemoteConfigSource>(PostToNextFrame());
  return *s.source;
}

engine::AsyncOperation<bool> RemoteServicesManager::Initialize(bool isTesting) {
  LogLine(std::string("Is testing : ") + (isTesting ? "True" : "False"));
  engine::AsyncOperation<bool> done;
  Source().Initialize(isTesting ? "staging" : "production",
                      Guarded([done](std::optional<RemoteServiceError> error) mutable {
                        if (error) {
                          LogLine("Remote services initialisation failed: Error Code : " +
                                  std::to_string(error->code) + ". Message : " + error->message);
                        } else {
                          // Analytics consent granted; the advertising consent is not touched.
                          Source().SetAnalyticsConsent(true);
                          S().isInitialized = true;
                        }
                        // Completes after isInitialized is set, so whoever waits for the operation
                        // already sees the flag. If the state is gone by then, the guard skips
                        // this step as well.
                        done.Complete(!error);
                      }));
  return done;
}

bool RemoteServicesManager::LoadRemoteConfigJsonInProject() {
  RemoteConfigState& s = S();
  std::optional<std::string> text = Context::Current().Resources().Text("RemoteConfig");
  if (!text) {
    LogLine("Remote config file not found in project.");
    // A missing resource continues as empty text, so it returns true and the fetch still goes
    // ahead without a backup.
    text = std::string();
  } else {
    LogLine("Remote config loaded successfully from project.");
  }
  if (text->empty()) {
    LogLine("Backup Remote Config not loaded from project.");
    return true;
  }
  std::string error;
  std::optional<Models::Json> parsed = Models::ParseJson(*text, &error);
  if (!parsed || !parsed->is_object()) {
    // An empty error is taken to mean that the text parsed, but into something other than an
    // object: [1] logs "found array". Only in that case is parsed dereferenced.
    LogLine("Backup Remote Config is not a JSON object: " +
            (error.empty() ? std::string("found ") + parsed->type_name() : error));
    s.jsonData.reset();
    return false;
  }
  s.jsonData = std::move(*parsed);
  LogLine("Backup Remote Config loaded from project.");
  return true;
}

void RemoteServicesManager::GetRemoteConfig() {
  if (!LoadRemoteConfigJsonInProject()) return;
  RemoteConfigState& s = S();
  // Both flags are set before the source is called, so a source that answers at once already finds
  // its handlers active.
  s.applyRegistered = true;
  s.signInFailRegistered = true;
  RemoteConfigSource& source = Source();
  if (source.IsSignedIn()) {
    AfterSignIn();
    return;
  }
  source.SignInAnonymously(Guarded([](std::optional<RemoteServiceError> error) {
    if (error) {
      if (S().signInFailRegistered) SignInFail(*error);
      LogLine(error->message);
    }
    // Runs after a failed sign-in too: the reply to this fetch is what leads to
    // isRemoteConfigReady, which the config loaders wait for.
    AfterSignIn();
  }));
}

void RemoteServicesManager::SignInFail(const RemoteServiceError& error) {
  LogLine(
      fmt::format("Sign In Fail! : Error Code : {0}. Message : {1}", error.code, error.message));
  // Reads stay on the backup (or on values already fetched this run).
  S().signInFailRegistered = false;
}

void RemoteServicesManager::RefreshRemoteConfig() {
  ++S().fetchCount;
  Source().Fetch(Models::Json::object(), Models::Json::object(),
                 Guarded([](RemoteConfigResponse response) {
                   if (S().applyRegistered) ApplyRemoteSettings(response);
                 }));
}

void RemoteServicesManager::ApplyRemoteSettings(const RemoteConfigResponse& configResponse) {
  RemoteConfigState& s = S();
  LogLine(std::string("Config response status : ") +
          ConfigRequestStatusName(configResponse.status));
  const bool failed = configResponse.status == ConfigRequestStatus::Failed;
  if (failed) LogLine("Remote config failed to load. Will fix later.");
  // A config that is not an object counts as empty. A failed reply with an empty config is retried
  // like any other empty one, while a failed reply that carries values is not stored.
  const bool empty = !configResponse.config.is_object() || configResponse.config.empty();
  if (empty) {
    LogLine("Remote Config is Empty");
    // The count is not reset, so the limit covers the whole run. If each reply is empty,
    // retryCount goes 1, 2, 3, 4 while fetchCount reaches 5, and the fifth empty reply falls
    // through to the steps below.
    if (s.retryCount < kMaxRetries) {
      ++s.retryCount;
      RefreshRemoteConfig();
      return;
    }
  } else if (!failed && !JsonValueNestingWithin(configResponse.config)) {
    // Whatever source it came from, a value nested past the bound is never taken (writing it
    // out again would overflow the stack); reads stay on the backup.
    LogLine("Remote config ignored: " + JsonTooDeepMessage());
  } else if (!failed) {
    // Replaces the earlier values as a whole instead of merging, so a key missing from this reply
    // is gone even if a previous fetch had brought it.
    s.fetched = Models::Json::parse(configResponse.config.dump());
    s.haveFetchedValues = true;
  }
  // Means that the round has ended, not that it brought values: a failed reply and used-up retries
  // get here too. It is set before ApplyRemoteConfigs because SoftConfigData and WheelColorData
  // stop at their built-in data while it is false.
  s.isRemoteConfigReady = true;
  RemoteConfigContainer::ApplyRemoteConfigs();
  s.applyRegistered = false;
}

// The pointer leads into jsonData, so it holds only until the backup is loaded again. A key whose
// value is null gives a pointer to that null, not nullptr.
const Models::Json* RemoteServicesManager::BackupValue(std::string_view key) {
  RemoteConfigState& s = S();
  if (!s.jsonData) return nullptr;
  auto it = s.jsonData->find(std::string(key));
  return it == s.jsonData->end() ? nullptr : &*it;
}

bool RemoteServicesManager::GetRemoteBool(std::string_view key, bool defaultValue) {
  return Read<bool>(key, defaultValue);
}
int RemoteServicesManager::GetRemoteInt(std::string_view key, int defaultValue) {
  return Read<int>(key, defaultValue);
}
float RemoteServicesManager::GetRemoteFloat(std::string_view key, float defaultValue) {
  return Read<float>(key, defaultValue);
}
int64_t RemoteServicesManager::GetRemoteLong(std::string_view key, int64_t defaultValue) {
  return Read<int64_t>(key, defaultValue);
}
std::string RemoteServicesManager::GetRemoteString(std::string_view key,
                                                   std::string_view defaultValue) {
  return Read<std::string>(key, std::string(defaultValue));
}

// A value stored as the string "[1]" and one stored as the array [1] both come back as the text
// [1]. A null or an empty string ends as "{}", like a missing key. The text is not checked, so a
// string that is not JSON goes out as it stands.
std::string RemoteServicesManager::GetRemoteJson(std::string_view key) {
  if (IsRcLoadFailed()) {
    const Models::Json* value = BackupValue(key);
    std::string text = value ? JsonTextOf(*value) : std::string();
    return text.empty() ? "{}" : text;
  }
  const Models::Json& fetched = S().fetched;
  auto it = fetched.find(std::string(key));
  std::string text = it == fetched.end() ? std::string() : JsonTextOf(*it);
  if (text.empty()) {
    LogLine("Key '" + std::string(key) + "' not found in Remote Config.");
    return "{}";
  }
  return text;
}

bool RemoteServicesManager::IsInitialized() {
  return S().isInitialized;
}
bool RemoteServicesManager::IsRemoteConfigReady() {
  return S().isRemoteConfigReady;
}
// Also true before the first reply has arrived, so on its own it does not show that a fetch
// failed.
bool RemoteServicesManager::IsRcLoadFailed() {
  return !S().haveFetchedValues;
}
int RemoteServicesManager::RetryCount() {
  return S().retryCount;
}
int RemoteServicesManager::FetchCount() {
  return S().fetchCount;
}

}  // namespace quillora
