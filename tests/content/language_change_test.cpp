// A language change confirmed on the game screen, end to end: the settings panel deletes the
// old cache files and stores the flag, the app quits (to start again) after its timer, and the
// next start runs in the new language, with the catalogue and the cards in it, from the
// reference server over HTTP and from the shipped content tree over file://.

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/engine.h"
#include "engine/scene/button.h"
#include "engine/screens/screen_manager.h"
#include "platform/localization_table.h"
#include "settings/settings_layout.h"
#include "settings/settings_manager.h"
#include "startup/headless_run.h"
#include "storage/game_data.h"
#include "tests/content/content_fixture.h"

namespace quillora::testing {
namespace {

enum class Source { ReferenceServer, ShippedTree };
void PrintTo(Source source, std::ostream* out) {
  *out << (source == Source::ReferenceServer ? "ReferenceServer" : "ShippedTree");
}

class LanguageChangeTest : public ContentServerTest, public ::testing::WithParamInterface<Source> {
 protected:
  // A start of the app over the data folder with the real preference store, as the app has;
  // `asked`: the language was given on the command line.
  Context& Start(const std::string& language = "English", bool asked = false) {
    Context::Parts parts;
    AppSettings& s = parts.settings;
    s.dataDir = DataDir();
    s.seed = 12345;
    s.language = language;  // by default the same arguments on every start
    s.languageAsked = asked;
    s.contentRoot = GetParam() == Source::ShippedTree ? "file://" + TreeRoot() : Server().BaseUrl();
    s.iconRoot = s.contentRoot;
    Context::Install(nullptr);
    Context::Install(std::make_unique<Context>(std::move(parts)));
    engine::Current();
    return Context::Current();
  }
  int RunStartup() {
    std::FILE* out = std::tmpfile();
    const int code = RunHeadlessStartup(ctx(), out);
    std::fclose(out);
    return code;
  }
  // The first challenge of the first free pack, and the first pack's name.
  std::pair<std::string, std::string> Shown() {
    std::string card;
    for (const auto& pack : GameData::Levels())
      if (pack.free && !pack.challenges.empty()) {
        card = pack.challenges.front().text;
        break;
      }
    return {GameData::Levels().empty() ? "" : GameData::Levels().front().name, card};
  }
  void Press(engine::Node& panel, const std::string& name) {
    auto* button = panel.FindComponent<engine::Button>(name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_TRUE(button->Click()) << name;
  }
};

TEST_P(LanguageChangeTest, ConfirmedOnTheGameScreenTheNextStartRunsInTheNewLanguage) {
  ServeShippedTree();
  Start();
  ASSERT_EQ(RunStartup(), kHeadlessLoaded);
  ASSERT_EQ(ctx().Localization().CurrentLanguage(), "English");
  const auto english = Shown();
  ASSERT_FALSE(english.second.empty());
  EXPECT_GE(GameData::TotalDayStreak(), 1);  // the start counted for the streak
  for (const char* name : SettingsManager::kLanguageCacheFiles)
    ASSERT_TRUE(ctx().Files().WriteText(DataFile(name), "[]"));

  // Over the game screen.
  auto& screens = engine::ScreenManager::Current();
  screens.Register("Game", [] { return std::make_unique<engine::Screen>(); });
  screens.RegisterOverlay(kSettingsOverlayName, BuildSettingsPanel);
  screens.LoadScreen("Game");
  engine::Current().RunFrames(1);
  engine::Node* panel = screens.OpenOverlay(kSettingsOverlayName);
  ASSERT_NE(panel, nullptr);
  Press(*panel, "LanguageButton");
  Press(*panel, "Lang_French");
  Press(*panel, "BtnConfirmChangeLanguage");
  for (const char* name : SettingsManager::kLanguageCacheFiles)
    EXPECT_FALSE(ctx().Files().Exists(DataFile(name))) << name;
  EXPECT_EQ(ctx().Prefs().GetInt("ChangingLanguage", 0), 1);
  auto& device = static_cast<DesktopDevice&>(ctx().Device());
  engine::Current().RunFor(1.9);
  EXPECT_FALSE(device.quitRequested);
  engine::Current().RunFor(0.2);
  ASSERT_TRUE(device.quitRequested);
  EXPECT_TRUE(device.RestartRequested());

  // The next start.
  Start();
  EXPECT_EQ(ctx().Localization().CurrentLanguage(), "French");
  ASSERT_EQ(RunStartup(), kHeadlessLoaded);
  EXPECT_FALSE(ctx().Prefs().HasKey("ChangingLanguage"));
  const auto french = Shown();
  EXPECT_NE(french.first, english.first);
  ASSERT_FALSE(french.second.empty());
  EXPECT_NE(french.second, english.second);
  if (GetParam() == Source::ReferenceServer) {
    EXPECT_EQ(CountRequests("/" + CataloguePath("French")), 1);
    EXPECT_EQ(CountRequests("/" + CataloguePath("English")), 1);  // the first start only
    bool frenchChallenges = false;
    for (const std::string& path : Requests())
      frenchChallenges |= path.rfind("/v2/challenges/kv/fr/", 0) == 0;
    EXPECT_TRUE(frenchChallenges);
  }
}

// Whether the text has Cyrillic letters (two-byte UTF-8 sequences led by 0xD0 to 0xD3).
bool HasCyrillic(const std::string& text) {
  for (unsigned char c : text)
    if (c >= 0xD0 && c <= 0xD3) return true;
  return false;
}

// Every pack's name and every loaded card in Russian, or none of them.
void ExpectAllRussian(bool russian) {
  ASSERT_FALSE(GameData::Levels().empty());
  int cards = 0;
  for (const auto& pack : GameData::Levels()) {
    EXPECT_EQ(HasCyrillic(pack.name), russian) << pack.name;
    for (const auto& card : pack.challenges) {
      ++cards;
      EXPECT_EQ(HasCyrillic(card.text), russian) << card.id << " " << card.text;
    }
  }
  EXPECT_GT(cards, 0);
}

// A language asked for on the command line wins for that run over the one remembered from the
// game; the remembered one stays. The caches hold the language of the start that wrote them, so
// no start shows the cards of another language, not even offline.
TEST_P(LanguageChangeTest, AskedLanguageWinsForItsRunAndNoStartMixesLanguages) {
  ServeShippedTree();
  Start();
  ctx().Localization().SetCurrentLanguage("French");  // chosen in the game earlier
  Start();
  ASSERT_EQ(ctx().Localization().CurrentLanguage(), "French");
  ASSERT_EQ(RunStartup(), kHeadlessLoaded);
  ExpectAllRussian(false);
  ASSERT_TRUE(ctx().Files().Exists(DataFile("challenges_50.json")));
  ASSERT_TRUE(ctx().Files().WriteText(DataFile("LoaderBackup.json"), "[]"));
  ctx().Prefs().SetInt("ChangingLanguage", 1);

  const size_t asked = Requests().size();
  Start("Russian", /*asked=*/true);
  EXPECT_EQ(ctx().Localization().CurrentLanguage(), "Russian");
  ASSERT_EQ(RunStartup(), kHeadlessLoaded);
  ExpectAllRussian(true);
  EXPECT_EQ(ctx().Prefs().GetString(LocalizationTable::kLanguageKey), "French");
  EXPECT_FALSE(ctx().Prefs().HasKey("ChangingLanguage"));
  EXPECT_FALSE(ctx().Files().Exists(DataFile("LoaderBackup.json")));
  if (GetParam() == Source::ReferenceServer) {
    const std::vector<std::string> paths = Requests();
    for (size_t i = asked; i < paths.size(); ++i)
      EXPECT_EQ(paths[i].find("/fr/"), std::string::npos) << paths[i];
    // Offline, the same command line gets the Russian cache.
    StopServer();
    Start("Russian", /*asked=*/true);
    ASSERT_EQ(RunStartup(), kHeadlessLoaded);
    ExpectAllRussian(true);
    // The next start without it is in the remembered French: offline it has no cache, as the
    // cache is Russian, rather than Russian cards under French screens.
    Start();
    EXPECT_EQ(ctx().Localization().CurrentLanguage(), "French");
    EXPECT_EQ(RunStartup(), kHeadlessNoCatalogue);
    EXPECT_FALSE(ctx().Files().Exists(DataFile("challenges_50.json")));
    StartServer();
  }
  Start();
  ASSERT_EQ(RunStartup(), kHeadlessLoaded);
  ExpectAllRussian(false);
}

INSTANTIATE_TEST_SUITE_P(Sources, LanguageChangeTest,
                         ::testing::Values(Source::ReferenceServer, Source::ShippedTree),
                         [](const auto& source) {
                           return source.param == Source::ReferenceServer ? "ReferenceServer"
                                                                          : "ShippedTree";
                         });

}  // namespace
}  // namespace quillora::testing
