// The served challenge files: complete records the game can rely on, enough cards of each kind
// in every pack, unique ids, complete translations, and a family-clean soft pack.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/content_tree/content_tree.h"
#include "tests/content_tree/records.h"
#include "tools/content-tools/card_text_rules.h"
#include "tools/content-tools/content_assembler.h"

namespace quillora::testing::content {
namespace {

constexpr int kSoftPack = 230;
const contenttools::PackMinimums kNeed;

TEST(ChallengeFiles, HoldPlayableRecordsWithBothKindsOfCard) {
  const auto files = ServedChallengeFiles();
  ASSERT_FALSE(files.empty());
  for (const ChallengeFile& file : files) {
    const std::string where = file.language.code + "/" + std::to_string(file.mainCategory);
    ASSERT_TRUE(file.body.is_object() && file.body.contains("challenges")) << where;
    const Json& list = file.body["challenges"];
    ASSERT_TRUE(list.is_array()) << where;
    EXPECT_GE(list.size(), static_cast<size_t>(kNeed.cards)) << where;
    int single = 0, group = 0, groupForTwo = 0;
    for (const Json& c : list) {
      ExpectPlayableChallenge(c, file.mainCategory,
                              where + " #" + std::to_string(c.value("id", 0)));
      // A turn for one player only draws texts naming {Player1}, a group turn only the others;
      // a pack short of either kind is reset on every such turn, and two players only draw
      // the cards whose players_min is 2.
      const bool isSingle = Contains(c.value("text", ""), "{Player1}");
      (isSingle ? single : group) += 1;
      groupForTwo += !isSingle && c.value("players_min", 0) <= 2;
    }
    EXPECT_GE(single, kNeed.single) << where << ": single-player cards";
    EXPECT_GE(group, kNeed.group) << where << ": group cards";
    EXPECT_GE(groupForTwo, kNeed.groupForTwo) << where << ": group cards for two";
  }
}

TEST(ChallengeFiles, IdsAreUniqueAndEveryTranslationIsComplete) {
  // language code -> pack -> ids
  std::map<std::string, std::map<int, std::set<int>>> ids;
  std::map<std::string, std::map<int, int>> owner;  // language -> id -> pack
  for (const ChallengeFile& file : ServedChallengeFiles()) {
    for (const Json& c : file.body.value("challenges", Json::array())) {
      const int id = c.value("id", 0);
      auto [it, fresh] = owner[file.language.code].emplace(id, file.mainCategory);
      EXPECT_TRUE(fresh) << file.language.code << ": id " << id << " in packs " << it->second
                         << " and " << file.mainCategory;
      ids[file.language.code][file.mainCategory].insert(id);
    }
  }
  for (const Language& language : Languages()) {
    const Json catalogue = ReadJson(CataloguePath(language, "android"));
    for (const Json& c : catalogue.value("top_challenges", Json::array())) {
      EXPECT_FALSE(owner[language.code].count(c.value("id", 0)))
          << language.name << ": backup id " << c.value("id", 0) << " is also a pack card";
    }
  }
  // A pack shipped in several languages holds the same cards in each of them.
  ASSERT_TRUE(ids.count("en"));
  for (const auto& [code, packs] : ids) {
    for (const auto& [pack, set] : packs) {
      if (pack == kSoftPack) continue;  // soft mode swaps packs in English only
      EXPECT_EQ(set, ids["en"][pack]) << code << "/" << pack << " differs from en/" << pack;
    }
  }
}

// Soft play serves the soft pack in every content language, and the backup cards marked soft
// stand in for it: none of them names a drink, in any language.
TEST(ChallengeFiles, SoftCardsAreFamilyCleanInEveryLanguage) {
  for (const Language& language : Languages()) {
    const Json soft = ReadJson(ChallengesFolder(language) / std::to_string(kSoftPack));
    ASSERT_TRUE(soft.is_object()) << language.code << ": soft play requests pack " << kSoftPack;
    const Json& list = soft["challenges"];
    ASSERT_GE(list.size(), static_cast<size_t>(kNeed.cards)) << language.code;
    std::vector<Json> cards(list.begin(), list.end());
    const Json catalogue = ReadJson(CataloguePath(language, "android"));
    for (const Json& c : catalogue.value("top_challenges", Json::array()))
      if (c.value("is_soft", false)) cards.push_back(c);
    for (const Json& c : cards) {
      EXPECT_TRUE(c.value("is_soft", false)) << c.value("id", 0);
      const std::string text = c.value("text", "");
      EXPECT_TRUE(contenttools::DrinkWordsIn(text, language.name).empty())
          << language.code << " " << c.value("id", 0) << ": " << text;
    }
    // Soft mode rewrites "strike"; the English soft pack says "stinker" itself.
    if (language.code == "en") {
      for (const Json& c : list) EXPECT_FALSE(Contains(c.value("text", ""), "strike"));
    }
  }
}

TEST(ChallengeFiles, CoverEveryKindOfCardInEachLanguage) {
  for (const Language& language : Languages()) {
    std::map<std::string, int> seen;
    for (const ChallengeFile& file : ServedChallengeFiles()) {
      if (file.language.code != language.code) continue;
      for (const Json& c : file.body.value("challenges", Json::array())) {
        const std::string text = c.value("text", "");
        seen["{Player2}"] += Contains(text, "{Player2}");
        seen["{sips}"] += Contains(text, "{sips}");
        seen["{AtoZ}"] += Contains(text, "{AtoZ}");
        seen["<sprite=N>"] += Contains(text, "<sprite=");
        seen["timer"] += c.value("timer", 0) > 0;
        seen["players_min above 2"] += c.value("players_min", 0) > 2;
        seen["trivia"] += c.value("type_id", 0) == kTrivia;
        seen["title"] += !c.value("title", "").empty();
      }
    }
    for (const char* kind : {"{Player2}", "{sips}", "{AtoZ}", "<sprite=N>", "timer",
                             "players_min above 2", "trivia", "title"}) {
      EXPECT_GT(seen[kind], 0) << language.name << " has no card with " << kind;
    }
  }
}

}  // namespace
}  // namespace quillora::testing::content
