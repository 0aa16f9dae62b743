/*
 * Holds the local and the remote colour sets with a marker for the list in force, and finds a set
 * by pack number. The accessors go through Loaded(), which reads the built-in data on first use.
 * LoadRemoteConfigs selects the local list, then passes the remote value or the backup text to
 * UseSetsFrom, which switches to the remote list only if each element converts. The accessors
 * return references into the state, so they should not be kept across a reload.
 */
#include "config/wheel_color_data.h"

#include "config/remote_services_manager.h"
#include "platform/context.h"
#include "storage/special.h"

namespace quillora {
namespace {

constexpr const char* kPrefix = "WheelColors";

struct WheelColorState {
  bool loaded = false;
  std::vector<WheelColorLocal> localWheelColors;
  WheelColorLocal defaultWheelColor;
  // The initial text reads as an empty list, so without a built-in backup UseSetsFrom ends at the
  // local sets.
  std::string backupJsonFile = "[]";
  // Sets read from the backup text land here as well, and current is then Remote.
  std::vector<WheelColorLocal> remoteWheelColors;
  enum class Current { None, Local, Remote } current = Current::None;
  bool remoteConfigsLoaded = false;
};

WheelColorState& S() {
  return Context::Current().State<WheelColorState>();
}
Log& Logger() {
  return Context::Current().Logger();
}

// CurrentWheelColorData returns a reference, so its empty answer needs an object that outlives the
// call.
const std::vector<WheelColorLocal> kNoSets;

// The built-in data: {"DefaultWheelColor": {...}, "LocalWheelColors": [...],
// "BackupJSONFile": [...] or its text}, colours written as in the remote format.
void LoadBuiltIn(WheelColorState& s) {
  // Set first, so the early return below also counts as loaded and the initial values of the state
  // stay in use.
  s.loaded = true;
  std::optional<std::string> text = Context::Current().Resources().Text("WheelColorData");
  std::optional<Models::Json> data = text ? Models::ParseJson(*text) : std::nullopt;
  if (!data || !data->is_object()) {
    Logger().Write(kPrefix, "Built-in colour data not found, using the classic set");
    return;
  }
  // Reads an element in the remote form and converts it. Absent members take the classic defaults,
  // so {"main_category": 3} becomes the classic colours for pack 3.
  auto set = [&](const Models::Json& json) -> std::optional<WheelColorLocal> {
    WheelColorFromRemoteConfig remote;
    if (!Models::ReadJsonValue(json, remote, Models::ReadMode::Tolerant)) return std::nullopt;
    return WheelColorData::Convert(remote);
  };
  if (auto it = data->find("DefaultWheelColor"); it != data->end()) {
    if (auto converted = set(*it))
      s.defaultWheelColor = *converted;
    else
      Logger().Write(kPrefix, "Built-in default colour set is unreadable, using the classic set");
  }
  if (auto it = data->find("LocalWheelColors"); it != data->end() && it->is_array()) {
    for (size_t i = 0; i < it->size(); ++i) {
      // An unreadable local set is logged and skipped while the others are kept; UseSetsFrom, in
      // contrast, gives up the whole list at the first bad set.
      if (auto converted = set((*it)[i]))
        s.localWheelColors.push_back(*converted);
      else
        Logger().Write(kPrefix, "Built-in colour set " + std::to_string(i) + " is unreadable");
    }
  }
  if (auto it = data->find("BackupJSONFile"); it != data->end())
    s.backupJsonFile = it->is_string() ? it->get<std::string>() : Models::DumpCompact(*it);
}

WheelColorState& Loaded() {
  WheelColorState& s = S();
  if (!s.loaded) LoadBuiltIn(s);
  return s;
}

void UseLocal(WheelColorState& s) {
  s.current = WheelColorState::Current::Local;
}

// Steps shared by the remote value and the backup text: parse, check, convert.
void UseSetsFrom(std::string_view json) {
  WheelColorState& s = Loaded();
  std::optional<std::vector<WheelColorFromRemoteConfig>> list =
      WheelColorData::ParseJsonToPersonalizeComboList(json);
  if (!list) {
    Logger().Write(kPrefix, "Error parsing remote config data, load local instead");
    UseLocal(s);
    return;
  }
  if (list->empty()) {
    Logger().Write(kPrefix, "list count < 1, load local instead");
    UseLocal(s);
    return;
  }
  Logger().Write(kPrefix, "Good parsing from RC");
  // Collected aside and moved into the state only when complete, so a bad colour in a later
  // element leaves remoteWheelColors as it was.
  std::vector<WheelColorLocal> converted;
  converted.reserve(list->size());
  for (const auto& remote : *list) {
    std::optional<WheelColorLocal> set = WheelColorData::Convert(remote);
    if (!set) {
      Logger().Write(kPrefix, "Error parsing remote config data, load local instead");
      UseLocal(s);
      return;
    }
    converted.push_back(std::move(*set));
  }
  s.remoteWheelColors = std::move(converted);
  s.current = WheelColorState::Current::Remote;
}

}  // namespace

void WheelColorData::Init() {
  WheelColorState& s = Loaded();
  if (!s.remoteConfigsLoaded) LoadRemoteConfigs();
}

void WheelColorData::LoadRemoteConfigs() {
  WheelColorState& s = Loaded();
  // Comes before the ready check, so there is a list in force even when the remote configuration
  // has not arrived. In that case remoteConfigsLoaded stays false and the next Init tries again.
  UseLocal(s);
  if (!RemoteServicesManager::IsRemoteConfigReady()) return;
  s.remoteConfigsLoaded = true;
  Logger().Write(kPrefix, "Remote configs loaded");
  const std::string json = RemoteServicesManager::GetRemoteJson("WheelColorSetting");
  // GetRemoteJson answers "{}" for a key without a value. It has to be caught here: it is not an
  // array, so UseSetsFrom would go to the local sets and pass over the backup text. A remote value
  // that is present but unreadable does go straight to the local sets.
  if (json == "{}") {
    LoadFromBackupFile();
    return;
  }
  UseSetsFrom(json);
}

void WheelColorData::LoadFromBackupFile() {
  UseSetsFrom(Loaded().backupJsonFile);
}

std::optional<std::vector<WheelColorFromRemoteConfig>>
WheelColorData::ParseJsonToPersonalizeComboList(std::string_view jsonString) {
  Models::ReadResult<std::vector<WheelColorFromRemoteConfig>> read =
      Models::ReadJson<std::vector<WheelColorFromRemoteConfig>>(jsonString,
                                                                Models::ReadMode::Tolerant);
  if (!read.value && !read.error.empty())
    Logger().Write("JSON Deserialization error: " + read.error);
  return std::move(read.value);
}

std::optional<WheelColorLocal> WheelColorData::Convert(const WheelColorFromRemoteConfig& remote) {
  WheelColorLocal set;
  set.main_category = remote.main_category;
  set.category_name = remote.category_name;
  // Pairs each text with the field it fills, so one loop serves all five colours. The first text
  // that is not a colour discards the whole set, and no half-converted set gets out.
  const std::pair<const std::string*, Color*> colors[] = {{&remote.color1, &set.color1},
                                                          {&remote.color2, &set.color2},
                                                          {&remote.color3, &set.color3},
                                                          {&remote.colorDark, &set.colorDark},
                                                          {&remote.colorRing, &set.colorRing}};
  for (const auto& [text, color] : colors) {
    std::optional<Color> parsed = Special::GetColorFromString(*text);
    if (!parsed) return std::nullopt;
    *color = *parsed;
  }
  return set;
}

const WheelColorLocal& WheelColorData::ColorSetFor(int mainCategory) {
  for (const auto& set : CurrentWheelColorData())
    if (set.main_category == mainCategory) return set;
  // Also the answer while the current list is empty, so callers get a set for any pack number,
  // even before Init.
  return DefaultWheelColor();
}

const WheelColorLocal& WheelColorData::ColorSetFor(const Models::Category& pack) {
  return ColorSetFor(pack.main_category);
}

const std::vector<WheelColorLocal>& WheelColorData::LocalWheelColors() {
  return Loaded().localWheelColors;
}
const WheelColorLocal& WheelColorData::DefaultWheelColor() {
  return Loaded().defaultWheelColor;
}
const std::string& WheelColorData::BackupJSONFile() {
  return Loaded().backupJsonFile;
}
const std::vector<WheelColorLocal>& WheelColorData::RemoteWheelColors() {
  return Loaded().remoteWheelColors;
}
const std::vector<WheelColorLocal>& WheelColorData::CurrentWheelColorData() {
  WheelColorState& s = Loaded();
  switch (s.current) {
    case WheelColorState::Current::Local:
      return s.localWheelColors;
    case WheelColorState::Current::Remote:
      return s.remoteWheelColors;
    case WheelColorState::Current::None:
      break;
  }
  return kNoSets;
}
bool WheelColorData::RemoteConfigsLoaded() {
  return Loaded().remoteConfigsLoaded;
}

}  // namespace quillora
