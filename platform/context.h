#pragma once
// The one process-wide context. It owns the platform services and every piece of shared state
// that the app's static facades stand on (game state, remote configuration state, analytics
// timing, the engine). The facades reach it through Context::Current(). Tests install a fresh
// context per test, so no state leaks from one test into the next.

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/app_settings.h"
#include "platform/clock.h"
#include "platform/device_services.h"
#include "platform/file_system.h"
#include "platform/localization_table.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/random.h"
#include "platform/resource_store.h"

namespace quillora {

class Context {
 public:
  // What a context is made of; anything left empty gets its standard implementation.
  struct Parts {
    AppSettings settings;
    // default: the SQLite file in the data folder (the page's storage in the web edition)
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<DeviceServices> device;  // default: DesktopDevice
  };

  explicit Context(Parts parts);
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // The installed context. Installing replaces (and destroys) the previous one.
  static Context& Current();
  static bool HasCurrent();
  static void Install(std::unique_ptr<Context> context);
  static void Uninstall();

  const AppSettings& Settings() const { return _settings; }
  GameClock& Clock() { return _clock; }
  Random& Rng() { return _random; }
  PreferenceStore& Prefs() { return *_prefs; }
  FileSystem& Files() { return _files; }
  Log& Logger() { return _log; }
  LocalizationTable& Localization() { return _localization; }
  ResourceStore& Resources() { return _resources; }
  DeviceServices& Device() { return *_device; }

  // Shared state of one kind, made on first use: T(Context&) when T has such a constructor,
  // else T(). States are destroyed in reverse order of creation, before the services.
  template <class T>
  T& State() {
    auto it = _stateIndex.find(std::type_index(typeid(T)));
    if (it != _stateIndex.end()) return *static_cast<T*>(_states[it->second].get());
    std::shared_ptr<void> made;
    if constexpr (std::is_constructible_v<T, Context&>)
      made = std::make_shared<T>(*this);
    else
      made = std::make_shared<T>();
    T* raw = static_cast<T*>(made.get());
    _stateIndex.emplace(std::type_index(typeid(T)), _states.size());
    _states.push_back(std::move(made));
    return *raw;
  }
  template <class T>
  bool HasState() const {
    return _stateIndex.count(std::type_index(typeid(T))) != 0;
  }

 private:
  AppSettings _settings;
  Log _log;
  GameClock _clock;
  Random _random;
  std::unique_ptr<PreferenceStore> _prefs;
  FileSystem _files;
  LocalizationTable _localization;
  ResourceStore _resources;
  std::unique_ptr<DeviceServices> _device;
  // shared_ptr<void> keeps the right deleter for each state's type.
  std::vector<std::shared_ptr<void>> _states;
  std::unordered_map<std::type_index, size_t> _stateIndex;
};

}  // namespace quillora
