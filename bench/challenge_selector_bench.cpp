// Cost of one challenge draw on a pack that is nearly used up: 10,000 challenges, 9,999 of them
// already in the pack's seen list, the one left at the very end of the pack's order. That is
// the worst walk of the first pass, followed by the seen-list write; it must stay far below a
// frame. Run on the SQLite store the app ships with and on the in-memory store, to tell the
// selection from the cost of the committed write.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/challenge_selector.h"
#include "platform/context.h"
#include "storage/game_data.h"

namespace {
namespace fs = std::filesystem;
using quillora::ChallengeIdLists;
using quillora::ChallengeSelector;
using quillora::Context;

constexpr int kChallenges = 10000;
constexpr int kPack = 12;

struct BenchContext {
  fs::path folder =
      fs::temp_directory_path() / ("quillora-bench-selector-" + std::to_string(::getpid()));
  explicit BenchContext(bool sqlite) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    Context::Parts parts;
    parts.settings.dataDir = folder.string();
    parts.settings.seed = 7;
    if (!sqlite) parts.prefs = std::make_unique<quillora::MemoryPreferenceStore>();
    Context::Install(std::make_unique<Context>(std::move(parts)));
  }
  ~BenchContext() {
    Context::Uninstall();
    fs::remove_all(folder);
  }
};

// The pack and its seen list of every id but the last one.
quillora::Models::Category NearlyUsedPack(std::string& seenText) {
  quillora::Models::Category pack;
  pack.main_category = kPack;
  for (int id = 1; id <= kChallenges; ++id) {
    quillora::Models::Challenge c;
    c.id = id;
    c.text = "{Player1} takes challenge number " + std::to_string(id);
    pack.challenges.push_back(std::move(c));
    if (id == kChallenges) break;
    if (id > 1) seenText.push_back('/');
    seenText.append(std::to_string(id));
  }
  return pack;
}

void Draws(benchmark::State& state, bool coldIndex) {
  BenchContext bench(state.range(0) == 1);
  quillora::GameData::Players() = {quillora::Models::Player("Anna"),
                                   quillora::Models::Player("Ben"),
                                   quillora::Models::Player("Cleo")};
  std::string seenText;
  quillora::Models::Category pack = NearlyUsedPack(seenText);
  const std::string key = ChallengeIdLists::Key(ChallengeIdLists::Kind::Seen, kPack);
  Context::Current().Prefs().SetString(key, seenText);
  ChallengeSelector selector;
  selector.IdLists().Ids(ChallengeIdLists::Kind::Seen, kPack);  // warm index

  for (auto _ : state) {
    auto challenge = selector.NextChallenge(pack, false);
    if (!challenge || challenge->id != kChallenges) state.SkipWithError("wrong challenge drawn");
    benchmark::DoNotOptimize(challenge);
    // Put the pack back to 9,999 seen ids for the next draw, off the clock.
    state.PauseTiming();
    Context::Current().Prefs().SetString(key, seenText);
    selector.IdLists().Reload(ChallengeIdLists::Kind::Seen, kPack);
    if (!coldIndex) selector.IdLists().Ids(ChallengeIdLists::Kind::Seen, kPack);
    state.ResumeTiming();
  }
}

// The index is already loaded, as for every draw after a pack's first in a game screen.
void BM_NextChallenge_NearlyUsedPack(benchmark::State& state) {
  Draws(state, false);
}
// The first draw from the pack on a game screen, which also reads the stored list.
void BM_NextChallenge_NearlyUsedPack_FirstDraw(benchmark::State& state) {
  Draws(state, true);
}

