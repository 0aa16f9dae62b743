// The game screen headless: one frame of the core during a spin (12 slices, 40 confetti pieces
// from the previous win still flying) and a whole 26-card game in virtual time.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "analytics/ua_manager.h"
#include "config/remote_services_manager.h"
#include "config/wheel_color_data.h"
#include "engine/engine.h"
#include "engine/screens/screen_manager.h"
#include "game/game_screen.h"
#include "game/simulation/game_autoplay.h"
#include "platform/context.h"
#include "platform/recording_analytics_service.h"
#include "storage/game_data.h"

namespace quillora {
namespace {

// A context with a roster of five, two packs and a discarding analytics service.
struct Fixture {
  Fixture() {
    folder =
        std::filesystem::temp_directory_path() / ("quillora-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    Context::Parts parts;
    parts.settings.dataDir = folder.string();
    parts.settings.seed = 7;
    parts.prefs = std::make_unique<MemoryPreferenceStore>();
    Context::Install(std::make_unique<Context>(std::move(parts)));
    UAManager::SetService(std::make_unique<RecordingAnalyticsService>());
    RemoteServicesManager::LoadRemoteConfigJsonInProject();
    WheelColorData::Init();
    for (int p = 0; p < 2; ++p) {
      Models::Category pack;
      pack.main_category = 12 + p;
      pack.name = "Pack";
      for (int i = 0; i < 60; ++i) {
        Models::Challenge c;
        c.id = pack.main_category * 1000 + i;
        c.text = i % 3 ? "{Player1}, sing for {Player2}. Or take {sips} strike(s)."
                       : "Everybody takes {sips} strike(s).";
        pack.challenges.push_back(c);
      }
      GameData::Levels().push_back(pack);
    }
    GameData::SelectedCategories() = GameData::Levels();
    for (const char* name : {"Anna", "Ben", "Cleo", "Dan", "Eva"})
      GameData::Players().emplace_back(name);
    RegisterGameScreen(engine::ScreenManager::Current());
  }
  ~Fixture() {
    Context::Uninstall();
    std::filesystem::remove_all(folder);
  }
  GameScreen& Open() {
    engine::ScreenManager::Current().LoadScreen(GameScreen::kName);
    engine::Current().RunFrames(1);
    return *dynamic_cast<GameScreen*>(engine::ScreenManager::Current().CurrentScreen());
  }
  std::filesystem::path folder;
};

void BM_SpinFrame(benchmark::State& state) {
  Fixture fixture;
  GameScreen& screen = fixture.Open();
  engine::Engine& engine = engine::Current();
  GameAutoplay autoplay({});
  // Play to the second spin, so the first win's confetti is in the air.
  int spins = 0;
  for (int i = 0; i < 60 * 200 && spins < 2; ++i) {
    const bool before = screen.Game().spinAvailable;
    autoplay.Step(screen);
    if (before && !screen.Game().spinAvailable) ++spins;
    if (spins < 2) engine.RunFrames(1);
  }
  engine.RunFor(1.0);  // well into the turn
  state.counters["slices"] = static_cast<double>(screen.Builder().transforms.size());
  auto& wheel = screen.Wheel();
  double confetti = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    // Every measured frame is a turning wheel with one fresh burst of confetti in the air.
    if (!wheel.IsSpinning() || wheel.ParticleCount() == 0) {
      state.PauseTiming();
      if (!wheel.IsSpinning()) {
        wheel.SpinWheel(
            wheel.LastSpin().name, [](bool) {}, [](bool) {});
        engine.RunFor(1.0);
      }
      if (wheel.ParticleCount() == 0) wheel.ThrowConfetti();
      state.ResumeTiming();
    }
    engine.Frame(GameClock::kHeadlessStep);
    confetti += static_cast<double>(wheel.ParticleCount());
    ++frames;
  }
  state.counters["confetti"] = frames ? confetti / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_SpinFrame)->Unit(benchmark::kMicrosecond);

void BM_WholeGame(benchmark::State& state) {
  Fixture fixture;
  for (auto _ : state) {
    GameScreen& screen = fixture.Open();
    GameAutoplay autoplay({});
    int cards = 0;
    screen.Game().onCardShown = [&](const GameManager::ShownCard&) { ++cards; };
    while (!screen.Game().ClassicGameOver()) {
      autoplay.Step(screen);
      engine::Current().Frame(GameClock::kHeadlessStep);
    }
    state.counters["cards"] = cards;
  }
}
BENCHMARK(BM_WholeGame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillora

BENCHMARK_MAIN();
