#pragma once
// LoadingManager: the "Loader" screen. It runs the startup sequence: the remote configuration
// with a bounded wait, the forced-update check, the content catalogue into GameData, the
// background preloading of the free packs, the first-run onboarding when it is due, and then
// the switch to "Player" (or "Level" right after an onboarding). Without a catalogue it shows
// the fatal error panel, whose Retry opens this screen again.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/screens/screen.h"
#include "engine/tasks/task.h"
#include "engine/tweens/tween.h"
#include "startup/loader_layout.h"

namespace quillora {

// A kind of onboarding view the loader can make: its name (for the log) and how to build it
// under a parent. The built view offers IOnboarding when it can be waited for.
struct OnboardingTemplate {
  std::string name;
  std::function<engine::Node&(engine::Node& parent)> build;
};

class LoadingManager : public engine::Screen {
 public:
  static constexpr double kRemoteConfigWaitSeconds = 10;
  static constexpr double kProgressSeconds = 0.5;
  // The bar's run to full once everything is loaded; the next screen opens when it ends.
  static constexpr double kFinalBeatSeconds = 0.1;
  static constexpr const char* kFinishedOnboardingKey = "IsFinishedOnboarding";
  static constexpr const char* kChangingLanguageKey = "ChangingLanguage";

  enum class Stage {
    Running,       // waiting for the configuration or the catalogue
    Onboarding,    // the catalogue is stored; the onboarding is on show
    Finished,      // the next screen has been asked for
    ForcedUpdate,  // final for this run
    FatalError,    // no catalogue; Retry reopens the screen
  };

  LoadingManager();
  ~LoadingManager() override;

  void Open() override;

  // Buttons of the fatal error panel and of the forced-update panel.
  void Retry();
  void ContactUs();
  void OnClickUpdate();

  // True when the installed version is below the remote minimum. A minimum that is missing, or
  // one (or an installed version) that is not a dotted version of 2 to 4 numbers, never forces
  // the update; that is logged.
  static bool IsNeedToUpdate();
  // The lowest version the remote configuration lets run on this platform ("Android" for every
  // device but an iPhone); empty when the configuration names none.
  static std::string MinimumVersion();
  // Negative when `first` is lower, 0 when equal, positive when higher; parts compared from
  // the left, a missing part lower than a present one (7.5 < 7.5.0). Texts that are not
  // versions compare as equal.
  static int CompareVersions(std::string_view first, std::string_view second);
  // The numbers of a dotted version of 2 to 4 numeric parts, or none.
  static std::optional<std::vector<int>> ParseVersion(std::string_view text);
  // No "IsFinishedOnboarding" stored and the onboarding switched on in the configuration.
  static bool CanShowOnboarding();
  // Shows the onboarding and completes once it is finished (or at once when the view cannot
  // be waited for); it is then marked finished and removed.
  engine::Task ShowOnBoarding();
  // The challenges of every free pack, one after the other; nothing waits for it.
  static engine::Task LoadFreeCategories();

  bool isTesting = false;
  OnboardingTemplate onboardingClassicTemplate;
  OnboardingTemplate onboardingSegmentTemplate;
  // Opens the maker's contact page (the settings' support page).
  std::function<void()> contactPage;

  Stage State() const { return _stage; }
  // The progress bar's fill, 0 to 1, and the target it is moving to.
  float Progress() const;
  float ProgressTarget() const { return _progressTarget; }
  // Game time at which the catalogue was asked for.
  std::optional<double> CatalogueRequestedAt() const { return _catalogueAt; }
  // True once the free packs' preloading of this run has ended.
  bool PreloadDone() const { return *_preloadDone; }
  // The same, readable after this screen is gone.
  std::shared_ptr<const bool> PreloadFlag() const { return _preloadDone; }
  // The onboarding view while it is on show.
  engine::Node* OnboardingView() const { return _onboarding.Get(); }
  const LoaderViews& Views() const { return _views; }

 private:
  engine::Task Run();
  void AnimateProgress(float target, double seconds = kProgressSeconds);

  LoaderViews _views;
  Stage _stage = Stage::Running;
  bool _canShowOnboarding = false;
  float _progressTarget = 0;
  engine::Tween _progressTween;
  std::optional<double> _catalogueAt;
  std::shared_ptr<bool> _preloadDone = std::make_shared<bool>(false);
  engine::NodeRef _onboarding;
};

}  // namespace quillora
