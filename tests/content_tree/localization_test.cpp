// The localisation table and the nickname key list: every term translated in every language,
// every term the game looks up present, and the texts shaped the way the game fills them in.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "tests/content_tree/content_tree.h"
#include "tests/content_tree/records.h"
#include "tools/content-tools/card_text_rules.h"

namespace quillora::testing::content {
namespace {

constexpr int kNicknames = 39;

Json Table() {
  return ReadJson(SourceRoot() / "localization.json");
}

std::string Text(const Json& table, const std::string& key, int language) {
  const Json texts = table["terms"].value(key, Json::array());
  return language < static_cast<int>(texts.size()) && texts[language].is_string()
             ? texts[language].get<std::string>()
             : std::string();
}

TEST(Localization, EveryTermHasATextInEveryLanguageAndNoKeyTwice) {
  const auto raw = ReadText(SourceRoot() / "localization.json");
  ASSERT_TRUE(raw);
  // The reader keeps the last of two equal keys: a repeated term would silently drop one.
  std::map<std::string, int> keyCount;
  const Json table = Json::parse(*raw, [&](int depth, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::key && depth == 2) ++keyCount[parsed.get<std::string>()];
    return true;
  });
  for (const auto& [key, count] : keyCount) EXPECT_EQ(count, 1) << key;

  const Json& languages = table["languages"];
  ASSERT_TRUE(languages.is_array());
  const std::set<std::string> names(languages.begin(), languages.end());
  EXPECT_TRUE(names.count("English") && names.count("French"));
  ASSERT_TRUE(table["terms"].is_object());
  for (const auto& [key, texts] : table["terms"].items()) {
    ASSERT_TRUE(texts.is_array()) << key;
    ASSERT_EQ(texts.size(), languages.size()) << key;
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_TRUE(texts[i].is_string() && !texts[i].get<std::string>().empty())
          << key << " in " << languages[i];
    }
  }
}

TEST(Localization, HoldsEveryTermTheGameLooksUp) {
  const Json table = Table();
  std::vector<std::string> keys = {"Game/All players",
                                   "Level/LanguageName",
                                   "Settings/languageomxcontent",
                                   "GameOver/Strike",
                                   "Game/Speed 1x",
                                   "Game/Speed 2x",
                                   "Level/OwnQuestion AddSipCode",
                                   "Level/OwnQuestion PlayerCode",
                                   "Level/OwnQuestion AddSip Full",
                                   "Game/OwnChallenge"};
  for (const char* letter : {"A", "B", "C", "D"}) {
    keys.push_back(std::string("Game/Selected_") + letter);
    keys.push_back(std::string("Game/Selected_all_") + letter);
  }
  for (int i = 0; i < kNicknames; ++i)
    keys.push_back("PlayerNickNames/nickname" + std::to_string(i));
  // The onboarding survey: questions 1 and 2 with their choices (question 2 orders the packs).
  for (int survey : {1, 2}) {
    const std::string prefix = "OnBoarding/Survey" + std::to_string(survey) + "/";
    keys.push_back(prefix + "Title");
    for (int choice : {0, 1, 2}) keys.push_back(prefix + "Choice" + std::to_string(choice));
  }
  for (const std::string& key : keys) EXPECT_TRUE(table["terms"].contains(key)) << key;
}

