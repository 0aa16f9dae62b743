/*
 * Plays a number of whole games without a display and prints each card, each ranking and a
 * summary. Settings become options, LoadContent fills GameData with the catalogue and the packs to
 * play, and each game then gets a freshly loaded screen, a card callback and its own autoplay.
 * RunUntil drives the frames of both the loading and the games, so coroutines and buttons move on
 * only while it runs. The packs and players must be in GameData before the first screen is loaded.
 * Totals gathers counts through the callback over the whole run.
 */
#include "game/simulation/game_simulation.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "analytics/ua_manager.h"
#include "config/remote_services_manager.h"
#include "config/wheel_color_data.h"
#include "content/content_loader.h"
#include "content/load_level_data.h"
#include "engine/engine.h"
#include "engine/screens/screen_manager.h"
#include "game/challenge_id_lists.h"
#include "game/game_over.h"
#include "game/game_screen.h"
#include "net/http_host.h"
#include "platform/context.h"
#include "platform/recording_analytics_service.h"
#include "storage/auto_name_count.h"
#include "storage/game_data.h"

namespace quillora {
namespace {

// The roster of a simulated group.
const char* kNames[] = {"Alex",  "Billie", "Camille", "Dario", "Elif",
                        "Farah", "Gus",    "Hana",    "Ivo",   "Jade"};

// Frames of game time a single game may take before the run counts as stuck.
constexpr int kFramesPerGameLimit = 60 * 60 * 60;

// Keeps a card's text on one line of the printout; each break becomes one space, so "\r\n" gives
// two.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

// Splits a stored list such as "12/7/30" into 12, 7 and 30. Empty parts are passed over, so an
// empty list or a stray slash adds no id.
std::vector<int> SeenIds(const std::string& list) {
  std::vector<int> ids;
  std::stringstream in(list);
  std::string part;
  while (std::getline(in, part, '/'))
    if (!part.empty()) ids.push_back(std::atoi(part.c_str()));
  return ids;
}

// Counts over the whole run, not per game. Backup and custom cards are in `cards` but are kept out
// of perPack and the three repeat counts.
struct Totals {
  int cards = 0;
  std::map<int, int> perPack;
  int repeatsWithinGames = 0;
  int repeatsAcrossGames = 0;
  int repeatsBeforeUsedUp = 0;
  int backupCards = 0;
  int customCards = 0;
  std::set<std::pair<int, int>> everSeen;   // (pack, id)
  std::map<int, std::set<int>> sinceReset;  // pack -> ids handed out since its last reset
};

// Runs frames of 1/60 s of game time until `done`, at most `limit` of them. While a request is
// in flight each frame lasts as long in real time, so a download's real time counts in game
// time (and its own time-out ends it): unpaced, thousands of frames passed in the 50 ms of
// one download, and the wait for it gave up before it came.
bool RunUntil(engine::Engine& engine, const std::function<bool()>& done, int limit) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  // `done` is asked before each frame and once more for the result, so it has to stay true once it
  // has been true. It may also do work: the game loop lets the autoplay press its buttons there.
  for (int i = 0; i < limit && !done(); ++i) {
    engine.Frame(GameClock::kHeadlessStep);
    if (Http::Client().Pending() > 0)
      std::this_thread::sleep_until(last +
                                    std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(GameClock::kHeadlessStep)));
    // Taken after the sleep, so each frame is paced from its own start and a slow frame is not
    // made up for by hurrying the next ones.
    last = Clock::now();
  }
  return done();
}

