// The wheel colour sets and the soft-mode config built from the remote configuration, with
// their built-in fallbacks.

#include <gtest/gtest.h>

#include "config/soft_config_data.h"
#include "config/wheel_color_data.h"
#include "storage/game_data.h"
#include "tests/config/remote_config_fixture.h"

namespace quillora {
namespace {

using nlohmann::json;
using quillora::Color;

// Takes channels as 0 to 255 and scales them to 0 to 1, so Rgb(0x10, 0x20, 0x30) is 16/255, 32/255
// and 48/255 with alpha 1. The digit pairs of a colour string can be copied straight into an
// expectation.
Color Rgb(int r, int g, int b, int a = 255) {
  return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
}

class WheelColorTest : public testing::RemoteConfigTest {
 protected:
  // Fetches a configuration whose "WheelColorSetting" is `value` (absent when nullopt).
  void FetchWith(const std::optional<json>& value) {
    InstallBackup(json::object());
    // The unrelated entry keeps the configuration from being empty, so the absent case tests one
    // that arrived without this key.
    json config = {{"Other", 1}};
    if (value) config["WheelColorSetting"] = *value;
    Reply(config);
    Fetch();
  }
};

// Each case fetches one value, then checks both the log and the list in force. The local list is
// recognised by its address, the backup by the address of the remote list plus its length, and a
// fetched list by its one element.
TEST_F(WheelColorTest, WhichListBecomesCurrent) {
  enum class Expect { Local, Backup, Remote };
  struct Case {
    const char* name;
    std::optional<json> value;
    Expect expect;
    std::vector<std::string> lines;  // in this order, after "[WheelColors] Remote configs loaded"
    bool readerError = false;        // "JSON Deserialization error: ..." is logged
  };
  const std::string error = "[WheelColors] Error parsing remote config data, load local instead";
  // json("...") holds the text as a JSON string, so the configuration around it stays valid and
  // the value alone is malformed. The two colour cases log good parsing and then an error: the
  // list reads, but the five digits of "12345" or the G in "12345G" stop the conversion.
  const Case cases[] = {
      {"absent", std::nullopt, Expect::Backup, {"[WheelColors] Good parsing from RC"}},
      {"empty object", json::object(), Expect::Backup, {"[WheelColors] Good parsing from RC"}},
      {"empty array",
       json::array(),
       Expect::Local,
       {"[WheelColors] list count < 1, load local instead"}},
      {"one set",
       json::array({{{"main_category", 7}, {"color1", "102030"}}}),
       Expect::Remote,
       {"[WheelColors] Good parsing from RC"}},
      {"not json", json("[{\"main_category\": 7"), Expect::Local, {error}, true},
      {"an object", json("{\"main_category\": 7}"), Expect::Local, {error}, true},
      {"short colour",
       json::array({{{"color1", "12345"}}}),
       Expect::Local,
       {"[WheelColors] Good parsing from RC", error}},
      {"not hexadecimal",
       json::array({{{"colorRing", "12345G"}}}),
       Expect::Local,
       {"[WheelColors] Good parsing from RC", error}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FetchWith(c.value);
    ASSERT_TRUE(WheelColorData::RemoteConfigsLoaded());
    const auto& lines = log().Lines();
    auto at = std::find(lines.begin(), lines.end(), "[WheelColors] Remote configs loaded");
    ASSERT_NE(at, lines.end());
    std::vector<std::string> after;
    // Starts one past the marker, which has the same prefix and would otherwise be collected too.
    // Reader errors do not begin with this prefix, hence their separate check below.
    for (++at; at != lines.end(); ++at)
      if (at->starts_with("[WheelColors]")) after.push_back(*at);
    EXPECT_EQ(after, c.lines);
    EXPECT_EQ(log().Contains("JSON Deserialization error: "), c.readerError);

    const auto& current = WheelColorData::CurrentWheelColorData();
    switch (c.expect) {
      case Expect::Local:
        ASSERT_FALSE(WheelColorData::LocalWheelColors().empty());
        EXPECT_EQ(&current, &WheelColorData::LocalWheelColors());
        break;
      case Expect::Backup:
        EXPECT_EQ(&current, &WheelColorData::RemoteWheelColors());
        // The address alone does not show where the sets came from, so the length is held against
        // the built-in JSON text.
        EXPECT_EQ(current.size(), json::parse(WheelColorData::BackupJSONFile()).size());
        break;
      case Expect::Remote:
        ASSERT_EQ(current.size(), 1u);
        EXPECT_EQ(current[0].main_category, 7);
        EXPECT_EQ(current[0].color1, Rgb(0x10, 0x20, 0x30));
        break;
    }
  }
}

TEST_F(WheelColorTest, ElementsKeepDefaultsReadAlphaAndTheFirstSetOfAPackWins) {
  // Two sets share 61 to show which one a lookup returns: yellow with alpha 0x88 comes first,
  // black second. The third spells its members in other letter cases and must still fill
  // main_category and color3.
  FetchWith(json::array({
      {{"main_category", 61}, {"color1", "FFFF0088"}},
      {{"main_category", 61}, {"color1", "000000"}},
      {{"MAIN_CATEGORY", 72}, {"Color3", "0A0B0C"}},
  }));
  const WheelColorLocal& first = WheelColorData::ColorSetFor(61);
  EXPECT_EQ(first.color1, Rgb(255, 255, 0, 0x88));
  EXPECT_EQ(first.color2, Rgb(0xFF, 0xDE, 0x32));  // missing member: "FFDE32"
  EXPECT_EQ(first.colorDark, Rgb(0x1C, 0x2B, 0x0C));
  EXPECT_EQ(first.category_name, "PARTY Classic");
  EXPECT_EQ(WheelColorData::ColorSetFor(72).color3, Rgb(0x0A, 0x0B, 0x0C));

  // 4242 is neither 61 nor 72, so the lookup hands out the default object itself, as the address
  // shows. The overload taking a Category must reach the same object through main_category.
  const WheelColorLocal& unknown = WheelColorData::ColorSetFor(4242);
  EXPECT_EQ(&unknown, &WheelColorData::DefaultWheelColor());
  Models::Category pack;
  pack.main_category = 4242;
  EXPECT_EQ(&WheelColorData::ColorSetFor(pack), &unknown);
}

// Walks through three states: nothing initialised, initialised without a fetched configuration,
// and loaded. The order matters because the remote load happens once, so an earlier fetch would
// use up the states checked before it.
TEST_F(WheelColorTest, BeforeInitialisationEveryPackGetsTheDefaultAndTheRemoteLoadRunsOnce) {
  InstallBackup(json::object());
  EXPECT_TRUE(WheelColorData::CurrentWheelColorData().empty());
  EXPECT_EQ(&WheelColorData::ColorSetFor(50), &WheelColorData::DefaultWheelColor());
  // Not ready yet: the local sets, and the remote load is still to come.
  WheelColorData::Init();
  EXPECT_EQ(&WheelColorData::CurrentWheelColorData(), &WheelColorData::LocalWheelColors());
  EXPECT_FALSE(WheelColorData::RemoteConfigsLoaded());

  Reply({{"WheelColorSetting", json::array({{{"main_category", 7}}})}});
  Fetch();
  EXPECT_EQ(WheelColorData::CurrentWheelColorData().size(), 1u);
  WheelColorData::Init();  // a later apply does not load again
  EXPECT_EQ(Count("[WheelColors] Remote configs loaded"), 1);
  EXPECT_EQ(WheelColorData::CurrentWheelColorData().size(), 1u);
}

TEST_F(WheelColorTest, ShippedBuiltInDataCoversTheShippedPacks) {
  InstallBackup(json::object());
  EXPECT_FALSE(log().Contains("[WheelColors] Built-in"));
  std::vector<int> numbers;
  for (const auto& set : WheelColorData::LocalWheelColors()) numbers.push_back(set.main_category);
  for (int pack : {50, 61, 72, 83, 94, 1020, 230})
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), pack), numbers.end()) << pack;
  // Text that parses can still hold a colour that does not convert, so each backup element is
  // converted below as well. Only the lengths of the two lists are compared, not their numbers.
  auto backup = WheelColorData::ParseJsonToPersonalizeComboList(WheelColorData::BackupJSONFile());
  ASSERT_TRUE(backup.has_value());
  EXPECT_EQ(backup->size(), numbers.size());
  for (const auto& remote : *backup) EXPECT_TRUE(WheelColorData::Convert(remote).has_value());
  EXPECT_EQ(WheelColorData::DefaultWheelColor().color1, Rgb(0x5C, 0x8D, 0x28));
}

