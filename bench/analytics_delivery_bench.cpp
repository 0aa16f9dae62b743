// Cost of handing events to the local delivered-events file, the transport the app uses when
// no collector is set. A flush runs on the main thread after nearly every tap, so one delivery
// must stay far below a frame (16.7 ms at 60 fps) even when the file has grown large.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/local_analytics_transport.h"

namespace {
namespace fs = std::filesystem;
using quillora::AnalyticsEvent;
using quillora::LocalAnalyticsTransport;
using quillora::QueuedEvent;

struct TempFolder {
  fs::path path =
      fs::temp_directory_path() / ("quillora-delivery-bench-" + std::to_string(::getpid()));
  TempFolder() { fs::create_directories(path); }
  ~TempFolder() { fs::remove_all(path); }
};

// One event as the screens send it (default parameters plus an action).
QueuedEvent Event(int64_t n) {
  char id[33];
  std::snprintf(id, sizeof id, "%032llx", static_cast<unsigned long long>(n));
  const AnalyticsEvent event{"Wheel",
                             {{"SessionCount", int32_t{12}},
                              {"PlayingLanguage", std::string("English")},
                              {"PlayerNameType", std::string("Manual")},
                              {"actionName", std::string("Spin")},
                              {"PlayerCount", int32_t{5}}}};
  return {n, id, quillora::EventJson(id, "2026-01-01T12:00:00.000Z", event)};
}

// Fills `path` with delivered events numbered from `first` up to about `bytes`; returns the
// next unused number.
int64_t FillDeliveredFile(const std::string& path, size_t bytes, int64_t first = 1) {
  std::string text;
  int64_t n = first;
  while (text.size() < bytes) {
    text += Event(n++).json;
    text += '\n';
  }
  quillora::FileSystem(fs::path(path).parent_path().string()).WriteText(path, text);
  return n;
}

bool DeliverOne(LocalAnalyticsTransport& transport, int64_t n) {
  bool delivered = false;
  transport.Deliver({Event(n)}, [&](bool ok) { delivered = ok; });
  return delivered;
}

constexpr size_t kExistingBytes = 1536 * 1024;

// The steady case: a running app delivering one new event into a 1.5 MB file. A fixed number
// of iterations keeps the file between 1.5 MB and 1.7 MB, below the size at which it rotates.
void BM_DeliverOneEventInto1_5MB(benchmark::State& state) {
  TempFolder folder;
  quillora::FileSystem files(folder.path.string());
  const std::string path = (folder.path / LocalAnalyticsTransport::kFileName).string();
  int64_t next = FillDeliveredFile(path, kExistingBytes);
  LocalAnalyticsTransport transport(files, path);
  if (!DeliverOne(transport, next++)) state.SkipWithError("first delivery failed");
  for (auto _ : state)
    if (!DeliverOne(transport, next++)) state.SkipWithError("delivery failed");
}
BENCHMARK(BM_DeliverOneEventInto1_5MB)->Unit(benchmark::kMicrosecond)->Iterations(1000);

// The first delivery of a run, which also learns which events the 1.5 MB file already holds.
void BM_FirstDeliveryOfARunInto1_5MB(benchmark::State& state) {
  TempFolder folder;
  quillora::FileSystem files(folder.path.string());
  const std::string path = (folder.path / LocalAnalyticsTransport::kFileName).string();
  int64_t next = FillDeliveredFile(path, kExistingBytes);
  std::unique_ptr<LocalAnalyticsTransport> transport;
  for (auto _ : state) {
    state.PauseTiming();
    transport.reset();  // outside the timed part, as are the file writes
    transport = std::make_unique<LocalAnalyticsTransport>(files, path);
    state.ResumeTiming();
    if (!DeliverOne(*transport, next++)) state.SkipWithError("delivery failed");
  }
}
BENCHMARK(BM_FirstDeliveryOfARunInto1_5MB)->Unit(benchmark::kMicrosecond)->Iterations(100);

// A running app's delivery that finds the file full and moves it aside first (replacing the
// older file of the round before).
void BM_DeliveryThatRotatesAFullFile(benchmark::State& state) {
  TempFolder folder;
  quillora::FileSystem files(folder.path.string());
  const std::string path = (folder.path / LocalAnalyticsTransport::kFileName).string();
  int64_t next = 1;
  std::unique_ptr<LocalAnalyticsTransport> transport;
  for (auto _ : state) {
    state.PauseTiming();
    transport.reset();
    fs::remove(path);
    next = FillDeliveredFile(path, LocalAnalyticsTransport::kRotateBytes - 4096, next);
    transport = std::make_unique<LocalAnalyticsTransport>(files, path);
    while (fs::file_size(path) < LocalAnalyticsTransport::kRotateBytes)
      DeliverOne(*transport, next++);
    state.ResumeTiming();
    if (!DeliverOne(*transport, next++)) state.SkipWithError("delivery failed");
  }
}
BENCHMARK(BM_DeliveryThatRotatesAFullFile)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