// Loads the catalogue and the chosen packs; the exit code when that fails.
std::optional<int> LoadContent(engine::Engine& engine, const SimulationOptions& options,
                               std::FILE* out) {
  engine::StepOwner owner;
  bool finished = false;
  std::optional<Models::ServerResponse> catalogue;
  owner.Start([&]() -> engine::Task {
    catalogue = co_await ContentLoader::LoadContent();
    finished = true;
  });
  // 60 * 120 is 7200 frames of 1/60 s, or 120 s of game time. Running out of frames and a load
  // that ends without a catalogue both count as no content.
  if (!RunUntil(
          engine, [&] { return finished; }, 60 * 120) ||
      !catalogue) {
    std::fputs("quillora: No catalogue could be had from the content server or the cache.\n",
               stderr);
    return kSimulationNoContent;
  }
  GameData::Levels() = std::move(catalogue->categories);
  GameData::BackupChallenges() = std::move(catalogue->top_challenges);
  std::vector<int> numbers = options.packs;
  // Only an empty request falls back to the free packs; a pack asked for by number is played
  // whether it is free or not.
  if (numbers.empty())
    for (const auto& pack : GameData::Levels())
      if (pack.free) numbers.push_back(pack.main_category);
  // A number asked for that the catalogue lacks is a mistake in the command: said and refused
  // before any game, not played around.
  std::string known;
  for (const auto& pack : GameData::Levels())
    known += (known.empty() ? "" : ", ") + std::to_string(pack.main_category);
  for (int number : numbers) {
    const auto& levels = GameData::Levels();
    if (std::none_of(levels.begin(), levels.end(),
                     [number](const auto& pack) { return pack.main_category == number; })) {
      std::fprintf(stderr,
                   "quillora: option '--packs': pack %d is not in the catalogue, whose packs "
                   "are %s\n",
                   number, known.c_str());
      return kSimulationUnknownPack;
    }
  }
  std::vector<Models::Category> chosen;
  for (int number : numbers) {
    // The pack is looked up by number at each call rather than held as a pointer, which would
    // dangle if the list were rebuilt while the load is suspended.
    auto locate = [number]() -> Models::Category* {
      for (auto& pack : GameData::Levels())
        if (pack.main_category == number) return &pack;
      return nullptr;
    };
    bool loaded = false;
    owner.Start([&, number, locate]() -> engine::Task {
      co_await LoadLevelData::LoadChallenges(number, locate);
      loaded = true;
    });
    // A pack is played with its cards or not at all: without them every card of the game
    // would come from the backup list, and the run would say nothing of the pack.
    const bool ended = RunUntil(
        engine, [&] { return loaded; }, 60 * 120);
    const Models::Category* pack = locate();
    if (!ended || !pack || pack->challenges.empty()) {
      std::fprintf(stderr,
                   "quillora: pack %d \"%s\" has no cards%s; the simulation plays no pack "
                   "without its cards\n",
                   number, pack ? pack->name.c_str() : "",
                   ended ? "" : " (its download did not end in 120 s)");
      return kSimulationNoContent;
    }
    // A copy, so the played packs no longer depend on the catalogue's list.
    chosen.push_back(*pack);
  }
  // Reached only when no pack was named and the catalogue has no free one, as a pack that was
  // asked for has either been added or ended the run above.
  if (chosen.empty()) {
    std::fputs("No pack to play.\n", out);
    return kSimulationNoContent;
  }
  GameData::SelectedCategories() = std::move(chosen);
  return std::nullopt;
}

}  // namespace

// Turns "3,7" into packs 3 and 7, passing over empty parts. Text that is not a number becomes 0
// through atoi, which LoadContent refuses unless the catalogue has a pack 0. Without a seed the
// autoplay uses 1, so its choices still repeat from run to run.
SimulationOptions SimulationOptionsFromSettings(const Context& context) {
  const AppSettings& s = context.Settings();
  SimulationOptions options;
  options.games = s.simulateGames;
  options.players = s.simulatePlayers;
  std::stringstream in(s.simulatePacks);
  std::string part;
  while (std::getline(in, part, ','))
    if (!part.empty()) options.packs.push_back(std::atoi(part.c_str()));
  options.autoplay.skipRate = s.simulateSkipRate;
  options.autoplay.likeRate = s.simulateLikeRate;
  options.autoplay.dislikeRate = s.simulateDislikeRate;
  options.autoplay.seed = s.seed.value_or(1);
  return options;
}