// The spread of single draws, which a mean hides: a draw that waits for the store to fold its
// log back into the file is a dropped frame. 2,000 draws on the SQLite store, each timed on
// its own; reports the median, the 99th percentile and the slowest, in microseconds. On a busy
// machine, run it with real-time priority (chrt -f 10) to keep other programs' time slices out
// of the figures.
void BM_NextChallenge_DrawSpread(benchmark::State& state) {
  BenchContext bench(state.range(0) == 1);
  quillora::GameData::Players() = {quillora::Models::Player("Anna"),
                                   quillora::Models::Player("Ben")};
  std::string seenText;
  quillora::Models::Category pack = NearlyUsedPack(seenText);
  const std::string key = ChallengeIdLists::Key(ChallengeIdLists::Kind::Seen, kPack);
  Context::Current().Prefs().SetString(key, seenText);
  ChallengeSelector selector;
  selector.IdLists().Ids(ChallengeIdLists::Kind::Seen, kPack);
  std::vector<double> micros;
  micros.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto challenge = selector.NextChallenge(pack, false);
    const auto end = std::chrono::steady_clock::now();
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    if (!challenge || challenge->id != kChallenges) state.SkipWithError("wrong challenge drawn");
    state.PauseTiming();
    Context::Current().Prefs().SetString(key, seenText);
    selector.IdLists().Reload(ChallengeIdLists::Kind::Seen, kPack);
    selector.IdLists().Ids(ChallengeIdLists::Kind::Seen, kPack);
    state.ResumeTiming();
  }
  std::sort(micros.begin(), micros.end());
  auto at = [&](double q) { return micros[static_cast<size_t>(q * (micros.size() - 1))]; };
  state.counters["draws"] = static_cast<double>(micros.size());
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = micros.back();
}

// The same spread through a long run of writes at a steady pace, as a game writes: a draw every
// 10 ms for a minute (6,000 draws, each with its committed seen-list write, and the write that
// puts the list back beside it: 200 writes a second). The log is folded back into the file and
// starts over many times in that minute; none of it may show in a draw. Also reports the
// largest the log grew, in bytes.
void BM_NextChallenge_DrawSpreadUnderWrites(benchmark::State& state) {
  BenchContext bench(true);
  quillora::GameData::Players() = {quillora::Models::Player("Anna"),
                                   quillora::Models::Player("Ben")};
  std::string seenText;
  quillora::Models::Category pack = NearlyUsedPack(seenText);
  const std::string key = ChallengeIdLists::Key(ChallengeIdLists::Kind::Seen, kPack);
  Context::Current().Prefs().SetString(key, seenText);
  ChallengeSelector selector;
  selector.IdLists().Ids(ChallengeIdLists::Kind::Seen, kPack);
  const fs::path log = bench.folder / "preferences.sqlite-wal";
  std::vector<double> micros;
  micros.reserve(static_cast<size_t>(state.max_iterations));
  uintmax_t largestLog = 0;
  auto next = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto challenge = selector.NextChallenge(pack, false);
    const auto end = std::chrono::steady_clock::now();
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    if (!challenge || challenge->id != kChallenges) state.SkipWithError("wrong challenge drawn");
    state.PauseTiming();
    Context::Current().Prefs().SetString(key, seenText);
    selector.IdLists().Reload(ChallengeIdLists::Kind::Seen, kPack);
    selector.IdLists().Ids(ChallengeIdLists::Kind::Seen, kPack);
    std::error_code ec;
    largestLog = std::max(largestLog, fs::file_size(log, ec));
    next += std::chrono::milliseconds(10);
    std::this_thread::sleep_until(next);
    state.ResumeTiming();
  }
  std::sort(micros.begin(), micros.end());
  auto at = [&](double q) { return micros[static_cast<size_t>(q * (micros.size() - 1))]; };
  state.counters["draws"] = static_cast<double>(micros.size());
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = micros.back();
  state.counters["log_max_bytes"] = static_cast<double>(largestLog);
}

BENCHMARK(BM_NextChallenge_DrawSpreadUnderWrites)->Iterations(6000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NextChallenge_DrawSpread)
    ->ArgName("sqlite")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NextChallenge_NearlyUsedPack)
    ->ArgName("sqlite")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NextChallenge_NearlyUsedPack_FirstDraw)
    ->ArgName("sqlite")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
