#pragma once
// WheelColorData: the wheel colour set of every pack. The sets come from the remote value
// "WheelColorSetting" (a JSON array of hexadecimal colour texts per pack), from the built-in
// backup of that value when the key has none, and from the built-in local sets when the
// remote or backup text does not read. Built-in data: the resource "WheelColorData".
// Static facade; its state lives in the installed Context.

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "models/category.h"
#include "models/json_record.h"
#include "platform/color.h"

namespace quillora {

// A colour set as the wheel uses it. A new one holds the classic set.
struct WheelColorLocal {
  int main_category = 50;
  std::string category_name = "PARTY Classic";
  Color color1{92 / 255.f, 141 / 255.f, 40 / 255.f, 1};     // 5C8D28
  Color color2{255 / 255.f, 222 / 255.f, 50 / 255.f, 1};    // FFDE32
  Color color3{141 / 255.f, 217 / 255.f, 61 / 255.f, 1};    // 8DD93D
  Color colorDark{28 / 255.f, 43 / 255.f, 12 / 255.f, 1};   // 1C2B0C
  Color colorRing{92 / 255.f, 141 / 255.f, 40 / 255.f, 1};  // 5C8D28
};

// One element of "WheelColorSetting": colours as six or eight hexadecimal digits, no "#".
// Members missing from the JSON keep these defaults.
struct WheelColorFromRemoteConfig {
  int main_category = 50;
  std::string category_name = "PARTY Classic";
  std::string color1 = "5C8D28";
  std::string color2 = "FFDE32";
  std::string color3 = "8DD93D";
  std::string colorDark = "1C2B0C";
  std::string colorRing = "5C8D28";
};

class WheelColorData {
 public:
  // Loads the built-in data on first use and, once per run, the remote sets.
  static void Init();
  // Local sets first; with the remote configuration ready, the remote (or backup) sets.
  static void LoadRemoteConfigs();
  // The backup text's sets, or the local ones when it does not read.
  static void LoadFromBackupFile();
  // Reads a "WheelColorSetting" array; nullopt (and a logged reason) when it does not read.
  static std::optional<std::vector<WheelColorFromRemoteConfig>> ParseJsonToPersonalizeComboList(
      std::string_view jsonString);
  // A remote element as a colour set; nullopt when a colour text is not a colour.
  static std::optional<WheelColorLocal> Convert(const WheelColorFromRemoteConfig& remote);

  // The first current set for this pack number, else DefaultWheelColor.
  static const WheelColorLocal& ColorSetFor(int mainCategory);
  static const WheelColorLocal& ColorSetFor(const Models::Category& pack);

  static const std::vector<WheelColorLocal>& LocalWheelColors();
  static const WheelColorLocal& DefaultWheelColor();
  static const std::string& BackupJSONFile();
  static const std::vector<WheelColorLocal>& RemoteWheelColors();
  // The list in force: empty until initialised, then the local or the remote list.
  static const std::vector<WheelColorLocal>& CurrentWheelColorData();
  static bool RemoteConfigsLoaded();
};

}  // namespace quillora

namespace quillora::Models {
template <>
struct RecordFields<WheelColorFromRemoteConfig> {
  using W = WheelColorFromRemoteConfig;
  static constexpr auto fields = std::tuple{MakeField("main_category", &W::main_category),
                                            MakeField("category_name", &W::category_name),
                                            MakeField("color1", &W::color1),
                                            MakeField("color2", &W::color2),
                                            MakeField("color3", &W::color3),
                                            MakeField("colorDark", &W::colorDark),
                                            MakeField("colorRing", &W::colorRing)};
};
}  // namespace quillora::Models