TEST(Localization, TextsAreShapedForHowTheGameFillsThemIn) {
  const Json table = Table();
  for (size_t language = 0; language < table["languages"].size(); ++language) {
    const int i = static_cast<int>(language);
    const std::string name = table["languages"][language].get<std::string>();
    for (const char* letter : {"A", "B", "C", "D"}) {
      for (const char* prefix : {"Game/Selected_", "Game/Selected_all_"}) {
        const std::string text = Text(table, std::string(prefix) + letter, i);
        EXPECT_EQ(text.find("{name}"), text.rfind("{name}")) << prefix << letter;
        EXPECT_TRUE(Contains(text, "{name}")) << name << " " << prefix << letter;
      }
      // The group's name is a label ("All players", "Tout le monde"), capitalised as on the
      // wheel, so the group's intros open with it: mid-sentence it would read "Brace yourselves,
      // All players".
      const std::string group = Text(table, std::string("Game/Selected_all_") + letter, i);
      EXPECT_EQ(group.rfind("{name}", 0), 0u)
          << name << " Game/Selected_all_" << letter << ": " << group;
    }
    // The totals and the editor's drink sentence get their plural endings from the language's
    // own marker or a forms marker ("{one:łyk|few:łyki|many:łyków}"); a language the game
    // resolves no marker for must be worded without one, or the brackets would show on screen.
    const std::vector<std::string> markers = contenttools::PluralMarkers(name);
    const std::string sentence = Text(table, "Level/OwnQuestion AddSip Full", i);
    for (const std::string& text :
         {Text(table, "GameOver/Strike", i), Text(table, "GameOver/Forfeit", i), sentence}) {
      const bool forms = Contains(text, "{one:");
      const bool marked =
          forms || std::any_of(markers.begin(), markers.end(),
                               [&](const std::string& m) { return Contains(text, m); });
      for (const std::string& problem : contenttools::TextProblems(text, name))
        if (Contains(problem, "has no form")) ADD_FAILURE() << name << ": " << problem;
      if (markers.empty() && !forms)
        EXPECT_FALSE(Contains(text, "(") || Contains(text, "/")) << name << ": " << text;
      else
        EXPECT_TRUE(marked) << name << " needs \"" << markers.front() << "\": " << text;
    }
    EXPECT_TRUE(Contains(sentence, "{number of}") || Contains(sentence, "{nombre de}")) << name;
    // The editor turns its display text back into {sips}: it must not be ordinary wording.
    const std::string code = Text(table, "Level/OwnQuestion AddSipCode", i);
    EXPECT_TRUE(!code.empty() && code.front() == '[' && code.back() == ']') << name << ": " << code;
    // So is the code of a player, which carries the player's number.
    const std::string player = Text(table, "Level/OwnQuestion PlayerCode", i);
    EXPECT_TRUE(player.front() == '[' && player.back() == ']' && Contains(player, "{n}"))
        << name << ": " << player;
    // Nicknames are told apart by their text (the automatic-name count).
    std::set<std::string> nicknames;
    for (int n = 0; n < kNicknames; ++n)
      nicknames.insert(Text(table, "PlayerNickNames/nickname" + std::to_string(n), i));
    EXPECT_EQ(nicknames.size(), static_cast<size_t>(kNicknames)) << name;
  }
}

TEST(Localization, NicknameKeyListNamesEveryNicknameTermOncePerLine) {
  const auto list = ReadText(SourceRoot() / "resources" / "NicknameKeys.txt");
  ASSERT_TRUE(list);
  // The player screen splits at every line feed and keeps empty pieces: a final line feed or
  // a blank line would hand out an empty key.
  std::vector<std::string> keys;
  std::stringstream lines(*list);
  for (std::string line; std::getline(lines, line, '\n');) keys.push_back(line);
  ASSERT_FALSE(list->empty());
  EXPECT_NE(list->back(), '\n');
  const Json table = Table();
  std::set<std::string> unique;
  for (const std::string& key : keys) {
    EXPECT_TRUE(!key.empty() && key.find_first_of(" \t\r") == std::string::npos)
        << "key \"" << key << "\"";
    EXPECT_TRUE(table["terms"].contains("PlayerNickNames/" + key)) << key;
    EXPECT_TRUE(unique.insert(key).second) << key << " twice";
  }
  for (int n = 0; n < kNicknames; ++n)
    EXPECT_TRUE(unique.count("nickname" + std::to_string(n))) << "nickname" << n << " missing";
}

}  // namespace
}  // namespace quillora::testing::content
