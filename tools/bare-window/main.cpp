// The yardstick for the frame report: a bare SDL2 window with an OpenGL ES 3.0 context that
// only clears the screen, measured the way the app's --frame-report measures the game (frame
// time until the GPU is done, time from main() to the first frame, peak memory), so both can
// be set side by side in one run. Options: --window WxH, --frames N, --msaa N, --fps N (frames
// held to that rate), --idle SECONDS (then waits for events that long); it prints its processor
// time ("cpu seconds").

#include <GLES3/gl3.h>
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t rank = size_t(std::ceil(p / 100.0 * double(v.size())));
  return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

}  // namespace

int main(int argc, char** argv) {
  const auto start = Clock::now();
  int width = 540, height = 960, frames = 600;
  double idleSeconds = 0;
  // The same default as the app's window: not multisampled.
  int samples = 0;
  double fps = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--window")) std::sscanf(argv[i + 1], "%dx%d", &width, &height);
    if (!std::strcmp(argv[i], "--frames")) frames = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--msaa")) samples = std::atoi(argv[i + 1]);
    // Frames held to this rate, as a game that draws every frame would (0: as fast as they go).
    if (!std::strcmp(argv[i], "--fps")) fps = std::atof(argv[i + 1]);
    // Event-driven: after the measured frames, draws again only for an event, for this long.
    if (!std::strcmp(argv[i], "--idle")) idleSeconds = std::atof(argv[i + 1]);
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  for (int s : {samples, 0}) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, s > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, s);
    window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window && (context = SDL_GL_CreateContext(window))) {
      samples = s;
      break;
    }
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
  }
  if (!context) {
    std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(0);
  double firstFrame = 0, firstFrameCpu = 0;
  std::vector<double> times;
  for (int i = 0; i < frames + 1; ++i) {
    const auto frameStart = Clock::now();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    glClearColor(0.05f, 0.03f, 0.13f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    glFinish();
    const auto end = Clock::now();
    if (i == 0) {
      firstFrame = std::chrono::duration<double>(end - start).count();
      rusage first{};
      getrusage(RUSAGE_SELF, &first);
      firstFrameCpu = double(first.ru_utime.tv_sec) + double(first.ru_utime.tv_usec) / 1e6 +
                      double(first.ru_stime.tv_sec) + double(first.ru_stime.tv_usec) / 1e6;
    } else {
      times.push_back(std::chrono::duration<double, std::milli>(end - frameStart).count());
    }
    if (fps > 0)
      std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(1.0 / fps)));
  }
  const auto cpu = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  const double framesCpu = cpu(before.ru_utime) + cpu(before.ru_stime);
  const auto idleEnd = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(idleSeconds));
  for (auto now = Clock::now(); now < idleEnd; now = Clock::now()) {
    const int ms = int(std::chrono::duration<double, std::milli>(idleEnd - now).count()) + 1;
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, ms)) continue;
    while (SDL_PollEvent(&event)) {
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    glFinish();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("window: %d x %d (%s, %s, %dx MSAA)\n", width, height, SDL_GetCurrentVideoDriver(),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)), samples);
  std::printf("frames: %zu\n", times.size());
  std::printf("frame ms p50: %.2f\n", Percentile(times, 50));
  std::printf("frame ms p95: %.2f\n", Percentile(times, 95));
  std::printf("frame ms p99: %.2f\n", Percentile(times, 99));
  std::printf("fps at p95: %.0f\n", 1000.0 / std::max(1e-3, Percentile(times, 95)));
  std::printf("draw calls per frame: 0.0\n");
  std::printf("first frame ms: %.1f\n", firstFrame * 1000);
  std::printf("peak memory MiB: %.1f\n", double(usage.ru_maxrss) / 1024.0);
  // Processor time of the measured frames (from the first one's end) and of the idle wait.
  std::printf("cpu seconds: %.3f\n", framesCpu - firstFrameCpu);
  std::printf("idle cpu seconds: %.3f\n", cpu(usage.ru_utime) + cpu(usage.ru_stime) - framesCpu);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
