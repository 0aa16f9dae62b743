// The settings panel over stand-in screens: the switches and their events, the vibration rule,
// the buttons shown per screen, the language list with its confirmation and timed quit, the
// outside pages, and the ways out of the panel.

#include <algorithm>
#include <cctype>

#include "analytics/ua_manager.h"
#include "config/later_frame.h"
#include "config/remote_services_manager.h"
#include "engine/engine.h"
#include "engine/scene/button.h"
#include "engine/scene/node.h"
#include "engine/scene/text_label.h"
#include "engine/screens/screen_manager.h"
#include "platform/memory_remote_config_source.h"
#include "platform/recording_analytics_service.h"
#include "settings/settings_layout.h"
#include "settings/settings_manager.h"
#include "settings/special_pages.h"
#include "storage/game_data.h"
#include "storage/vibration.h"
#include "tests/support/test_context.h"
#include "ui/widgets.h"

namespace quillora {
namespace {

class SettingsPanelTest : public testing::ContextTest {
 protected:
  // The base set-up comes first because the recorder takes its clock from the context. The raw
  // pointer is taken before the move, as UAManager owns the service afterwards.
  void SetUp() override {
    ContextTest::SetUp();
    auto service = std::make_unique<RecordingAnalyticsService>(&ctx().Clock());
    recorder = service.get();
    UAManager::SetService(std::move(service));
    for (const char* name : {"Player", "Level", "Game"})
      screens().Register(name, [] { return std::make_unique<engine::Screen>(); });
  }
  engine::ScreenManager& screens() { return engine::ScreenManager::Current(); }
  engine::Engine& eng() { return engine::Current(); }

