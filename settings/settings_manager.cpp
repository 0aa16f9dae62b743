/*
 * Runs the settings panel: it finds the layout's nodes by name, attaches the button and back
 * actions, and keeps what is shown in step with the stored settings. Open does the wiring once,
 * after the tree is built. Sound and vibration are written to GameData first and then redrawn from
 * it. A language change goes through a pending choice and a confirmation, after which the panel
 * refuses further input and the app quits. Other rows open a screen, a child panel or a special
 * page.
 */
#include "settings/settings_manager.h"

#include "analytics/ua_manager.h"
#include "config/remote_services_manager.h"
#include "custom/own_challenge_layout.h"
#include "engine/scene/button.h"
#include "engine/scene/image.h"
#include "engine/scene/node.h"
#include "engine/scene/node_tweens.h"
#include "engine/scene/text_label.h"
#include "engine/screens/back_action.h"
#include "engine/screens/screen_manager.h"
#include "engine/tasks/awaiters.h"
#include "platform/context.h"
#include "settings/achievements/achievements_layout.h"
#include "settings/special_pages.h"
#include "storage/game_data.h"
#include "storage/text_lookup.h"
#include "ui/icons.h"
#include "ui/palette.h"
#include "ui/widgets.h"

namespace quillora {

// The name is searched for through the whole panel, not just among direct children. A name the
// tree lacks is skipped without notice, so renaming a node in the layout quietly disconnects it
// here.
void SettingsManager::Show(std::string_view name, bool shown) const {
  if (engine::Node* node = GetNode().Find(name)) node->SetActive(shown);
}

// The panel's events share the name "Setting" and differ only in actionName.
void SettingsManager::SendSetting(std::string_view action) {
  UAManager::SendCustomEvent("Setting", {{"actionName", action}});
}

// The layout calls this after adding its nodes and before arranging them. Listeners go only to
// nodes that exist by now, and rows hidden here are left out when the layout measures the card. A
// second call returns at once, which keeps listeners from being attached twice.
void SettingsManager::Open() {
  if (_opened) return;
  _opened = true;
  _showLanguageChange = RemoteServicesManager::GetRemoteBool("ShowLanguageChange", true);

  // Listeners capture this. They sit on buttons below the component's own node, so they belong to
  // the same tree as the component.
  const auto bind = [this](std::string_view name, auto action) {
    if (auto* button = GetNode().FindComponent<engine::Button>(name))
      button->AddListener([this, action] { (this->*action)(); });
  };
  bind("Background", &SettingsManager::Close);
  bind("ObjClose", &SettingsManager::Close);
  bind("BtnSound", &SettingsManager::CLickSound);
  bind("BtnVibration", &SettingsManager::OnClickVibration);
  // A tap on a switch itself does what a tap on its row does.
  for (auto [name, action] : {std::pair{"SoundToggle", &SettingsManager::CLickSound},
                              std::pair{"VibrationToggle", &SettingsManager::OnClickVibration}})
    if (auto* button = GetNode().FindComponent<engine::Button>(name)) {
      // Earlier listeners are dropped so that one tap runs one action. The switch then takes its
      // position from the stored setting through ShowSwitches, not from the tap itself.
      button->RemoveAllListeners();
      button->AddListener([this, action = action] { (this->*action)(); });
    }
  bind("LanguageButton", &SettingsManager::Language);
  bind("BtnLanguageBack", &SettingsManager::CLoseLanguage);
  bind("BtnContact", &SettingsManager::ContactUs);
  bind("BtnRate", &SettingsManager::RateUs);
  bind("BtnPlayers", &SettingsManager::PlayerList);
  bind("LevelButton", &SettingsManager::BackToLevel);
  bind("BtnCustom", &SettingsManager::Custom);
  bind("BtnAchievements", &SettingsManager::OpenAchievements);
  if (auto* confirm = GetNode().FindComponent<engine::Button>("BtnConfirmChangeLanguage"))
    confirm->AddListener([this] { ApproveLanguageChange(true); });
  if (auto* cancel = GetNode().FindComponent<engine::Button>("BtnCancelChangeLanguage"))
    cancel->AddListener([this] { ApproveLanguageChange(false); });
  // One button per language of the localisation table, named after it.
  for (const std::string& language : Context::Current().Localization().Languages())
    if (engine::Node* row = GetNode().Find("Lang_" + language))
      if (auto* button = row->GetComponent<engine::Button>())
        button->AddListener([this, language] { SelectLanguage(language); });

  // Back closes what was opened last: the confirmation box (as its cancel), the language
  // list, then the panel; once a change is confirmed it waits for the restart.
  GetNode().AddComponent<engine::BackAction>([this] { Close(); });
  const auto back = [this](std::string_view name, std::function<void()> action) {
    if (engine::Node* node = GetNode().Find(name))
      node->AddComponent<engine::BackAction>(std::move(action));
  };
  back("ObjLanguage", [this] { CLoseLanguage(); });
  back("ConfirmLanguage", [this] { ApproveLanguageChange(false); });
  // The blocker gets an empty function: after a confirmed change there is nothing to go back to,
  // and Close also returns early by then.
  back("ObjBlockAfterConfirm", {});

  // Opening.
  _sceneName = engine::ScreenManager::Current().ActiveScreenName();
  // The row leading to the packs, with its separator, appears only when the panel lies over the
  // "Player" screen. A separator is hidden together with its row, or it would be left standing
  // alone.
  const bool overPlayer = _sceneName == "Player";
  Show("LevelButton", overPlayer);
  Show("LevelButtonUnderline", overPlayer);
  Show("LanguageButton", _showLanguageChange);
  Show("LanguageButtonUnderline", _showLanguageChange);
  Show("ObjLanguage", false);
  Show("ConfirmLanguage", false);
  Show("ObjBlockAfterConfirm", false);
  ShowSwitches();
  // The count is filled in once per opening; the methods here do not refresh it later.
  if (auto* count = GetNode().FindComponent<engine::Text>("TmpPlayerCount"))
    count->SetText(std::to_string(GameData::Players().size()));
  SendSetting("Open");
}

// Redraws both settings from GameData, so callers must store a new value before calling it. Each
// lookup asks for one component type: a node may carry an image or a font glyph, and the type it
// lacks is skipped.
void SettingsManager::ShowSwitches() {
  const bool sound = GameData::Sound(), vibration = GameData::Vibration();
  if (auto* image = GetNode().FindComponent<engine::Image>("ImageSound"))
    image->sprite = sound ? kSoundOn : kSoundOff;
  if (auto* image = GetNode().FindComponent<engine::Image>("ImgVibration"))
    image->sprite = vibration ? kVibrateOn : kVibrateOff;
  // Icons drawn from the icon font show the state by their glyph and colour.
  if (auto* glyph = GetNode().FindComponent<engine::Text>("ImageSound")) {
    glyph->SetText(sound ? ui::icons::kVolumeOn : ui::icons::kVolumeOff);
    glyph->SetColor(sound ? ui::palette::kGold : ui::palette::kTextFaint);
  }
  // Vibration keeps its glyph in both states and changes only the colour, whereas sound changes
  // both.
  if (auto* glyph = GetNode().FindComponent<engine::Text>("ImgVibration"))
    glyph->SetColor(vibration ? ui::palette::kGold : ui::palette::kTextFaint);
  // The switches of the layout follow the same state.
  if (auto* toggle = GetNode().FindComponent<ui::ToggleSwitch>("SoundToggle"))
    toggle->SetOn(sound, !_opened || !_shownOnce);
  if (auto* toggle = GetNode().FindComponent<ui::ToggleSwitch>("VibrationToggle"))
    toggle->SetOn(vibration, !_opened || !_shownOnce);
  // Set after both switches, so that they get the same second argument: true on the first pass,
  // false on later ones made by taps.
  _shownOnce = true;
}

// Flips the stored value rather than anything on screen. With sound on, a tap stores false, the
// redraw reads that false back, and "SoundOFF" is sent.
void SettingsManager::CLickSound() {
  const bool on = !GameData::Sound();
  GameData::SetSound(on);
  ShowSwitches();
  SendSetting(on ? "SoundON" : "SoundOFF");
}

// Takes the same order as CLickSound: store, redraw, report.
void SettingsManager::OnClickVibration() {
  const bool on = !GameData::Vibration();
  GameData::SetVibration(on);
  ShowSwitches();
  SendSetting(on ? "VibrationON" : "VibrationOFF");
}

// The list stretches over the card and has its own back button, so the card's close button is
// hidden until the list closes.
void SettingsManager::Language() {
  Show("ObjLanguage", true);
  Show("ObjClose", false);
}

void SettingsManager::CLoseLanguage() {
  Show("ObjLanguage", false);
  Show("ObjClose", true);
}

// Only notes the choice and asks; nothing is stored until ApproveLanguageChange. Choosing the
// language already in use, or tapping once a change is confirmed, does nothing.
void SettingsManager::SelectLanguage(const std::string& str) {
  if (_closing) return;
  if (str == Context::Current().Localization().CurrentLanguage()) return;
  pendingLanguage = str;
  if (auto* text = GetNode().FindComponent<engine::Text>("TmpNextLanguage"))
    text->SetText(TextLookup::GetTextByLanguage("Level/LanguageName", str));
  // The question itself in the chosen language too, so a player who picked it can read it.
  if (auto* question = GetNode().FindComponent<engine::Text>("TmpChangeQuestion"))
    question->SetText(TextLookup::GetTextByLanguage("Settings/Change language", str));
  Show("ConfirmLanguage", true);
  // The full path matters because the settings panel has a "Card" of its own, which a search by
  // that name alone could return. Only the box is scaled, not the whole confirmation node.
  if (engine::Node* box = GetNode().FindPath("ConfirmLanguage/Card"))
    engine::node_tweens::ScaleFromTo(*box, glm::vec3(0.86f), glm::vec3(1), 0.32)
        .SetEase(engine::Ease::OutBack)
        .SetRealtime();
}

// Ends the question opened by SelectLanguage. Refusing restores the panel; accepting stores the
// language and leads to QuitAfterDelay. The back action of the box comes here too, as a refusal.
void SettingsManager::ApproveLanguageChange(bool accept) {
  if (_closing) return;
  // Refusing closes the list along with the box, so the player is back at the rows and the close
  // button must return as well.
  if (!accept) {
    Show("ConfirmLanguage", false);
    Show("ObjLanguage", false);
    Show("ObjClose", true);
    pendingLanguage.clear();
    SendSetting("ChangeLanguageCancel");
    return;
  }
  Context& ctx = Context::Current();
  SendSetting("ChangeLanguageConfirm");
  // From here on SelectLanguage, Close and a second answer all return early, so the pending
  // language stays as it is and the panel stays alive until the quit.
  _closing = true;
  Show("ObjBlockAfterConfirm", true);
  // These files are removed before the restart so that the next start does not find them; a file
  // that is absent is passed over.
  for (const char* name : kLanguageCacheFiles) {
    const std::string path = ctx.Files().DataFolder() + "/" + name;
    if (ctx.Files().Exists(path)) ctx.Files().Delete(path);
  }
  // A refused language is only logged; the steps below run either way and the app still closes.
  if (!ctx.Localization().SetCurrentLanguage(pendingLanguage))
    ctx.Logger().Write("Settings: language " + pendingLanguage + " is not enabled");
  // Written to the preferences because no member of this object outlives the restart.
  ctx.Prefs().SetInt(kChangingLanguageKey, 1);
  for (const char* name : {"BtnConfirmChangeLanguage", "BtnCancelChangeLanguage"})
    if (auto* button = GetNode().FindComponent<engine::Button>(name)) button->interactable = false;
  Start(QuitAfterDelay());
}

// Start lets the caller return while this waits, so the blocker can be seen before the app goes.
// The component has to outlive the wait, which is why Close does nothing once _closing is set.
engine::Task SettingsManager::QuitAfterDelay() {
  co_await engine::Wait(kQuitDelay);
  QuitApp();
}

// The log entry comes first, as code after the quit cannot be relied on to run.
void SettingsManager::QuitApp() {
  Context& ctx = Context::Current();
  ctx.Logger().Write("Settings: the app closes for the language change");
  ctx.Device().QuitAndRestart();
}

void SettingsManager::ContactUs() {
  SendSetting("ContactUs");
  Special::ContactUs();
}

void SettingsManager::RateUs() {
  SendSetting("RateUs");
  Special::RateUs();
}

// QuestionDone returns a reference, so the assignment resets the stored counter itself. That
// happens only when a game is left this way; from other screens the counter keeps its value.
void SettingsManager::PlayerList() {
  SendSetting("AddPlayers");
  if (_sceneName == "Game") GameData::QuestionDone() = 0;
  engine::ScreenManager::Current().LoadScreen("Player");
}

void SettingsManager::BackToLevel() {
  if (_sceneName == "Game") GameData::QuestionDone() = 0;
  // The screen below may hold the group back (the players screen wants two players first);
  // the panel then makes way for what it asks.
  if (!engine::ScreenManager::Current().LoadScreen("Level")) Close();
}

// The new panel becomes a child of this one, which owns it from then on: it goes away with the
// settings panel at the latest.
void SettingsManager::Custom() {
  SendSetting("CustomChallenge");
  GetNode().AddChild(BuildOwnChallengePanel());
}

// Built anew on each tap, so it reflects the totals of that moment. Its back button destroys only
// its own root, and the settings panel stays open beneath it.
void SettingsManager::OpenAchievements() {
  GetNode().AddChild(BuildAchievementsPanel());
}

// Destroying the node comes last because this component goes with it; no member should be used
// after that call. The early return keeps the pending quit from losing its owner.
void SettingsManager::Close() {
  if (_closing) return;
  SendSetting("Close");
  SendSetting("End");
  GetNode().Destroy();
}

}  // namespace quillora