// Adds nothing to the base fixture; the separate class gives these tests their own suite name.
class SoftConfigTest : public testing::RemoteConfigTest {};

TEST_F(SoftConfigTest, RemoteListOrTheBuiltInOne) {
  struct Case {
    const char* name;
    std::optional<json> value;
    std::optional<std::vector<int>> remote;  // nullopt: the built-in list is used
    bool reads = true;                       // the value reads as a config (with or without list)
  };
  // An empty list differs from no list: {} expects no extreme packs, nullopt expects the built-in
  // ones. The absent key keeps reads at true, so it must end like a config without a list.
  const Case cases[] = {
      {"list", json{{"ExtremePacks", {94, 1020}}}, std::vector<int>{94, 1020}},
      {"letter case", json{{"extremepacks", {83}}}, std::vector<int>{83}},
      {"empty list", json{{"ExtremePacks", json::array()}}, std::vector<int>{}},
      {"absent", std::nullopt, std::nullopt},
      {"no ExtremePacks", json{{"Other", 1}}, std::nullopt},
      {"null list", json{{"ExtremePacks", nullptr}}, std::nullopt},
      {"not a list", json{{"ExtremePacks", "94"}}, std::nullopt, false},
      {"not json", json("{\"ExtremePacks\": [9"), std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts over here. "null list" ends with a game config set and the next case
    // expects none, so that state must not carry over.
    InstallBackup(json::object());
    json config = {{"Other", 1}};
    if (c.value) config["SoftModeConfig"] = *c.value;
    Reply(config);
    Fetch();
    ASSERT_TRUE(SoftConfigData::RemoteConfigsLoaded());
    EXPECT_TRUE(log().Has("[SoftConfig] Remote configs loaded"));
    const auto& backup = SoftConfigData::BackupExtremePackList();
    // With an empty built-in list, the fallback could not be told from the "empty list" case.
    ASSERT_FALSE(backup.empty());
    // Asks whether a list is expected, not whether it has elements, so the empty list takes this
    // branch and the log loop runs zero times.
    if (c.remote) {
      EXPECT_EQ(SoftConfigData::CurrentSoftModeConfig().ExtremePacks, *c.remote);
      ASSERT_TRUE(GameData::SoftModeConfig().has_value());
      EXPECT_EQ(GameData::SoftModeConfig()->ExtremePacks, *c.remote);
      for (int pack : *c.remote) EXPECT_TRUE(log().Has("Extreme Pack: " + std::to_string(pack)));
      EXPECT_FALSE(log().Contains("[SoftConfig] Error parsing"));
    } else {
      EXPECT_EQ(SoftConfigData::CurrentSoftModeConfig().ExtremePacks, backup);
      // A value that reads without a list is still the config in force, now with the built-in
      // list; a value that does not read leaves the game's config untouched.
      if (c.reads) {
        ASSERT_TRUE(GameData::SoftModeConfig().has_value());
        EXPECT_EQ(GameData::SoftModeConfig()->ExtremePacks, backup);
      } else {
        EXPECT_FALSE(GameData::SoftModeConfig().has_value());
      }
      EXPECT_TRUE(log().Has("[SoftConfig] Error parsing remote config data, load local instead"));
      EXPECT_TRUE(log().Has("[SoftConfig] Load from local, count extreme packs : " +
                            std::to_string(backup.size())));
    }
  }
}

// The built-in list is also what a failed read ends with, but there RemoteConfigsLoaded() is true.
// Here the flag must stay false, since nothing has been fetched.
TEST_F(SoftConfigTest, BeforeTheConfigurationIsReadyTheBuiltInListIsCurrent) {
  InstallBackup(json::object());
  SoftConfigData::Init();
  EXPECT_EQ(SoftConfigData::CurrentSoftModeConfig().ExtremePacks,
            SoftConfigData::BackupExtremePackList());
  EXPECT_FALSE(SoftConfigData::RemoteConfigsLoaded());
  EXPECT_FALSE(log().Contains("[SoftConfig] Remote configs loaded"));
}

}  // namespace
}  // namespace quillora
