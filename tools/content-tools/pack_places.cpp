/*
 * Cross-checks the packs against the lists that must mention them and returns the disagreements as
 * text lines. PackPlaceFaults reads each configuration in turn, sends its wheel colours to
 * CheckWheelList and its combos to CheckCombos, and compares the combos with those of the first
 * configuration it could read; the built-in wheel data follows. All checks append to one Faults
 * object, so the lines come out in the order of the checks. Nothing is written to disk.
 */
#include "tools/content-tools/pack_places.h"

#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace quillora::contenttools {
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// The configuration files that carry the remote keys: both environments and the copy built
// into the app. The first is the one the others must agree with.
const char* const kConfigurations[] = {"config/production.json", "config/staging.json",
                                       "resources/RemoteConfig.json"};
const char* const kWheelData = "resources/WheelColorData.json";
const char* const kComboKeys[] = {"PersonalizePackOrder", "PersonalizePackOrderFriendSegment"};

// Gives nullopt alike for a file that cannot be opened, does not parse or holds something other
// than an object. Parsing without exceptions yields a discarded value, which is_object rejects.
std::optional<Json> ReadObject(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  Json json = Json::parse(text.str(), nullptr, false);
  if (!json.is_object()) return std::nullopt;
  return json;
}

// A list value as the app reads it: the array itself, or a text holding one.
std::optional<Json> ListValue(const Json& value) {
  if (value.is_array()) return value;
  if (value.is_string()) {
    Json parsed = Json::parse(value.get<std::string>(), nullptr, false);
    if (parsed.is_array()) return parsed;
  }
  return std::nullopt;
}

std::string Named(const PackPlace& pack) {
  return "pack " + std::to_string(pack.mainCategory) +
         (pack.name.empty() ? "" : " \"" + pack.name + "\"");
}

// Joins as in a sentence: three parts give "1, 2 and 3", two give "1 and 2". The first part is
// tested before the last, so a single part gets no " and ".
std::string Joined(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i)
    out += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return out;
}

class Faults {
 public:
  // `where` names the file and the list ("config/staging.json: \"WheelColorSetting\"").
  void Add(const std::string& where, const std::string& message) {
    _lines.push_back(where + " " + message);
  }
  // Moves the lines out, so it belongs after the last Add.
  std::vector<std::string> Take() { return std::move(_lines); }

 private:
  std::vector<std::string> _lines;
};

// One wheel colour list: an entry per pack of the tree, each pack once, no other pack.
void CheckWheelList(const std::string& where, const Json& value,
                    const std::vector<PackPlace>& packs, Faults& faults) {
  const std::optional<Json> list = ListValue(value);
  if (!list) {
    faults.Add(where, "is not a list of wheel colour entries");
    return;
  }
  // Counting rather than collecting lets one pass find both strangers and duplicates. With packs
  // 50 and 61 and entries 50, 50 and 99, the faults are: no entry for 61, two entries for 50, and
  // 99 belonging to no pack.
  std::map<int, int> entries;  // main_category -> count
  for (const Json& entry : *list) {
    // is_object comes first because value() throws on anything else; a missing key falls back to
    // null, which fails the integer test and is reported.
    if (!entry.is_object() || !entry.value("main_category", Json()).is_number_integer()) {
      faults.Add(where, "holds an entry without a whole-number \"main_category\"");
      continue;
    }
    ++entries[entry["main_category"].get<int>()];
  }
  std::set<int> numbers;
  // `listed` is not consulted here: a pack outside the catalogue needs its wheel entry too.
  for (const PackPlace& pack : packs) {
    numbers.insert(pack.mainCategory);
    if (!entries.count(pack.mainCategory))
      faults.Add(where, "has no entry for " + Named(pack) +
                            "; every pack has one wheel colour entry in each colour list");
  }
  for (const auto& [number, count] : entries) {
    // An unknown number gets one line however often it occurs, since its count is looked at only
    // for known packs.
    if (!numbers.count(number))
      faults.Add(where,
                 "has an entry for pack " + std::to_string(number) + ", which no pack file has");
    else if (count > 1)
      faults.Add(where, "has " + std::to_string(count) + " entries for pack " +
                            std::to_string(number) + "; one each");
  }
}

