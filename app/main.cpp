// Quillora's main program. By default it opens the game's window at the loading screen; on a
// machine without a display it says so and runs the scripted tour offscreen instead, writing
// its pictures into a folder it names. --headless runs the startup without a window and
// reports what it loaded. --tour DIR runs the tour anywhere; --frame-report measures the busy
// scene. Every option is a row of the settings table (platform/app_settings.cpp, see --help).
// Exit codes: the kExit* constants of platform/app_settings.h, listed by --help.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>

#include "analytics/http_analytics_transport.h"
#include "analytics/ua_manager.h"
#include "app/app_options.h"
#include "app/early_window.h"
#include "app/frame_report.h"
#include "app/process_metrics.h"
#include "app/tour_sandbox.h"
#include "app/window_device.h"
#include "app/window_run.h"
#include "engine/engine.h"
#include "game/simulation/game_simulation.h"
#include "platform/context.h"
#include "platform/relaunch.h"
#include "startup/headless_run.h"

namespace {
int RunSimulationAndExit(quillora::Context& ctx) {
  const int code =
      quillora::RunGameSimulation(ctx, quillora::SimulationOptionsFromSettings(ctx), stdout);
  quillora::Context::Uninstall();
  return code;
}
}  // namespace

int main(int argc, char** argv) {
  using namespace quillora;
  app::MarkProcessStart();
  const std::vector<std::string> allArgs(argv, argv + argc);
  const AppSettings::CommandLine line = AppSettings::Parse(argc, argv);
  if (auto exitCode = AppSettings::Answer(line, stdout, stderr)) return *exitCode;

  Context::Parts parts;
  parts.settings = line.settings;
  if (std::error_code ec; !std::filesystem::is_directory(parts.settings.contentDir, ec)) {
    std::fprintf(stderr,
                 "quillora: no data folder at %s: give the assets folder with --assets-dir or "
                 "QUILLORA_ASSETS_DIR\n",
                 parts.settings.contentDir.c_str());
    return kExitStartFailed;
  }
  app::AppOptions windowOptions = app::AppOptionsFrom(parts.settings);
  // Declared before the context, so it is removed after the context has closed its files.
  std::unique_ptr<app::TourSandbox> tourSandbox;
  const bool headless = parts.settings.headless || parts.settings.simulateGames > 0;
  if (!headless) {
    if (!windowOptions.frameReport && windowOptions.tourDir.empty() && !app::HasDisplay()) {
      windowOptions.tourDir = app::DefaultTourFolder();
      windowOptions.tourFolderIsDefault = true;
      std::printf("No display here: running the game offscreen on its tour, pictures in %s\n",
                  windowOptions.tourDir.c_str());
    }
    // A tour plays in a throwaway folder of its own, never on the user's game.
    if (!windowOptions.tourDir.empty()) {
      std::string error;
      tourSandbox = app::TourSandbox::Prepare(parts.settings, &error);
      if (!tourSandbox) {
        std::fprintf(stderr, "quillora: %s\n", error.c_str());
        return kExitStartFailed;
      }
      windowOptions.tourContent = tourSandbox->Served();
    }
    // Without a display the window is drawn offscreen, by the software rasteriser.
    if (!app::HasDisplay()) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    parts.device = std::make_unique<app::WindowDevice>(QUILLORA_APP_VERSION);
  }
  if (headless) {
    Context::Install(std::make_unique<Context>(std::move(parts)));
  } else {
    // The window opens on this thread while the context (preferences, localisation) and the
    // analytics queue's database load on another: neither needs the other, and the first
    // frame comes sooner.
    auto loading = std::async(std::launch::async, [&parts] {
      auto context = std::make_unique<Context>(std::move(parts));
      auto analytics = MakeAppAnalyticsService(*context);
      return std::pair(std::move(context), std::move(analytics));
    });
    app::OpenEarlyWindow(windowOptions.window);
    auto [context, analytics] = loading.get();
    Context::Install(std::move(context));
    // The engine first, as every start makes it: shared state goes newest first, so the
    // analytics' flush steps are gone before the engine that runs them.
    Context::Current().State<engine::Engine>();
    UAManager::SetService(std::move(analytics));
  }
  Context& ctx = Context::Current();
  if (ctx.Settings().simulateGames > 0) return RunSimulationAndExit(ctx);
  if (auto* device = dynamic_cast<app::WindowDevice*>(&ctx.Device()))
    device->AttachLog(ctx.Logger());
  int exitCode = 0;
  if (headless) {
    const AppSettings& settings = ctx.Settings();
    std::printf("Quillora %s (build %d)\n", settings.appVersion.c_str(), settings.buildNumber);
    std::printf("assets: %s\n", settings.assetsDir.c_str());
    std::printf("data folder: %s\n", ctx.Files().DataFolder().c_str());
    std::printf("language: %s\n", ctx.Localization().CurrentLanguage().c_str());
    std::printf("content server: %s\n", settings.contentRoot.c_str());
    HeadlessRunOptions options;
    options.maxFrames = settings.headlessFrames;
    exitCode = RunHeadlessStartup(ctx, stdout, options);
  } else if (windowOptions.frameReport) {
    app::FrameReportOptions report;
    report.window = windowOptions.window;
    report.frames = windowOptions.reportFrames;
    exitCode = app::RunFrameReport(ctx, report, stdout);
  } else {
    exitCode = app::RunWindowed(ctx, windowOptions);
  }
  const bool restart = ctx.Device().RestartRequested();
  // A language asked for on the command line would win again over the one just chosen.
  const std::vector<std::string> restartArgs =
      ctx.Settings().languageAsked
          ? AppSettings::WithLanguage(allArgs, ctx.Localization().CurrentLanguage())
          : allArgs;
  Context::Uninstall();
  // A language change ends the app: a desktop start goes on in the new language by itself.
  if (restart) {
    std::string error;
    RelaunchSelf(OwnExecutable(allArgs.front()), restartArgs, &error);
    std::fprintf(stderr, "quillora: cannot start again: %s\n", error.c_str());
  }
  return exitCode;
}
