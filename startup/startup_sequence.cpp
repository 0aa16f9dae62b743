#include "startup/startup_sequence.h"

#include <exception>
#include <functional>

#include "analytics/ua_manager.h"
#include "config/remote_services_manager.h"
#include "content/content_loader.h"
#include "content/load_level_data.h"
#include "engine/engine.h"
#include "engine/tasks/awaiters.h"
#include "platform/context.h"
#include "storage/game_data.h"

namespace quillora {
namespace {

// The pack with this number in GameData::Levels() now, if it is still there.
Models::Category* LevelWithNumber(int mainCategory) {
  for (Models::Category& pack : GameData::Levels())
    if (pack.main_category == mainCategory) return &pack;
  return nullptr;
}

}  // namespace

engine::Task LoadFreeCategories() {
  Log& log = Context::Current().Logger();
  try {
    // The free packs as they stand now; each is found again after every wait, so a screen
    // that reorders GameData::Levels() meanwhile cannot send a list to the wrong pack.
    std::vector<int> numbers;
    for (const Models::Category& pack : GameData::Levels())
      if (pack.free) numbers.push_back(pack.main_category);
    for (int number : numbers) {
      const Models::Category* pack = LevelWithNumber(number);
      if (!pack) continue;
      const std::string name = pack->name;
      log.Write("Loading free category: " + name);
      // Made before the co_await: g++ 12 can destroy a lambda written in its operand twice.
      std::function<Models::Category*()> locate = [number] { return LevelWithNumber(number); };
      co_await LoadLevelData::LoadChallenges(number, std::move(locate));
      log.Write("Loaded challenges for category: " + name);
    }
  } catch (const std::exception& e) {
    log.Write("Loader", std::string("Failed to load free categories: ") + e.what());
  }
}

void StartupSequence::Start() {
  _outcome = Outcome::Running;
  _preloadDone = std::make_shared<bool>(false);
  _catalogueAt.reset();
  StepOwner::Start(Run());
}

engine::Task StartupSequence::Run() {
  Context& ctx = Context::Current();
  GameData::NewSessionStarting();
  const bool isTesting = ctx.Settings().environment == "staging";
  ctx.Logger().SetConsoleShown(isTesting);
  GameData::TestEnvironment() = isTesting;

  co_await RemoteServicesManager::Initialize(isTesting);
  UAManager::SendActionEvent("Loading", "Welcome");

  RemoteServicesManager::GetRemoteConfig();
  const double limit = ctx.Clock().Time() + kRemoteConfigWaitSeconds;
  while (!RemoteServicesManager::IsRemoteConfigReady() && ctx.Clock().Time() < limit)
    co_await engine::Wait(kRemoteConfigPollSeconds);

  if (ctx.Prefs().HasKey("ChangingLanguage")) ctx.Prefs().DeleteKey("ChangingLanguage");
  UAManager::SendActionEvent("Loading", "Open");

  _catalogueAt = ctx.Clock().Time();
  std::optional<Models::ServerResponse> catalogue = co_await ContentLoader::LoadContent();
  if (!catalogue) {
    ctx.Logger().Write("Loader", "No catalogue from the server or the cache");
    _outcome = Outcome::NoCatalogue;
    co_return;
  }
  GameData::Levels() = std::move(catalogue->categories);
  GameData::BackupChallenges() = std::move(catalogue->top_challenges);
  // The preloading belongs to the app, not to this sequence: it goes on when the sequence's
  // owner is gone.
  engine::Current().Start([done = _preloadDone]() -> engine::Task {
    co_await LoadFreeCategories();
    *done = true;
  });

  UAManager::SendActionEvent("Loading", "LoadingOK");
  UAManager::SendActionEvent("Loading", "End");
  _outcome = Outcome::Loaded;
}

}  // namespace quillora
