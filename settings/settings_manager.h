#pragma once
// SettingsManager: the settings panel, an overlay over the Player, pack ("Level") and game
// screens. It switches sound and vibration, changes the language (after a confirmation; the
// app then closes and the next start loads everything in the new language), opens the support
// and rating pages, and leads to the player list, the pack screen, the group's own challenges
// and the achievements. It lives on the panel's root node; settings/settings_layout.h builds
// the nodes it finds by name.

#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/component.h"
#include "engine/tasks/step_owner.h"
#include "engine/tasks/task.h"

namespace quillora::engine {
class Button;
class Image;
class Node;
class Text;
}  // namespace quillora::engine

namespace quillora {

class SettingsManager : public engine::Component, public engine::StepOwner {
 public:
  // Seconds between a confirmed language change and the end of the app.
  static constexpr double kQuitDelay = 2.0;
  // The cache files of an earlier content format, removed on a language change.
  static constexpr const char* kLanguageCacheFiles[] = {"Categories.json", "Chalenges.json",
                                                        "LoaderBackup.json"};
  static constexpr const char* kChangingLanguageKey = "ChangingLanguage";

  // Sprite names of the switch icons.
  static constexpr const char* kSoundOn = "SoundOn";
  static constexpr const char* kSoundOff = "SoundOff";
  static constexpr const char* kVibrateOn = "VibrateOn";
  static constexpr const char* kVibrateOff = "VibrateOff";

  SettingsManager() = default;
  std::unique_ptr<engine::Component> Clone() const override { return nullptr; }

  // Creation and opening: finds the panel's controls, connects them and shows the current
  // state (the pack button only over the Player screen, the language button only when the
  // remote configuration allows it), then sends "Setting" "Open".
  void Open();

  void CLickSound();
  void OnClickVibration();
  void Language();
  void CLoseLanguage();
  void SelectLanguage(const std::string& str);
  void ApproveLanguageChange(bool accept);
  void QuitApp();
  void ContactUs();
  void RateUs();
  void PlayerList();
  void BackToLevel();
  void Custom();
  void OpenAchievements();
  void Close();

  const std::string& SceneName() const { return _sceneName; }
  const std::string& PendingLanguage() const { return pendingLanguage; }
  bool ShowLanguageChange() const { return _showLanguageChange; }
  // True from a confirmed language change until the app ends.
  bool Closing() const { return _closing; }

 private:
  engine::Task QuitAfterDelay();
  void ShowSwitches();
  void SendSetting(std::string_view action);
  void Show(std::string_view name, bool shown) const;

  std::string pendingLanguage;
  std::string _sceneName;
  bool _showLanguageChange = true;
  bool _closing = false;
  bool _opened = false;
  bool _shownOnce = false;
};

}  // namespace quillora
