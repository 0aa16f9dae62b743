// The served catalogues: one per language and platform at the path the app requests, complete
// pack records, and a pack list that matches the authored packs.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/content_tree/content_tree.h"
#include "tests/content_tree/records.h"

namespace quillora::testing::content {
namespace {

// The authored packs that the catalogues list (main_category), and those served only by number.
struct AuthoredPacks {
  std::set<int> listed, unlisted;
};

AuthoredPacks ReadAuthoredPacks() {
  AuthoredPacks packs;
  for (const auto& entry : fs::directory_iterator(SourceRoot() / "packs")) {
    const Json pack = ReadJson(entry.path());
    EXPECT_TRUE(pack.is_object()) << entry.path();
    if (!pack.is_object()) continue;
    (pack.value("catalogue", true) ? packs.listed : packs.unlisted)
        .insert(pack.value("main_category", 0));
  }
  return packs;
}

TEST(Catalogue, EveryLanguageAndPlatformServesTheSameCompleteCatalogue) {
  const auto languages = Languages();
  ASSERT_GE(languages.size(), 2u);
  const AuthoredPacks authored = ReadAuthoredPacks();
  for (const Language& language : languages) {
    ASSERT_FALSE(language.code.empty()) << language.name << " has no content language code";
    const Json catalogue = ReadJson(CataloguePath(language, kPlatforms[0]));
    ASSERT_TRUE(catalogue.is_object()) << CataloguePath(language, kPlatforms[0]);
    for (const char* platform : kPlatforms)
      EXPECT_EQ(ReadJson(CataloguePath(language, platform)), catalogue) << platform;

    ASSERT_TRUE(catalogue["categories"].is_array());
    std::set<int> mainCategories, ids;
    std::set<std::string> groupNames;
    int freePacks = 0;
    for (const Json& category : catalogue["categories"]) {
      const std::string where = language.name + " pack " + category.value("name", "?");
      ExpectCatalogueCategory(category, where);
      EXPECT_TRUE(mainCategories.insert(category.value("main_category", 0)).second) << where;
      EXPECT_TRUE(ids.insert(category.value("id", 0)).second) << where;
      groupNames.insert(category.value("group", ""));
      freePacks += category.value("free", false);
      // The pack screen downloads the pack's challenges by its number in this language.
      EXPECT_TRUE(fs::is_regular_file(ChallengesFolder(language) /
                                      std::to_string(category.value("main_category", 0))))
          << where << ": no challenge file";
    }
    EXPECT_EQ(mainCategories, authored.listed) << language.name;
    EXPECT_GE(groupNames.size(), 2u) << language.name;
    // The pack list titles each group with the term "Level/" + group name.
    const Json terms = ReadJson(SourceRoot() / "localization.json").value("terms", Json::object());
    for (const std::string& group : groupNames) {
      const Json texts = terms.value("Level/" + group, Json::array());
      EXPECT_TRUE(texts.size() > static_cast<size_t>(language.index) &&
                  !texts[language.index].get<std::string>().empty())
          << language.name << ": no header text for group " << group;
    }
    EXPECT_GE(freePacks, 1) << language.name << ": a first start preselects the free packs";

    const Json& backup = catalogue["top_challenges"];
    ASSERT_TRUE(backup.is_array());
    EXPECT_GE(backup.size(), 10u) << language.name;
    for (const Json& challenge : backup)
      ExpectPlayableChallenge(
          challenge, 0, language.name + " backup #" + std::to_string(challenge.value("id", 0)));
  }
  for (int pack : authored.unlisted) {
    EXPECT_TRUE(fs::is_regular_file(ChallengesFolder(languages[0]) / std::to_string(pack)))
        << "pack " << pack << " is not served";
  }
}

// The catalogue's languages are looked up by the table's language name and content code: a
// language the table does not know, or one with another code, would never be asked for.
TEST(Catalogue, ContentLanguagesAreTableLanguagesWithTheirCodes) {
  const Json catalogue = ReadJson(SourceRoot() / "catalogue.json");
  ASSERT_TRUE(catalogue.is_object() && catalogue["languages"].is_array());
  const std::vector<Language> table = UiLanguages();
  std::set<int> numbers;
  for (const Json& entry : catalogue["languages"]) {
    const std::string name = entry.value("name", "");
    const auto found =
        std::find_if(table.begin(), table.end(), [&](const Language& l) { return l.name == name; });
    ASSERT_NE(found, table.end()) << name << " is not a language of the localisation table";
    EXPECT_EQ(entry.value("code", ""), found->code) << name;
    EXPECT_TRUE(numbers.insert(entry.value("number", 0)).second) << name << ": number twice";
  }
  EXPECT_EQ(Languages().size(), catalogue["languages"].size());
}

// The language list tells which languages have no cards yet from the configurations'
// "ContentLanguages": the served ones and the app's backup name exactly the catalogue's.
TEST(Catalogue, ConfigurationsNameTheContentLanguages) {
  const Json catalogue = ReadJson(SourceRoot() / "catalogue.json");
  std::vector<std::string> names;
  for (const Json& entry : catalogue["languages"]) names.push_back(entry.value("name", ""));
  for (const fs::path& config :
       {TreeRoot() / "config" / "production.json", TreeRoot() / "config" / "staging.json",
        SourceRoot() / "resources" / "RemoteConfig.json"}) {
    const Json list = ReadJson(config).value("ContentLanguages", Json());
    EXPECT_EQ(list, Json(names)) << config;
  }
}

TEST(Catalogue, ServedConfigurationsAreJsonObjects) {
  for (const char* environment : {"production.json", "staging.json"}) {
    EXPECT_TRUE(ReadJson(TreeRoot() / "config" / environment).is_object()) << environment;
  }
}

// Groups that finished the onboarding as a couple get the combos of "PersonalizePackOrder"
// (friends get their own list): the pack made for two comes first in every one of them, in the
// served configurations and in the backup the app ships.
TEST(Catalogue, CoupleOrderPutsThePackForTwoFirst) {
  constexpr int kDuo = 1020;
  const fs::path files[] = {SourceRoot() / "config" / "production.json",
                            SourceRoot() / "config" / "staging.json",
                            SourceRoot() / "resources" / "RemoteConfig.json"};
  for (const fs::path& file : files) {
    const Json config = ReadJson(file);
    ASSERT_TRUE(config.is_object()) << file;
    const Json& combos = config["PersonalizePackOrder"];
    ASSERT_TRUE(combos.is_array() && !combos.empty()) << file;
    for (const Json& combo : combos) {
      // The order replaces the server's for the packs a combo lists; a pack left out keeps its
      // own order and could tie with the first place, so every combo lists every pack.
      const Json* first = nullptr;
      std::set<int> listed;
      for (const Json& pack : combo["PackList"]) {
        listed.insert(pack["PackMainId"].get<int>());
        if (!first || pack["Order"].get<int>() < (*first)["Order"].get<int>()) first = &pack;
      }
      ASSERT_NE(first, nullptr) << file << " combo " << combo["ComboId"];
      EXPECT_EQ((*first)["PackMainId"], kDuo) << file << " combo " << combo["ComboId"];
      EXPECT_EQ(listed, ReadAuthoredPacks().listed) << file << " combo " << combo["ComboId"];
    }
    EXPECT_EQ(combos, ReadJson(files[0])["PersonalizePackOrder"]) << file;
  }
}

}  // namespace
}  // namespace quillora::testing::content
