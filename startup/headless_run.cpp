#include "startup/headless_run.h"

#include <chrono>
#include <thread>

#include <fmt/format.h>

#include "analytics/ua_manager.h"
#include "content/content_language.h"
#include "content/content_loader.h"
#include "engine/engine.h"
#include "engine/screens/screen_manager.h"
#include "net/http_host.h"
#include "platform/context.h"
#include "startup/app_start.h"
#include "startup/loading_manager.h"
#include "storage/game_data.h"

namespace quillora {
namespace {
using Clock = std::chrono::steady_clock;

// One frame of 1/60 s game time, lasting as long in real time while the network is busy.
void Frame(engine::Engine& engine, Clock::time_point& last) {
  engine.Frame(GameClock::kHeadlessStep);
  if (Http::Client().Pending() > 0) {
    const auto next = last + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(GameClock::kHeadlessStep));
    std::this_thread::sleep_until(next);
  }
  last = Clock::now();
}

}  // namespace

std::string LoadedContentReport() {
  const auto& packs = GameData::Levels();
  const std::string& language = Context::Current().Localization().CurrentLanguage();
  // A language the packs are not written in yet gets the English ones.
  const std::string shown = ContentLanguage::FellBack()
                                ? ContentLanguage::Name() + ", none written in " + language + " yet"
                                : language;
  std::string text = fmt::format("Catalogue ({}): {} packs, {} backup challenges\n", shown,
                                 packs.size(), GameData::BackupChallenges().size());
  int freePacks = 0, freeLoaded = 0;
  for (const Models::Category& pack : packs) {
    std::string state = "challenges on demand";
    if (pack.free) {
      ++freePacks;
      if (!pack.challenges.empty()) ++freeLoaded;
      state = pack.challenges.empty() ? "free, no challenges could be loaded"
                                      : fmt::format("free, {} challenges", pack.challenges.size());
    }
    text += fmt::format("  {} \"{}\": {}{}\n", pack.main_category, pack.name, state,
                        pack.sprite ? "" : ", no icon");
  }
  text += fmt::format("Free packs with challenges: {} of {}\n", freeLoaded, freePacks);
  if (const std::string source = ContentLoader::CatalogueSource(); !source.empty())
    text += "Catalogue " + source + "\n";
  return text;
}

int RunHeadlessStartup(Context& context, std::FILE* out, const HeadlessRunOptions& options,
                       std::FILE* err) {
  StartApp(context);
  engine::Engine& engine = context.State<engine::Engine>();
  engine::ScreenManager& screens = context.State<engine::ScreenManager>();
  auto last = Clock::now();
  int frames = 0;
  auto outOfFrames = [&] { return options.maxFrames > 0 && frames >= options.maxFrames; };
  auto run = [&](auto until) {
    while (!until() && !outOfFrames()) {
      Frame(engine, last);
      ++frames;
    }
  };
  using Stage = LoadingManager::Stage;
  auto loader = [&] { return dynamic_cast<LoadingManager*>(screens.CurrentScreen()); };
  // The last stage the loading screen reached, and its preloading flag (the screen goes
  // away once it hands over to the next screen).
  Stage stage = Stage::Running;
  std::shared_ptr<const bool> preloaded;
  run([&] {
    if (LoadingManager* current = loader()) {
      stage = current->State();
      preloaded = current->PreloadFlag();
    }
    return stage != Stage::Running;
  });
  if (stage == Stage::Onboarding || stage == Stage::Finished) {
    const double graceEnd = context.Clock().Time() + options.iconGraceSeconds;
    // The start is over. The free packs' preloading, late icons and the last analytics
    // flushes get a short grace before the program ends (the preloading runs in the
    // background and never holds the start); what is left then happens on the next start,
    // or when a pack is chosen.
    run([&] {
      return (*preloaded && Http::Client().Pending() == 0 && UAManager::PendingFlushes() == 0) ||
             context.Clock().Time() >= graceEnd;
    });
  }

  switch (stage) {
    case Stage::FatalError:
      std::fputs("quillora: No catalogue could be had from the content server or the cache.\n",
                 err);
      return kHeadlessNoCatalogue;
    case Stage::ForcedUpdate:
      std::fprintf(err,
                   "quillora: This version is too old: the update is required (version %s, "
                   "the content server asks for %s or newer).\n",
                   context.Device().AppVersion().c_str(), LoadingManager::MinimumVersion().c_str());
      return kHeadlessForcedUpdate;
    case Stage::Running:
      std::fprintf(err, "quillora: The startup did not finish within %d frames.\n",
                   options.maxFrames);
      return kHeadlessOutOfFrames;
    case Stage::Onboarding:
    case Stage::Finished:
      break;
  }
  std::fputs(LoadedContentReport().c_str(), out);
  if (!*preloaded)
    std::fputs(
        "The free packs were still loading when the run ended; the others load when chosen.\n",
        out);
  return kHeadlessLoaded;
}

}  // namespace quillora