int RunGameSimulation(Context& context, const SimulationOptions& options, std::FILE* out) {
  const auto started = std::chrono::steady_clock::now();
  engine::Engine& engine = context.State<engine::Engine>();
  auto& screens = engine::ScreenManager::Current();
  auto service = std::make_unique<RecordingAnalyticsService>();
  // The plain pointer is kept because ownership moves to UAManager on the next line, while the
  // loop below still needs to empty the recordings.
  RecordingAnalyticsService* analytics = service.get();
  UAManager::SetService(std::move(service));
  RemoteServicesManager::LoadRemoteConfigJsonInProject();
  WheelColorData::Init();
  Special::SetupAutoNameList();
  if (auto failed = LoadContent(engine, options, out)) return *failed;

  // Ten is the length of kNames, and a card's second player needs at least two names on the
  // roster. The clamped number is also the one printed.
  const int players = std::clamp(options.players, 2, 10);
  GameData::Players().clear();
  for (int i = 0; i < players; ++i) GameData::Players().emplace_back(kNames[i]);
  if (!screens.IsRegistered(GameScreen::kName)) RegisterGameScreen(screens);

  // Gathered once so that the card callback can recognise a backup card by its id.
  std::set<int> backupIds;
  for (const auto& c : GameData::BackupChallenges()) backupIds.insert(c.id);
  std::fprintf(out, "Simulation: %d games, %d players, packs:", options.games, players);
  for (const auto& pack : GameData::SelectedCategories())
    std::fprintf(out, " %d \"%s\" (%zu)", pack.main_category, pack.name.c_str(),
                 pack.challenges.size());
  std::fputs("\n", out);

  Totals totals;
  for (int game = 1; game <= options.games; ++game) {
    screens.LoadScreen(GameScreen::kName);
    engine.Frame(GameClock::kHeadlessStep);
    auto* screen = dynamic_cast<GameScreen*>(screens.CurrentScreen());
    if (!screen) return kSimulationStuck;
    GameManager& gm = screen->Game();
    // Repeated for each game because the setting is written to the GameManager of the screen just
    // loaded.
    if (options.autoplay.skipRate > 0) {
      gm.GameplaySettings.SkipWheelEnable = true;
      gm.ShowHideWheelSkip(true);
    }
    std::fprintf(out, "\nGame %d\n", game);
    std::set<int> thisGame;
    int number = 0;
    gm.onCardShown = [&](const GameManager::ShownCard& card) {
      ++number;
      ++totals.cards;
      const int pack = card.pack ? card.pack->main_category : 0;
      const int id = card.challenge.id;
      // A card counts as backup only when its pack has no challenges of its own and its id is on
      // the backup list; the id alone could also belong to an ordinary pack card.
      const bool backup = card.pack && card.pack->challenges.empty() && backupIds.count(id);
      const bool custom = id == 0;
      std::fprintf(out, "  %2d. pack %d #%d%s%s %s: %s (+%d)\n", number, pack, id,
                   backup ? " [backup]" : "", card.skipped ? " [skipped]" : "", card.player.c_str(),
                   OneLine(card.challenge.text).c_str(), card.sips);
      if (backup) ++totals.backupCards;
      if (custom) ++totals.customCards;
      // These cards are printed and counted, but they say nothing about how a pack's own cards are
      // dealt, so the repeat checks skip them.
      if (backup || custom) return;
      ++totals.perPack[pack];
      // Pack and id are joined into one key: pack 3 with id 42 gives 300042. Keys stay distinct as
      // long as ids are below 100000.
      if (!thisGame.insert(pack * 100000 + id).second) ++totals.repeatsWithinGames;
      // everSeen is not emptied between games, so a card repeated inside one game is counted here
      // as well.
      if (!totals.everSeen.insert({pack, id}).second) ++totals.repeatsAcrossGames;
      // The selector records every card in its pack's seen list; a list of one means the
      // pack has just started over.
      const auto seen = SeenIds(
          context.Prefs().GetString(ChallengeIdLists::Key(ChallengeIdLists::Kind::Seen, pack), ""));
      auto& since = totals.sinceReset[pack];
      // Cleared before the insert, so the first card after a restart is not taken for a repeat. If
      // the list goes from "12/7" to "12", the set is emptied and 12 goes in as new.
      if (seen.size() == 1) since.clear();
      if (!since.insert(id).second) ++totals.repeatsBeforeUsedUp;
    };
    // Each game's seed is offset by its number: with seed 1, game 3 uses 4. Games differ from one
    // another, yet a rerun makes the same choices.
    GameAutoplay autoplay({options.autoplay.skipRate, options.autoplay.likeRate,
                           options.autoplay.dislikeRate,
                           options.autoplay.seed + static_cast<uint64_t>(game)});
    const bool over = RunUntil(
        engine,
        [&] {
          // Runs ahead of each frame, so the frame that follows carries out what was pressed. Once
          // the game is over Step returns at once, which makes RunUntil's last call harmless.
          autoplay.Step(*screen);
          return gm.ClassicGameOver() || gm.ListGameOver();
        },
        kFramesPerGameLimit);
    if (!over) {
      std::fprintf(out, "Game %d did not end.\n", game);
      return kSimulationStuck;
    }
    // A copy is ranked, leaving the game's own results in their order.
    auto ranking = gm.results;
    GameOverRanking::Rank(ranking);
    std::fputs("  Ranking:", out);
    const std::vector<int> places = GameOverRanking::Places(ranking);
    bool first = true;
    for (size_t i = 0; i < ranking.size(); ++i) {
      // The group's entry is left out of the printout only; places[i] still matches ranking[i]
      // because the list itself is unchanged. `first` is needed since the entry left out may be
      // the first one.
      if (ranking[i].name == GameData::AllPlayerText()) continue;
      std::fprintf(out, "%s %d. %s %d", first ? "" : ",", places[i], ranking[i].name.c_str(),
                   ranking[i].strike);
      first = false;
    }
    std::fputs("\n", out);
    // The recordings are not read here, and without this they would pile up over a long run.
    analytics->events.clear();
    analytics->pending.clear();
    analytics->delivered.clear();
    analytics->flushTimes.clear();
  }

  // The test avoids dividing by zero when no games were asked for.
  std::fprintf(out, "\nSummary: %d games, %d cards (%.1f a game)\n", options.games, totals.cards,
               options.games ? static_cast<double>(totals.cards) / options.games : 0.0);
  std::fputs("  cards per pack:", out);
  for (const auto& [pack, count] : totals.perPack) std::fprintf(out, " %d: %d", pack, count);
  std::fputs("\n", out);
  std::fprintf(out,
               "  repeats within a game: %d, across games: %d, before a pack was used up: %d\n",
               totals.repeatsWithinGames, totals.repeatsAcrossGames, totals.repeatsBeforeUsedUp);
  std::fprintf(out, "  backup cards used: %d, custom cards: %d\n", totals.backupCards,
               totals.customCards);
  const auto wall =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
  std::fprintf(out, "  wall time: %.0f ms\n", wall.count());
  return kSimulationDone;
}

}  // namespace quillora