// One list of personalised-order combos: each lists every catalogue pack and no other.
void CheckCombos(const std::string& where, const Json& value, const std::vector<PackPlace>& packs,
                 Faults& faults) {
  const std::optional<Json> combos = ListValue(value);
  if (!combos) {
    faults.Add(where, "is not a list of combos");
    return;
  }
  // Gathered by pack, so a pack missing from several combos gives one line naming them all instead
  // of one line per combo.
  std::map<int, std::vector<std::string>> missing;  // pack -> combos without it
  std::set<int> listed;
  for (const PackPlace& pack : packs)
    if (pack.listed) listed.insert(pack.mainCategory);
  for (const Json& combo : *combos) {
    // dump() keeps the JSON form, so a text id shows its quotes in the message and a number does
    // not.
    const std::string id = combo.is_object() && combo.contains("ComboId")
                               ? combo["ComboId"].dump()
                               : std::string("without a ComboId");
    // Entries without a whole-number "PackMainId" are passed over and repeats collapse. A combo
    // with no usable "PackList" leaves this empty and so counts as lacking every catalogue pack.
    std::set<int> inCombo;
    if (combo.is_object() && combo.value("PackList", Json()).is_array())
      for (const Json& entry : combo["PackList"])
        if (entry.is_object() && entry.value("PackMainId", Json()).is_number_integer())
          inCombo.insert(entry["PackMainId"].get<int>());
    for (const PackPlace& pack : packs)
      if (pack.listed && !inCombo.count(pack.mainCategory))
        missing[pack.mainCategory].push_back(id);
    for (int number : inCombo)
      if (!listed.count(number))
        faults.Add(where, "combo " + id + " lists pack " + std::to_string(number) +
                              ", which is not in the catalogue");
  }
  // Walks `packs` rather than `missing`, so the lines follow the caller's pack order, not the
  // numbers.
  for (const PackPlace& pack : packs) {
    const auto found = missing.find(pack.mainCategory);
    if (found == missing.end()) continue;
    faults.Add(where, std::string(found->second.size() == 1 ? "combo " : "combos ") +
                          Joined(found->second) +
                          (found->second.size() == 1 ? " does not list " : " do not list ") +
                          Named(pack) +
                          "; every combo lists every catalogue pack, or a pack left out ties "
                          "with the first place");
  }
}

}  // namespace

std::vector<std::string> PackPlaceFaults(const fs::path& contentDir,
                                         const std::vector<PackPlace>& packs) {
  Faults faults;
  std::optional<Json> first;
  for (const char* file : kConfigurations) {
    const std::optional<Json> config = ReadObject(contentDir / file);
    if (!config) continue;
    // A configuration without the key is skipped, not faulted; the same holds for the combo keys
    // below.
    if (auto it = config->find("WheelColorSetting"); it != config->end())
      CheckWheelList(std::string(file) + ": \"WheelColorSetting\"", *it, packs, faults);
    for (const char* key : kComboKeys) {
      auto it = config->find(key);
      if (it == config->end()) continue;
      const std::string where = std::string(file) + ": \"" + key + "\"";
      CheckCombos(where, *it, packs, faults);
      if (!first) continue;
      const auto theirs = first->find(key);
      // Both sides go through ListValue, so an array and a text holding the same array count as
      // equal. The order of combos and of the packs within them still matters, as JSON arrays
      // compare element by element.
      if (theirs != first->end() && ListValue(*theirs) != ListValue(*it))
        faults.Add(where, std::string("differs from ") + kConfigurations[0] +
                              "'s; the built-in copy and both environments carry the same combos");
    }
    // Set after the key loop, so a configuration is never compared with itself.
    if (!first) first = config;
  }
  if (const std::optional<Json> wheel = ReadObject(contentDir / kWheelData)) {
    for (const char* key : {"LocalWheelColors", "BackupJSONFile"}) {
      auto it = wheel->find(key);
      if (it != wheel->end())
        CheckWheelList(std::string(kWheelData) + ": \"" + key + "\"", *it, packs, faults);
    }
  }
  return faults.Take();
}

}  // namespace quillora::contenttools