  // Loads `screen` and opens the panel over it, as the screens do.
  SettingsManager& OpenOver(const char* screen) {
    screens().LoadScreen(screen);
    // Gives the load a frame, so that the overlay layer asked for next belongs to the new screen.
    eng().RunFrames(1);
    // The overlay layer takes ownership; panel only points at the node and is overwritten by the
    // next OpenOver.
    panel = &screens().CurrentScreen()->OverlayLayer().AddChild(BuildSettingsPanel());
    return *panel->GetComponent<SettingsManager>();
  }
  // The assertion leaves only this helper when the button is missing; the calling test goes on. A
  // click that the button refuses is reported as well.
  void Press(const std::string& name) {
    auto* button = panel->FindComponent<engine::Button>(name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_TRUE(button->Click()) << name;
  }
  // Asks for the whole hierarchy, so a node under a hidden parent counts as hidden. A name that is
  // not found counts as hidden too.
  bool Shown(const std::string& name) {
    engine::Node* node = panel->Find(name);
    return node && node->ActiveInHierarchy();
  }
  // A missing switch is reported and then read as off, so nothing is dereferenced through null.
  bool Switch(const std::string& name) {
    auto* toggle = panel->FindComponent<ui::ToggleSwitch>(name);
    EXPECT_NE(toggle, nullptr) << name;
    return toggle && toggle->IsOn();
  }
  // The "actionName" of every "Setting" event, in order.
  std::vector<std::string> SettingActions() {
    std::vector<std::string> actions;
    // Other events, and Setting events without an action, are skipped. The value has to hold a
    // string, or std::get throws.
    for (const auto& e : recorder->events)
      if (e.name == "Setting")
        if (const AnalyticsValue* v = e.Find("actionName"))
          actions.push_back(std::get<std::string>(*v));
    return actions;
  }

  // Borrowed from UAManager; it must be set again whenever another service is installed.
  RecordingAnalyticsService* recorder = nullptr;
  engine::Node* panel = nullptr;
};

// The rows build on one another: each setting starts on, the first tap turns it off and the second
// on again. Reordering them changes the expected values.
TEST_F(SettingsPanelTest, FreshInstallSwitchesStoreTheirStateAndSendTheirEvents) {
  EXPECT_TRUE(GameData::Sound());
  EXPECT_TRUE(GameData::Vibration());
  OpenOver("Game");
  EXPECT_TRUE(Switch("SoundToggle"));
  EXPECT_TRUE(Switch("VibrationToggle"));
  struct Tap {
    const char* button;
    const char* key;
    int stored;
    const char* event;
    // The switch whose look is checked, which differs from the pressed button when the row itself
    // is tapped.
    const char* onLook;
  } taps[] = {
      // A tap on the row or on its switch does the same.
      {"BtnSound", "SoundIsActive???", 0, "SoundOFF", "SoundToggle"},
      {"SoundToggle", "SoundIsActive???", 1, "SoundON", "SoundToggle"},
      {"VibrationToggle", "Vibration", 0, "VibrationOFF", "VibrationToggle"},
      {"BtnVibration", "Vibration", 1, "VibrationON", "VibrationToggle"},
  };
  for (const Tap& tap : taps) {
    Press(tap.button);
    // The fallback of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(ctx().Prefs().GetInt(tap.key, -1), tap.stored) << tap.event;
    EXPECT_EQ(SettingActions().back(), tap.event);
    EXPECT_EQ(Switch(tap.onLook), tap.stored == 1) << tap.event;
  }
  // The whole list is compared, so a tap that sent its event twice would fail here.
  EXPECT_EQ(SettingActions(), (std::vector<std::string>{"Open", "SoundOFF", "SoundON",
                                                        "VibrationOFF", "VibrationON"}));
}

TEST_F(SettingsPanelTest, TheVibrationSwitchSilencesEveryVibration) {
  OpenOver("Game");
  Press("BtnVibration");  // off
  // The wheel's pin ticks, the start of a spin and the card timer all vibrate through here.
  for (int ms : {15, 40, 400}) Vibration::Vibrate(ms);
  EXPECT_TRUE(device().vibrations.empty());
  Press("BtnVibration");  // on again
  Vibration::Vibrate(40);
  // Only the 40 arrives: the three calls made while the switch was off were dropped, not kept for
  // later.
  EXPECT_EQ(device().vibrations, std::vector<int>{40});
}

TEST_F(SettingsPanelTest, ButtonsShownDependOnTheScreenAndTheRemoteConfiguration) {
  OpenOver("Game");
  EXPECT_FALSE(Shown("LevelButton"));
  EXPECT_FALSE(Shown("LevelButtonUnderline"));
  EXPECT_TRUE(Shown("LanguageButton"));
  // Removes this panel before the next OpenOver replaces the pointer to it.
  panel->Destroy();

  GameData::Players() = {Models::Player("Ana"), Models::Player("Ben"), Models::Player("Cy")};
  OpenOver("Player");
  EXPECT_TRUE(Shown("LevelButton"));
  EXPECT_TRUE(Shown("LevelButtonUnderline"));
  EXPECT_EQ(panel->FindComponent<engine::Text>("TmpPlayerCount")->GetText(), "3");
  panel->Destroy();

  auto source = std::make_unique<MemoryRemoteConfigSource>(PostToNextFrame());
  source->replies.push_back(MemoryRemoteConfigSource::Reply({{"ShowLanguageChange", false}}));
  // The source has to be in place before the configuration is asked for.
  RemoteServicesManager::SetSource(std::move(source));
  RemoteServicesManager::GetRemoteConfig();
  // The reply is posted to a later frame, so frames must run until it arrives. The limit of 120
  // keeps a missing reply from hanging the test.
  for (int i = 0; i < 120 && !RemoteServicesManager::IsRemoteConfigReady(); ++i) eng().RunFrames(1);
  // The fallback is true, so false can only have come from the reply.
  ASSERT_FALSE(RemoteServicesManager::GetRemoteBool("ShowLanguageChange", true));
  OpenOver("Level");
  EXPECT_FALSE(Shown("LanguageButton"));
  EXPECT_FALSE(Shown("LanguageButtonUnderline"));
}

// A language whose cards are not written yet says so under its name, in itself: its players
// get the English cards. Without the configuration's list no language says it.
TEST_F(SettingsPanelTest, ALanguageWithoutItsCardsSaysSoWhereItIsChosen) {
  // Reads panel at the time of the call, so the same lambda serves both panels opened below. A
  // missing button or label gives "?", which matches none of the expected texts.
  auto labelOf = [&](const char* language) {
    engine::Node* button = panel->Find(std::string("Lang_") + language);
    auto* label = button ? button->FindComponent<engine::Text>("Label") : nullptr;
    return label ? label->GetText() : std::string("?");
  };
  OpenOver("Level");
  EXPECT_EQ(labelOf("German"), "Deutsch");
  panel->Destroy();

  auto source = std::make_unique<MemoryRemoteConfigSource>(PostToNextFrame());
  // German and Polish are left out of the list on purpose: they get the second line, while French
  // and English keep their plain names.
  source->replies.push_back(
      MemoryRemoteConfigSource::Reply({{"ContentLanguages", {"English", "French"}}}));
  RemoteServicesManager::SetSource(std::move(source));
  RemoteServicesManager::GetRemoteConfig();
  for (int i = 0; i < 120 && !RemoteServicesManager::IsRemoteConfigReady(); ++i) eng().RunFrames(1);
  OpenOver("Level");
  EXPECT_EQ(labelOf("French"), "Français");
  EXPECT_EQ(labelOf("English"), "English");
  EXPECT_EQ(labelOf("German"), "Deutsch\n<size=62%>Karten auf Englisch</size>");
  EXPECT_EQ(labelOf("Polish"), "Polski\n<size=62%>karty po angielsku</size>");
}

TEST_F(SettingsPanelTest, AConfirmedLanguageChangeClearsTheCachesAndQuitsAfterTwoSeconds) {
  for (const char* name : SettingsManager::kLanguageCacheFiles)
    ASSERT_TRUE(ctx().Files().WriteText(dataDir() + "/" + name, "{}"));
  // Not one of the language caches, so it has to survive the change.
  ASSERT_TRUE(ctx().Files().WriteText(dataDir() + "/Content.json", "{}"));
  GameData::QuestionDone() = 6;
  SettingsManager& settings = OpenOver("Game");
  Press("LanguageButton");
  EXPECT_TRUE(Shown("ObjLanguage"));
  EXPECT_FALSE(Shown("ObjClose"));

  // The current language again: nothing happens.
  Press("Lang_English");
  EXPECT_FALSE(Shown("ConfirmLanguage"));
  EXPECT_TRUE(settings.PendingLanguage().empty());

  // Another one, then cancel.
  Press("Lang_French");
  EXPECT_TRUE(Shown("ConfirmLanguage"));
  EXPECT_EQ(panel->FindComponent<engine::Text>("TmpNextLanguage")->GetText(), "Français");
  Press("BtnCancelChangeLanguage");
  EXPECT_FALSE(Shown("ConfirmLanguage"));
  // Cancelling closes the list along with the question, and the close button returns.
  EXPECT_FALSE(Shown("ObjLanguage"));
  EXPECT_TRUE(Shown("ObjClose"));
  EXPECT_EQ(ctx().Localization().CurrentLanguage(), "English");

  // And confirm.
  Press("LanguageButton");
  Press("Lang_French");
  Press("BtnConfirmChangeLanguage");
  EXPECT_TRUE(Shown("ObjBlockAfterConfirm"));
  for (const char* name : SettingsManager::kLanguageCacheFiles)
    EXPECT_FALSE(ctx().Files().Exists(dataDir() + "/" + name)) << name;
  EXPECT_TRUE(ctx().Files().Exists(dataDir() + "/Content.json"));
  EXPECT_EQ(ctx().Localization().CurrentLanguage(), "French");
  // The change is also noted in the preferences, which outlive the quit that follows.
  EXPECT_EQ(ctx().Prefs().GetInt("ChangingLanguage", 0), 1);
  EXPECT_FALSE(panel->FindComponent<engine::Button>("BtnConfirmChangeLanguage")->interactable);
  EXPECT_FALSE(panel->FindComponent<engine::Button>("BtnCancelChangeLanguage")->interactable);
  // The blocker takes the taps; closing is no longer possible.
  settings.Close();
  EXPECT_FALSE(panel->IsDestroyed());
  // Opening the list, picking a language and the refused Close send no Setting event.
  EXPECT_EQ(SettingActions(),
            (std::vector<std::string>{"Open", "ChangeLanguageCancel", "ChangeLanguageConfirm"}));

  // 1.95 and 0.1 seconds make 2.05, so the quit is checked just before and just after the two
  // seconds.
  eng().RunFor(1.95);
  EXPECT_FALSE(device().quitRequested);
  eng().RunFor(0.1);
  EXPECT_TRUE(device().quitRequested);
  EXPECT_TRUE(device().RestartRequested());
}

TEST_F(SettingsPanelTest, WaysOutOfThePanel) {
  GameData::QuestionDone() = 7;
  OpenOver("Game");
  Press("BtnPlayers");
  EXPECT_EQ(GameData::QuestionDone(), 0);  // leaving the game ends it
  // The press only asks for the screen; it becomes active in the following frame.
  eng().RunFrames(1);
  EXPECT_EQ(screens().ActiveScreenName(), "Player");

  OpenOver("Player");
  GameData::QuestionDone() = 3;  // not over a game: left alone
  Press("LevelButton");
  eng().RunFrames(1);
  EXPECT_EQ(screens().ActiveScreenName(), "Level");
  EXPECT_EQ(GameData::QuestionDone(), 3);

  OpenOver("Level");
  Press("BtnCustom");
  EXPECT_NE(panel->Find("OwnChallenge"), nullptr);
  Press("BtnAchievements");
  EXPECT_NE(panel->Find("Achievements"), nullptr);
  Press("Background");  // the shade closes the panel
  EXPECT_TRUE(panel->IsDestroyed());
  // Earlier visits to the panel are recorded too, so only the last four actions are compared.
  // Closing through the shade ends them with both Close and End.
  const auto actions = SettingActions();
  EXPECT_EQ(std::vector<std::string>(actions.end() - 4, actions.end()),
            (std::vector<std::string>{"Open", "CustomChallenge", "Close", "End"}));
}

// Escaping works on UTF-8 bytes, so the two bytes of "é" become %C3%A9. The support text is
// filtered before it is escaped: characters such as ":" and "/" are dropped rather than turned
// into percent codes.
TEST_F(SettingsPanelTest, SupportAndRatingPages) {
  // Only letters, digits, "_", "." and spaces reach the page; spaces as %20.
  EXPECT_EQ(Special::MyEscapeURL("a b+c/d&é"), "a%20b%2Bc%2Fd%26%C3%A9");
  // A context with the shipped support and store pages.
  Context::Parts parts;
  parts.settings.dataDir = dataDir();
  parts.settings.seed = 12345;
  parts.settings.supportPage = "https://quillora.example/support/";
  parts.settings.storePage = "https://quillora.example/app";
  // Removes the old context first; otherwise the new one would be constructed while the old one is
  // still installed.
  Context::Install(nullptr);
  Context::Install(std::make_unique<Context>(std::move(parts)));
  // The recorder from SetUp belongs to the replaced context's clock, so a new one is made here and
  // the screens are registered again.
  auto service = std::make_unique<RecordingAnalyticsService>(&ctx().Clock());
  recorder = service.get();
  UAManager::SetService(std::move(service));
  for (const char* name : {"Player", "Level", "Game"})
    screens().Register(name, [] { return std::make_unique<engine::Screen>(); });

  const std::string id = GameData::WriterId();
  OpenOver("Level");
  Press("BtnContact");
  ASSERT_EQ(device().openedUrls.size(), 1u);
  // "id: <id> / <model>  <system>" without ":", "/", "-" and the like.
  std::string device_text = device().DeviceModel() + "  " + device().OperatingSystem();
  // isalnum is undefined for negative values, hence the cast for bytes above 127.
  std::erase_if(device_text, [](char c) {
    return !(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == ' ');
  });
  // Dropping ":" leaves one space before the id, and dropping "/" leaves two after it, hence %20
  // and then %20%20. The id is inserted as it is, so it must consist of characters that pass the
  // filter unchanged.
  const std::string expected = "https://quillora.example/support/contactus?app=1&info=id%20" + id +
                               "%20%20" + Special::MyEscapeURL(device_text);
  EXPECT_EQ(device().openedUrls[0], expected);
  EXPECT_TRUE(log().Has("Support Url : " + expected));

  Press("BtnRate");
  Press("BtnRate");
  EXPECT_EQ(device().openedUrls.back(), "https://quillora.example/app");
  // The count is kept in the preferences and rises with each press.
  EXPECT_EQ(ctx().Prefs().GetInt("RateClicked", 0), 2);
  EXPECT_TRUE(log().Has("RateUs function triggered, count : 2, isTest : False"));
  // RateClicked comes after the RateUs action of the same press, and carries the count as text
  // rather than as a number.
  const auto& last = recorder->events.back();
  EXPECT_EQ(last.name, "RateClicked");
  EXPECT_EQ(std::get<std::string>(*last.Find("count")), "2");
  const auto actions = SettingActions();
  EXPECT_EQ(std::count(actions.begin(), actions.end(), "RateUs"), 2);
  EXPECT_EQ(std::count(actions.begin(), actions.end(), "ContactUs"), 1);
}

}  // namespace
}  // namespace quillora
