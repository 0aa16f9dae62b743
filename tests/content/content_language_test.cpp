// Content asked for in a language it is not written in: the catalogue and the cards come in
// English and the log says so, over HTTP and from the shipped file:// tree; a single pack
// missing in the language gets its English cards while the others stay in the language.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "content/content_language.h"
#include "content/content_loader.h"
#include "content/load_level_data.h"
#include "startup/headless_run.h"
#include "storage/game_data.h"
#include "tests/content/content_fixture.h"

namespace quillora::testing {
namespace {

class ContentLanguageTest : public ContentServerTest, public ::testing::WithParamInterface<bool> {
 protected:
  void Configure(AppSettings& s) override {
    if (GetParam()) s.contentRoot = s.iconRoot = "file://" + TreeRoot();
  }
  // A restart keeps the preferences, as the app's do.
  bool DurablePrefs() const override { return true; }
  // The shipped table with one more language that has no content: German, code "de".
  void AddGerman() {
    LocalizationTable& table = ctx().Localization();
    ASSERT_TRUE(table.Load(R"({"languages": ["English", "French", "German"],
        "terms": {"Settings/languageomxcontent": ["en", "fr", "de"],
                  "Game/All players": ["All players", "Tout le monde", "Alle"]}})"));
    ASSERT_TRUE(table.SetCurrentLanguage("German"));
  }
  int RunStartup() {
    std::FILE* out = std::tmpfile();
    const int code = RunHeadlessStartup(ctx(), out);
    std::fclose(out);
    return code;
  }
};

TEST_P(ContentLanguageTest, ALanguageWithoutContentGetsTheEnglishContent) {
  ServeShippedTree();
  InstallContext();
  AddGerman();
  ASSERT_EQ(RunStartup(), kHeadlessLoaded);
  EXPECT_TRUE(ContentLanguage::FellBack());
  EXPECT_TRUE(log().Has("[Content] No content in German: the packs and the cards come in English"));
  ASSERT_FALSE(GameData::Levels().empty());
  EXPECT_EQ(GameData::Levels().front().name, "Classic");
  bool freeLoaded = false;
  for (const auto& pack : GameData::Levels())
    if (pack.free && !pack.challenges.empty()) {
      freeLoaded = true;
      EXPECT_NE(pack.challenges.front().text.find("strike"), std::string::npos)
          << pack.challenges.front().text;
    }
  EXPECT_TRUE(freeLoaded);
  if (!GetParam()) {
    for (const std::string& path : Requests())
      EXPECT_EQ(path.find("/v2/challenges/kv/de/"), std::string::npos) << path;
  }
}

TEST_P(ContentLanguageTest, APackMissingInTheLanguageGetsItsEnglishCards) {
  ServeShippedTree();
  InstallContext();
  ASSERT_TRUE(ctx().Localization().SetCurrentLanguage("French"));
  ASSERT_EQ(RunStartup(), kHeadlessLoaded);
  EXPECT_FALSE(ContentLanguage::FellBack());
  Models::Category& pack = GameData::Levels().front();
  const int number = pack.main_category;
  std::filesystem::remove(TreeRoot() + "/v2/challenges/kv/fr/" + std::to_string(number));
  pack.challenges.clear();
  Await(LoadLevelData::LoadChallenges(pack));
  ASSERT_FALSE(pack.challenges.empty());
  EXPECT_NE(pack.challenges.front().text.find("strike"), std::string::npos);
  EXPECT_TRUE(log().Has("[Content] Pack " + std::to_string(number) +
                        " has no challenges in \"fr\": asking for the English ones"));
  EXPECT_EQ(ContentLanguage::Code(), "fr");  // the other packs stay French
  for (const auto& card : pack.challenges) EXPECT_EQ(card.language, "English") << card.id;
  for (const auto& other : GameData::Levels()) {
    if (other.main_category == number) continue;
    for (const auto& card : other.challenges) EXPECT_EQ(card.language, "French") << card.id;
  }
}

// A player whose language has no content plays English cards that know they are English, from
// the server and, after a restart without a connection, from the cache: their markers then
// resolve as English rather than stay raw.
TEST_P(ContentLanguageTest, EnglishCardsForAnotherLanguageKnowTheyAreEnglish) {
  ServeShippedTree();
  InstallContext();
  AddGerman();
  ASSERT_EQ(RunStartup(), kHeadlessLoaded);
  ASSERT_TRUE(ContentLanguage::FellBack());
  ASSERT_FALSE(GameData::BackupChallenges().empty());
  for (const auto& card : GameData::BackupChallenges()) EXPECT_EQ(card.language, "English");
  auto loaded = std::find_if(GameData::Levels().begin(), GameData::Levels().end(),
                             [](const auto& pack) { return !pack.challenges.empty(); });
  ASSERT_NE(loaded, GameData::Levels().end());
  Models::Category pack = *loaded;
  for (const auto& card : pack.challenges) EXPECT_EQ(card.language, "English") << card.id;
  EXPECT_TRUE(std::filesystem::exists(LoadLevelData::EnglishCacheFilePath(pack.main_category)));

  // Restarted without a connection: the kept catalogue and pack are English.
  if (!GetParam()) StopServer();
  if (GetParam()) std::filesystem::rename(TreeRoot(), TreeRoot() + ".gone");
  InstallContext();
  AddGerman();
  std::optional<std::optional<Models::ServerResponse>> catalogue =
      Await(ContentLoader::LoadContent());
  ASSERT_TRUE(catalogue && *catalogue);
  ASSERT_FALSE((*catalogue)->top_challenges.empty());
  for (const auto& card : (*catalogue)->top_challenges) EXPECT_EQ(card.language, "English");
  // A file tree that is gone is a server that does not answer, not a language without content.
  EXPECT_FALSE(ContentLanguage::FellBack());
  pack.challenges.clear();
  LoadLevelData::FailedLoad(pack);
  ASSERT_FALSE(pack.challenges.empty());
  for (const auto& card : pack.challenges) EXPECT_EQ(card.language, "English") << card.id;
}

// The tour's first step serves an empty file:// root (no connection), then the whole tree: the
// start without a tree must not send the run to English, so the French player then gets the
// French catalogue and cards.
TEST_P(ContentLanguageTest, AnEmptyTreeIsNoConnectionNotALanguageWithoutContent) {
  if (!GetParam()) GTEST_SKIP() << "a server that does not answer never answers 404";
  ServeShippedTree();
  const std::string away = TreeRoot() + ".away";
  std::filesystem::rename(TreeRoot(), away);
  std::filesystem::create_directory(TreeRoot());
  InstallContext();
  ASSERT_TRUE(ctx().Localization().SetCurrentLanguage("French"));
  ASSERT_NE(RunStartup(), kHeadlessLoaded);
  EXPECT_FALSE(ContentLanguage::FellBack());
  EXPECT_FALSE(log().Has("[Content] No content in French"));

  std::filesystem::remove(TreeRoot());
  std::filesystem::rename(away, TreeRoot());
  std::optional<std::optional<Models::ServerResponse>> catalogue =
      Await(ContentLoader::LoadContent());
  ASSERT_TRUE(catalogue && *catalogue);
  EXPECT_FALSE(ContentLanguage::FellBack());
  EXPECT_EQ(ContentLanguage::Code(), "fr");
  ASSERT_FALSE((*catalogue)->top_challenges.empty());
  for (const auto& card : (*catalogue)->top_challenges) EXPECT_EQ(card.language, "French");
}

INSTANTIATE_TEST_SUITE_P(Roots, ContentLanguageTest, ::testing::Values(false, true),
                         [](const auto& root) { return root.param ? "FileTree" : "Server"; });

}  // namespace
}  // namespace quillora::testing
