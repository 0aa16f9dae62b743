/*
 * Runs the game in a window, either frame by frame until it closes or through a scripted tour
 * whose outcome becomes the exit code. The tour script is read and parsed first, so a bad one ends
 * the run before a window opens. The app starts only once the window is open, and both ways of
 * running share that window and the optional state report.
 */
#include "app/window_run.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/busy_scene.h"
#include "app/game_window.h"
#include "app/screen_state.h"
#include "app/tour.h"
#include "engine/screens/screen_manager.h"
#include "platform/app_settings.h"
#include "platform/context.h"
#include "startup/app_start.h"

namespace quillora::app {

bool HasDisplay() {
  // A variable set to an empty string counts as unset.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
    if (const char* v = std::getenv(name); v && *v) return true;
  return false;
}

int RunWindowed(Context& context, const AppOptions& options) {
  auto& screens = context.State<engine::ScreenManager>();
  // The frame report's busy scene, for tours that want to look at it.
  RegisterBusyScene(screens);
  std::vector<TourStep> steps;
  bool touring = !options.tourDir.empty();
  if (touring) {
    std::string script = DefaultTourScript();
    if (!options.tourScript.empty()) {
      std::ifstream in(options.tourScript);
      if (!in) {
        std::fprintf(stderr, "quillora: cannot read the tour script %s\n",
                     options.tourScript.c_str());
        return kExitUsage;
      }
      std::stringstream text;
      text << in.rdbuf();
      script = text.str();
    }
    std::string error;
    // The built-in script goes through the same parser as one read from a file.
    steps = ParseTour(script, &error);
    if (!error.empty()) {
      std::fprintf(stderr, "quillora: tour script %s\n", error.c_str());
      return kExitUsage;
    }
  }

  GameWindow window(context);
  WindowOptions windowOptions = options.window;
  std::string error;
  if (!window.Open(windowOptions, options.sound, &error)) {
    std::fprintf(stderr, "quillora: no window (%s); --headless runs without one\n", error.c_str());
    return 1;
  }
  StartApp(context);
  // Declared outside the condition because the callback keeps a reference to it and runs after
  // later frames.
  std::string state;
  if (options.reportState) window.afterFrame = [&] { ReportStateChange(window, state, stdout); };
  if (touring) {
    TourResult result =
        RunTour(window, steps, options.tourDir, options.tourContent, options.tourFolderIsDefault);
    // The temporary strings behind c_str() live until the printf call ends, so they must stay
    // inside it.
    std::printf(
        "tour: %s%d pictures in %s%s%s\n", result.stopped ? "stopped after " : "", result.pictures,
        options.tourDir.c_str(),
        result.unwritten ? (", " + std::to_string(result.unwritten) + " not written").c_str() : "",
        result.failedSteps
            ? (", " + std::to_string(result.failedSteps) + " steps did not happen").c_str()
            : "");
    // Failed steps are printed but do not change the code: 12 pictures with 2 failed steps give 0,
    // while 12 with 1 unwritten give 1, as does a tour without pictures.
    return result.pictures > 0 && result.unwritten == 0 && !result.stopped ? 0 : 1;
  }
  while (window.Frame()) window.WaitForWork();
  return 0;
}

}  // namespace quillora::app
