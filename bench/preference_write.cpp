// Cost of one committed preference write on the SQLite store the app ships with. Screens write
// preferences on taps (switches, roster, seen lists), so a write must stay far below a frame.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "platform/sqlite_preference_store.h"

namespace {
namespace fs = std::filesystem;

struct TempStoreFolder {
  fs::path path = fs::temp_directory_path() / ("quillora-bench-" + std::to_string(::getpid()));
  TempStoreFolder() { fs::create_directories(path); }
  ~TempStoreFolder() { fs::remove_all(path); }
};

void BM_SqliteSetInt(benchmark::State& state) {
  TempStoreFolder folder;
  quillora::SqlitePreferenceStore store((folder.path / "prefs.sqlite").string());
  // A store with some content, as after a few games.
  for (int i = 0; i < 200; ++i) store.SetString("key" + std::to_string(i), std::string(64, 'v'));
  int value = 0;
  for (auto _ : state) store.SetInt("GameFinished", ++value);
  benchmark::DoNotOptimize(store.GetInt("GameFinished"));
}
BENCHMARK(BM_SqliteSetInt)->Unit(benchmark::kMicrosecond);

void BM_SqliteGetInt(benchmark::State& state) {
  TempStoreFolder folder;
  quillora::SqlitePreferenceStore store((folder.path / "prefs.sqlite").string());
  store.SetInt("GameFinished", 3);
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("GameFinished"));
}
BENCHMARK(BM_SqliteGetInt)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
