#include "startup/loading_manager.h"

#include <charconv>
#include <exception>
#include <memory>
#include <stdexcept>

#include "analytics/ua_manager.h"
#include "config/remote_config_container.h"
#include "config/remote_config_keys.h"
#include "config/remote_services_manager.h"
#include "content/content_loader.h"
#include "content/load_level_data.h"
#include "engine/core/time.h"
#include "engine/engine.h"
#include "engine/scene/node_tweens.h"
#include "engine/screens/screen_manager.h"
#include "engine/tasks/awaiters.h"
#include "models/onboarding_config.h"
#include "onboarding/onboarding_interface.h"
#include "platform/context.h"
#include "settings/special_pages.h"
#include "startup/onboarding_templates.h"
#include "storage/auto_name_count.h"
#include "storage/game_data.h"
#include "storage/game_statistics.h"
#include "storage/roster_storage.h"

namespace quillora {
namespace {

// A part of the loading screen's layout; its parts go only with the screen, so one that has
// gone is a fault in the screen, said as such instead of written through.
engine::Node& Part(const engine::NodeRef& ref) {
  engine::Node* node = ref.Get();
  if (!node) throw std::logic_error("loading screen: a part of its layout has gone");
  return *node;
}

// The pack with this number in GameData::Levels() now, if it is still there.
Models::Category* LevelWithNumber(int mainCategory) {
  for (Models::Category& pack : GameData::Levels())
    if (pack.main_category == mainCategory) return &pack;
  return nullptr;
}

// The onboarding switches of the applied configuration; while none has arrived (the fetch
// did not complete within the bounded wait) the default, onboarding off.
Models::OnboardingConfig ReadOnboardingConfig() {
  return RemoteConfigContainer::OnboardingConfig().value_or(Models::OnboardingConfig{});
}

}  // namespace

// The templates and contactPage are public members read only when needed, so they can still be
// replaced after construction.
LoadingManager::LoadingManager() {
  _views = BuildLoaderLayout(Root());
  onboardingClassicTemplate = ClassicOnboardingTemplate();
  onboardingSegmentTemplate = SegmentOnboardingTemplate();
  contactPage = [] { Special::ContactUs(); };
  _views.btnRetry->AddListener([this] { Retry(); });
  _views.btnContactUs->AddListener([this] { ContactUs(); });
  _views.btnUpdate->AddListener([this] { OnClickUpdate(); });
}

LoadingManager::~LoadingManager() {
  // The tween writes to a node of this screen's layout, so it must not run on after the screen.
  _progressTween.Kill();
}

void LoadingManager::Open() {
  Context& ctx = Context::Current();
  ctx.Device().SetTargetFrameRate(60);
  GameData::LoadPreviousPlayerList();
  // One app start, however often Retry opens this screen again.
  if (!GameData::SessionRecordedThisRun()) {
    GameData::NewSessionStarting();
    GameData::KeepBestDayStreak();
  }
  isTesting = ctx.Settings().environment == "staging";
  ctx.Logger().SetConsoleShown(isTesting);
  GameData::TestEnvironment() = isTesting;
  Start(Run());
}

engine::Task LoadingManager::Run() {
  Context& ctx = Context::Current();
  co_await RemoteServicesManager::Initialize(isTesting);
  UAManager::SendActionEvent("Loading", "Welcome");
  AnimateProgress(0.15f);

  RemoteServicesManager::GetRemoteConfig();
  // Resumes in the frame the configuration arrives (completions come before the timed steps),
  // not at the next quarter second after it.
  const double limit = ctx.Clock().Time() + kRemoteConfigWaitSeconds;
  auto configOrLimit = [&ctx, limit] {
    return RemoteServicesManager::IsRemoteConfigReady() ||
           ctx.Clock().Time() >= limit - engine::kTimeEpsilon;
  };
  co_await engine::WaitUntil(configOrLimit);

  if (IsNeedToUpdate()) {
    Part(_views.objLoading).SetActive(false);
    Part(_views.fatalErrorToHide).SetActive(false);
    Part(_views.objForceUpdate).SetActive(true);
    engine::node_tweens::FadeFromTo(Part(_views.objForceUpdate), 0, 1, 0.3);
    _stage = Stage::ForcedUpdate;
    co_return;
  }
  AnimateProgress(0.6f);
  if (ctx.Prefs().HasKey(kChangingLanguageKey)) ctx.Prefs().DeleteKey(kChangingLanguageKey);
  UAManager::SendActionEvent("Loading", "Open");
  Special::SetupAutoNameList();
  _canShowOnboarding = CanShowOnboarding();

  Part(_views.objLoading).SetActive(true);
  _catalogueAt = ctx.Clock().Time();
  std::optional<Models::ServerResponse> catalogue = co_await ContentLoader::LoadContent();
  if (!catalogue) {
    ctx.Logger().Write("Loader", "No catalogue from the server or the cache");
    Part(_views.objLoading).SetActive(false);
    Part(_views.fatalErrorToHide).SetActive(false);
    Part(_views.fatalError).SetActive(true);
    engine::node_tweens::FadeFromTo(Part(_views.fatalError), 0, 1, 0.3);
    _stage = Stage::FatalError;
    co_return;
  }
  GameData::Levels() = std::move(catalogue->categories);
  GameData::BackupChallenges() = std::move(catalogue->top_challenges);
  // The preloading belongs to the app, not to this screen: it goes on after the switch.
  engine::Current().Start([done = _preloadDone]() -> engine::Task {
    co_await LoadFreeCategories();
    *done = true;
  });

  if (_canShowOnboarding) {
    Part(_views.objLoading).SetActive(false);
    _stage = Stage::Onboarding;
    co_await ShowOnBoarding();
  }
  // The bar's last stretch is the last beat of the screen: it runs quickly and the switch
  // follows its end, with no still pause after it.
  AnimateProgress(1, kFinalBeatSeconds);
  co_await engine::WaitForTween(_progressTween);

  _stage = Stage::Finished;
  const bool toLevel = _canShowOnboarding;
  UAManager::SendActionEvent("Loading", "LoadingOK");
  UAManager::SendActionEvent("Loading", "End");
  co_await engine::NextFrame();
  engine::ScreenManager::Current().LoadScreen(toLevel ? "Level" : "Player");
}

void LoadingManager::AnimateProgress(float target, double seconds) {
  _progressTarget = target;
  _progressTween.Kill();
  _progressTween =
      engine::node_tweens::Width(Part(_views.progressFill), target * _views.progressWidth, seconds);
}

float LoadingManager::Progress() const {
  return _views.progressWidth > 0 ? Part(_views.progressFill).Size().x / _views.progressWidth : 0;
}

void LoadingManager::Retry() {
  UAManager::SendActionEvent("Loading", "Retry");
  // Goes through the registered name, so a new LoadingManager runs the whole sequence again
  // instead of resuming this one.
  engine::ScreenManager::Current().LoadScreen("Loader");
}

void LoadingManager::ContactUs() {
  UAManager::SendActionEvent("Loading", "ContactUs");
  // Calling an empty std::function throws, hence the test.
  if (contactPage) contactPage();
}

void LoadingManager::OnClickUpdate() {
  Context::Current().Device().OpenUrl(GameData::GetAppUrl());
}

// "7.5.0" gives {7, 5, 0}; "7", "7.", "7.5b" and "1.2.3.4.5" give none.
std::optional<std::vector<int>> LoadingManager::ParseVersion(std::string_view text) {
  std::vector<int> parts;
  size_t start = 0;
  while (true) {
    const size_t dot = text.find('.', start);
    const std::string_view part =
        text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    int value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // from_chars stops at the first character that is no digit, so "5b" is caught by the end
    // check. It accepts a minus sign, which the last test refuses, and reports overflow as an
    // error.
    if (part.empty() || error != std::errc() || end != part.data() + part.size() || value < 0)
      return std::nullopt;
    parts.push_back(value);
    if (parts.size() > 4) return std::nullopt;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (parts.size() < 2) return std::nullopt;
  return parts;
}

int LoadingManager::CompareVersions(std::string_view first, std::string_view second) {
  const auto a = ParseVersion(first), b = ParseVersion(second);
  // This 0 looks the same as equality, so IsNeedToUpdate parses both texts itself in order to log
  // the bad one.
  if (!a || !b) return 0;
  for (size_t i = 0; i < std::max(a->size(), b->size()); ++i) {
    // A missing part counts as lower than any present one.
    const int x = i < a->size() ? (*a)[i] : -1;
    // ParseVersion lets no negative part through, so -1 is below any real one: 7.5 against 7.5.0
    // ends as -1 against 0.
    const int y = i < b->size() ? (*b)[i] : -1;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

std::string LoadingManager::MinimumVersion() {
  // Only an iPhone reads the iOS key; the desktop edition plays as the Android build does, as
  // its catalogue path says (net/endpoints.h). No default: a configuration without the key
  // names no minimum, and one missing key must not stop every start.
  const bool ios = Context::Current().Device().Platform() == PlatformKind::IPhone;
  return RemoteServicesManager::GetRemoteString(
      ios ? RemoteConfigKeys::MinimumVersionForForceUpdateIOS
          : RemoteConfigKeys::MinimumVersionForForceUpdateAndroid,
      "");
}

bool LoadingManager::IsNeedToUpdate() {
  Context& ctx = Context::Current();
  const std::string minimum = MinimumVersion();
  const std::string installed = ctx.Device().AppVersion();
  ctx.Logger().Write("Current version : " + installed + ", Remote version number : " + minimum);
  if (minimum.empty()) {
    ctx.Logger().Write("Loader",
                       "No minimum version in the remote configuration; no forced update");
    return false;
  }
  if (!ParseVersion(minimum)) {
    ctx.Logger().Write("Loader", "Minimum version '" + minimum +
                                     "' is not a version of 2 to 4 numbers; no forced update");
    return false;
  }
  if (!ParseVersion(installed)) {
    ctx.Logger().Write("Loader", "Installed version '" + installed +
                                     "' is not a version of 2 to 4 numbers; no forced update");
    return false;
  }
  return CompareVersions(installed, minimum) < 0;
}

bool LoadingManager::CanShowOnboarding() {
  // The stored key wins over the configuration, so a finished onboarding does not return when the
  // switch is on.
  if (Context::Current().Prefs().HasKey(kFinishedOnboardingKey)) return false;
  return ReadOnboardingConfig().OnboardingEnable;
}

engine::Task LoadingManager::ShowOnBoarding() {
  Context& ctx = Context::Current();
  const OnboardingTemplate& templ =
      ReadOnboardingConfig().EnableSegment ? onboardingSegmentTemplate : onboardingClassicTemplate;
  engine::Node* view = templ.build ? &templ.build(Part(_views.onboardingParent)) : nullptr;
  _onboarding = view ? view->Ref() : engine::NodeRef();
  IOnboarding* onboarding = view ? view->GetComponentInChildren<IOnboarding>(true) : nullptr;
  if (onboarding) {
    // The onboarding ends with the player's taps: a still page of it sleeps meanwhile.
    auto completed = [ref = _onboarding, onboarding] { return !ref || onboarding->IsCompleted(); };
    co_await engine::WaitForChange(completed);
  } else {
    ctx.Logger().Write("[Loader] '" + templ.name +
                       "' has no IOnboarding component, skipping onboarding.");
  }
  ctx.Prefs().SetInt(kFinishedOnboardingKey, 1);
  if (engine::Node* still = _onboarding.Get()) still->Destroy();
}

namespace {

// Free packs loaded side by side at most; a long list offline then takes a few frames per
// batch instead of a round trip per pack one after the other.
constexpr int kPreloadsAtOnce = 6;

engine::Task PreloadOne(int number, std::string name, std::shared_ptr<int> running) {
  // Made before the co_await: g++ 12 can destroy a lambda written in its operand twice.
  std::function<Models::Category*()> locate = [number] { return LevelWithNumber(number); };
  try {
    co_await LoadLevelData::LoadChallenges(number, std::move(locate));
    Context::Current().Logger().Write("Loaded challenges for category: " + name);
  } catch (const std::exception& e) {
    Context::Current().Logger().Write(
        "Loader", std::string("Failed to load free category ") + name + ": " + e.what());
  }
  // Reached after a caught failure as well; a slot left taken would keep LoadFreeCategories
  // waiting and the preload flag false.
  --*running;
}

}  // namespace

// With eight free packs, six start at once and the seventh waits until one of them ends.
engine::Task LoadingManager::LoadFreeCategories() {
  Log& log = Context::Current().Logger();
  // The free packs as they stand now; each is found again after every wait, so a screen
  // that reorders GameData::Levels() meanwhile cannot send a list to the wrong pack.
  std::vector<int> numbers;
  for (const Models::Category& pack : GameData::Levels())
    if (pack.free) numbers.push_back(pack.main_category);
  auto running = std::make_shared<int>(0);
  for (int number : numbers) {
    auto roomForOne = [running] { return *running < kPreloadsAtOnce; };
    co_await engine::WaitUntil(roomForOne);
    const Models::Category* pack = LevelWithNumber(number);
    // A pack that left the list during the wait is skipped before it takes a slot.
    if (!pack) continue;
    log.Write("Loading free category: " + pack->name);
    // Counted before the start, so the task's own decrement always has a matching increment.
    ++*running;
    engine::Current().Start(PreloadOne(number, pack->name, running));
  }
  auto allDone = [running] { return *running == 0; };
  // With no free packs the count is already 0.
  co_await engine::WaitUntil(allDone);
}

}  // namespace quillora
