/*
 * Runs the app in a real window for a set number of uncapped frames and prints what they cost.
 * RunFrameReport starts the app, swaps in the busy scene, then reads the window's timing and the
 * renderer's statistics after each frame. The two start-up frames are timed apart and stay out of
 * the samples. Frame times are printed as percentiles, draw and state calls as means, and scene
 * counts as peaks.
 */
#include "app/frame_report.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/busy_scene.h"
#include "app/game_window.h"
#include "app/process_metrics.h"
#include "engine/engine.h"
#include "engine/screens/screen_manager.h"
#include "platform/context.h"
#include "startup/app_start.h"

namespace quillora::app {

// Takes its own copy because sorting reorders it; the caller keeps its samples in frame order and
// can ask again.
double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // With 10 values and p = 95 the rank is ceil(9.5) = 10, so index 9 is returned. p = 0 gives rank
  // 0, which the clamp lifts to 1 so the index cannot wrap below zero.
  size_t rank = size_t(std::ceil(p / 100.0 * double(values.size())));
  return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

int RunFrameReport(Context& context, const FrameReportOptions& options, std::FILE* out) {
  auto& screens = context.State<engine::ScreenManager>();
  RegisterBusyScene(screens);
  GameWindow window(context);
  std::string error;
  // The error goes to stderr, so `out` holds only report lines.
  if (!window.Open(options.window, false, &error)) {
    std::fprintf(stderr, "frame report: no window: %s\n", error.c_str());
    return 1;
  }
  window.SetUncapped(true);
  // The app starts as it always does: the first frame is the real loading screen. Then the
  // busy scene takes its place; the frame after that is the first with the whole scene.
  StartApp(context);
  window.Frame();
  double firstFrame = SecondsSinceStart();
  screens.LoadScreen("FrameReport");
  window.Frame();
  double firstSceneFrame = SecondsSinceStart();
  std::vector<double> times, draws;
  double stateRequests = 0, stateChanges = 0;
  int glyphs = 0, particles = 0, meshes = 0, nodes = 0;
  // A frame that returns false ends the run and is not sampled, so the means below divide by the
  // samples taken, not by options.frames.
  for (int i = 0; i < options.frames && window.Frame(); ++i) {
    times.push_back(window.LastTiming().frameSeconds * 1000);
    const auto& stats = window.Renderer().LastFrame();
    draws.push_back(stats.drawCalls);
    stateRequests += stats.stateRequests;
    stateChanges += stats.stateChanges;
    // Each peak is kept on its own, so the four may come from different frames.
    glyphs = std::max(glyphs, stats.glyphs);
    particles = std::max(particles, stats.particles);
    meshes = std::max(meshes, stats.meshes);
    nodes = std::max(nodes, stats.uiNodes);
  }
  double meanDraws = 0;
  for (double d : draws) meanDraws += d;
  // With no samples this divides 0 by 1 instead of 0 by 0, which would print as NaN.
  meanDraws /= std::max<size_t>(1, draws.size());
  glm::vec2 size = window.GetWindow().DrawableSize();
  std::string rendererName = window.Renderer().DeviceName();
  std::fprintf(out, "%s",
               fmt::format("scene: wheel of 12 lit slices, ring, pin, {} particles, {} UI nodes, "
                           "{} glyphs, {} meshes\n",
                           particles, nodes, glyphs, meshes)
                   .c_str());
  std::fprintf(out, "%s",
               fmt::format("window: {} x {} ({}, {}, {}x MSAA, the wheel {}x)\n", size.x, size.y,
                           window.GetWindow().Driver(), rendererName, window.GetWindow().Samples(),
                           window.Renderer().WorldSamples())
                   .c_str());
  std::fprintf(out, "frames: %zu\n", times.size());
  std::fprintf(out, "frame ms p50: %.2f\n", Percentile(times, 50));
  std::fprintf(out, "frame ms p95: %.2f\n", Percentile(times, 95));
  std::fprintf(out, "frame ms p99: %.2f\n", Percentile(times, 99));
  // A p95 of 8 ms gives 125 fps; the floor keeps the division finite when the time is 0.
  std::fprintf(out, "fps at p95: %.0f\n", 1000.0 / std::max(1e-3, Percentile(times, 95)));
  std::fprintf(out, "draw calls per frame: %.1f\n", meanDraws);
  const double counted = double(std::max<size_t>(1, draws.size()));
  std::fprintf(out, "GL state calls per frame: %.1f (asked for: %.1f)\n", stateChanges / counted,
               stateRequests / counted);
  std::fprintf(out, "first frame ms: %.1f\n", firstFrame * 1000);
  std::fprintf(out, "first scene frame ms: %.1f\n", firstSceneFrame * 1000);
  std::fprintf(out, "peak memory MiB: %.1f\n", PeakResidentMiB());
  return 0;
}

}  // namespace quillora::app
