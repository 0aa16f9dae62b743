// Quillora's web edition: the same game as the desktop's main program (app/main.cpp), started
// by the page in web/ inside its canvas. The browser owns the loop: each animation frame
// (requestAnimationFrame) runs one frame of the game window, so main() sets the game up,
// hands its frame to the browser and returns to it.
//
// The page's module preloads the assets into the virtual file system at /assets (data/ and
// the fonts the first screens draw with; the other fonts are fetched after the first frame),
// and passes the page's own settings as the program's arguments; every option of the desktop
// (--help) works the same. A change of language, which restarts the desktop app, loads the
// page again.
//
// The first frame comes as early as the page allows: the page makes the WebGL context while
// the module downloads and compiles, main() does only what the loading screen's first frame
// needs, and what that frame does not need waits for the frames after it.

#include <SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analytics/http_analytics_transport.h"
#include "analytics/ua_manager.h"
#include "app/app_options.h"
#include "app/game_window.h"
#include "app/process_metrics.h"
#include "app/web_page.h"
#include "app/window_device.h"
#include "engine/engine.h"
#include "platform/context.h"
#include "startup/app_start.h"

namespace {

using namespace quillora;

// Where the page's module puts the preloaded assets.
constexpr const char* kAssetsDir = "/assets";

// Lives for the page's life: main() returns to the browser, which then calls Frame().
std::unique_ptr<app::GameWindow>& TheWindow() {
  static std::unique_ptr<app::GameWindow> window;
  return window;
}

void End() {
  const bool restart = Context::Current().Device().RestartRequested();
  TheWindow().reset();
  Context::Uninstall();
  // Everything is saved: the new start reads the new language from the preferences.
  if (restart) emscripten_run_script("location.reload()");
}

void Frame() {
  if (TheWindow()->Frame()) {
    app::WebPageAfterFrame(*TheWindow());
    return;
  }
  app::DetachWebPage();
  emscripten_cancel_main_loop();
  End();
}

// A phone's browser takes a page's WebGL context away (short of memory, the tab put to sleep)
// and may give a new one later: the renderer drops every GL name when it goes and makes all
// again when it is back. Handled (true), the loss asks the browser for the context back.
EM_BOOL OnContextLost(int, const void*, void*) {
  if (TheWindow()) TheWindow()->Renderer().ContextLost();
  return EM_TRUE;
}

EM_BOOL OnContextRestored(int, const void*, void*) {
  if (TheWindow()) TheWindow()->Renderer().ContextRestored();
  return EM_TRUE;
}

bool Given(const std::vector<std::string>& args, std::string_view flag) {
  for (const std::string& arg : args)
    if (arg == flag || arg.rfind(std::string(flag) + "=", 0) == 0) return true;
  return false;
}

int Start(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  if (!Given(args, "--assets-dir"))
    args.insert(args.begin() + 1, std::string("--assets-dir=") + kAssetsDir);
  // The canvas as the page laid it out, in CSS pixels; the drawing buffer follows the
  // device's pixel ratio.
  double cssWidth = 0, cssHeight = 0;
  if (!Given(args, "--window") &&
      emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) ==
          EMSCRIPTEN_RESULT_SUCCESS &&
      cssWidth >= 64 && cssHeight >= 64)
    args.push_back("--window=" + std::to_string(int(cssWidth)) + "x" +
                   std::to_string(int(cssHeight)));
  std::vector<char*> argvWithAssets;
  for (std::string& arg : args) argvWithAssets.push_back(arg.data());
  const AppSettings::CommandLine line =
      AppSettings::Parse(int(argvWithAssets.size()), argvWithAssets.data());
  if (auto exitCode = AppSettings::Answer(line, stdout, stderr)) return *exitCode;

  Context::Parts parts;
  parts.settings = line.settings;
  if (std::error_code ec; !std::filesystem::is_directory(parts.settings.contentDir, ec)) {
    std::fprintf(stderr, "quillora: no data folder at %s: the page did not preload the assets\n",
                 parts.settings.contentDir.c_str());
    return kExitStartFailed;
  }
  app::AppOptions options = app::AppOptionsFrom(parts.settings);
  // The window is never multisampled (the UI smooths its own edges in its shader). At two
  // device pixels to a CSS pixel and more the wheel's edges are finer than multisampling its
  // 3D pass would smooth, so that pass has none there either unless asked for (--msaa).
  if (!parts.settings.msaa && emscripten_get_device_pixel_ratio() >= 2)
    options.window.worldSamples = 0;
  parts.device = std::make_unique<app::WindowDevice>(QUILLORA_APP_VERSION);
  Context::Install(std::make_unique<Context>(std::move(parts)));
  Context& ctx = Context::Current();
  // The engine first, as every start makes it (see app/main.cpp).
  ctx.State<engine::Engine>();
  UAManager::SetService(MakeAppAnalyticsService(ctx));
  if (auto* device = dynamic_cast<app::WindowDevice*>(&ctx.Device()))
    device->AttachLog(ctx.Logger());

  // The page sizes the canvas (web/shell.css) and has made its WebGL context while the module
  // loaded: the window takes both as they are (SDL's own check of the canvas's sizing would
  // resize it and make the context allocate its drawing buffer again).
  SDL_SetHint("SDL_EMSCRIPTEN_CANVAS_SIZED_BY_PAGE", "1");
  auto& window = TheWindow();
  window = std::make_unique<app::GameWindow>(ctx);
  std::string error;
  if (!window->Open(options.window, options.sound, &error)) {
    std::fprintf(stderr, "quillora: no WebGL 2 canvas (%s)\n", error.c_str());
    window.reset();
    Context::Uninstall();
    return 1;
  }
  // The page's side of the phone: keyboard, back gesture, pause when hidden (web/shell.js).
  app::AttachWebPage(*window);
  emscripten_set_webglcontextlost_callback("#canvas", nullptr, false, OnContextLost);
  emscripten_set_webglcontextrestored_callback("#canvas", nullptr, false, OnContextRestored);
  StartApp(ctx);
  app::FetchLaterFonts();
  // 0: at the browser's animation frame rate. main() ends here; the page goes on.
  emscripten_set_main_loop(Frame, 0, false);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  app::MarkProcessStart();
  // Marked on the page's timeline, beside the page's own marks (web/shell.js).
  EM_ASM(performance.mark("quillora-main"));
  // An error that escapes the start is said in the page's console, not lost in the browser's
  // report of an exception it cannot read.
  try {
    return Start(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quillora: the start failed: %s\n", error.what());
    return 1;
  }
}
