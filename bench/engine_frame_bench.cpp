// Cost of one frame of the engine with a busy screen's load: 2,000 live tweens (moves, fades,
// shakes, paths and sequences, all looping) and 500 suspended steps, 50 of which resume every
// frame. The frame must stay well below 0.5 ms, and the steady state must not allocate: the
// "allocs/frame" counter counts every operator new during the timed frames.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <glm/vec3.hpp>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/tasks/awaiters.h"
#include "platform/preference_store.h"

namespace {
// Relaxed order is enough, since only the total matters and no other data is published through it.
std::atomic<long> g_allocations{0};
}  // namespace

// Plain new[] is counted too, because its default form calls this one; over-aligned new is not. A
// size of 0 becomes 1, as malloc(0) may return null and would then look like a failed allocation.
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// The replacement new above takes its memory from malloc, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

namespace {

namespace fs = std::filesystem;
using namespace quillora;
using namespace quillora::engine;

// Each run of the benchmark function builds its own context, so no tweens or steps carry over from
// an earlier run. The context is uninstalled before its data folder is removed.
struct BenchContext {
  fs::path folder =
      fs::temp_directory_path() / ("quillora-engine-bench-" + std::to_string(::getpid()));
  BenchContext() {
    fs::create_directories(folder);
    Context::Parts parts;
    parts.settings.dataDir = folder.string();
    parts.settings.seed = 7;
    parts.prefs = std::make_unique<MemoryPreferenceStore>();
    Context::Install(std::make_unique<Context>(std::move(parts)));
  }
  ~BenchContext() {
    Context::Uninstall();
    fs::remove_all(folder);
  }
};

struct Animated {
  glm::vec3 position{0}, rotation{0};
  float opacity = 1;
};

// Never finishes, so the number of pending steps stays constant while frames are measured.
Task Waiting(double seconds) {
  for (;;) co_await Wait(seconds);
}
// The counter is written through the pointer after every resume, so it must stay alive as long as
// the step can run.
Task EveryFrame(int* ticks) {
  for (;;) {
    co_await NextFrame();
    ++*ticks;
  }
}

void BM_EngineFrame(benchmark::State& state) {
  BenchContext context;
  Engine& engine = Current();
  TweenManager& tweens = engine.Tweens();
  // Sized once and never grown: the tween lambdas and targets below hold the addresses of its
  // elements, which a reallocation would leave dangling.
  std::vector<Animated> objects(2000);
  int live = 0;
  for (size_t i = 0; i < objects.size(); ++i) {
    Animated& o = objects[i];
    auto getP = [&o] { return o.position; };
    auto setP = [&o](glm::vec3 v) { o.position = v; };
    // Durations run from 0.5 (i % 7 == 0) to 2.0 (i % 7 == 6), so the loops do not all turn over
    // in the same frame.
    const double d = 0.5 + (i % 7) * 0.25;
    // Of the 2,000 objects, 800 move, 400 fade, 400 shake, 200 follow a path and 200 run a
    // sequence.
    switch (i % 5) {
      case 0:
      case 1:
        tweens.To<glm::vec3>(getP, setP, glm::vec3(1, 2, 3), d)
            .SetEase(Ease::OutBack)
            .SetLoops(-1, LoopType::Yoyo)
            .SetTarget(&o);
        break;
      case 2:
        tweens.To<float>([&o] { return o.opacity; }, [&o](float v) { o.opacity = v; }, 0.f, d)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo)
            .SetTarget(&o);
        break;
      case 3:
        tweens
            .Shake([&o] { return o.rotation; }, [&o](glm::vec3 v) { o.rotation = v; }, d,
                   glm::vec3(5), 10, 90, true)
            .SetLoops(-1)
            .SetTarget(&o);
        break;
      case 4: {
        // Within i % 5 == 4, indices ending in 4 take the path and those ending in 9 the sequence.
        if (i % 10 == 4) {
          tweens
              .Path(setP,
                    {glm::vec3(0), glm::vec3(0.2f, -0.2f, 0), glm::vec3(0, -0.4f, 0),
                     glm::vec3(-0.2f, -0.2f, 0)},
                    2.0)
              .SetEase(Ease::Linear)
              .SetLoops(-1)
              .SetTarget(&o);
        } else {
          Sequence seq = tweens.MakeSequence();
          seq.Append(tweens.Punch(getP, setP, glm::vec3(0, 0, -1), 0.5, 10, 1))
              .AppendInterval(0.5)
              .AppendCallback([&live] { ++live; })
              .SetLoops(-1)
              .SetTarget(&o);
        }
        break;
      }
    }
  }
  StepOwner owner;
  int ticks = 0;
  // Waits are spread from 0.5 to 12.5 seconds in whole-second offsets, so only some of the 450
  // steps come due together.
  for (int i = 0; i < 450; ++i) owner.Start(Waiting(0.5 + i % 13));
  for (int i = 0; i < 50; ++i) owner.Start(EveryFrame(&ticks));
  engine.RunFrames(120);  // past the first loops: every buffer at its working size

  const long before = g_allocations.load();
  for (auto _ : state) engine.Frame(GameClock::kHeadlessStep);
  // Read before the counters are filled in, because their names and map entries may allocate as
  // well.
  const long allocations = g_allocations.load() - before;

  state.counters["tweens"] = static_cast<double>(tweens.ActiveCount());
  state.counters["steps"] = static_cast<double>(owner.PendingSteps());
  // kAvgIterations divides the total by the number of timed frames: 500 allocations over 1,000
  // frames show as 0.5.
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  benchmark::DoNotOptimize(ticks);
  benchmark::DoNotOptimize(live);
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
