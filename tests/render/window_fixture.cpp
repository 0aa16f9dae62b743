#include "tests/render/window_fixture.h"

#include <cstdlib>

#include "app/window_device.h"
#include "engine/engine.h"
#include "engine/screens/screen.h"
#include "engine/screens/screen_manager.h"
#include "ui/fonts.h"

namespace quillora::testing {

// Leaks inside the system's GL driver (Mesa's software rasteriser with LLVM, SDL's video
// layer): what they keep for the life of the process is not ours to free. Leak-checked builds
// keep the driver loaded once a window opens (app/window.cpp), so it shows under these names.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\nleak:libLLVM\nleak:libEGL_mesa\nleak:libGLX_mesa\nleak:"
         "libglapi\nleak:libgbm\n"
         "leak:libSDL2\n";
}

TestContextOptions WindowTest::Options() const {
  TestContextOptions options;
  options.device = [] { return std::make_unique<app::WindowDevice>("test"); };
  return options;
}

void WindowTest::SetUp() {
  // Always offscreen, so pictures do not depend on a display that happens to be there.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("LP_NUM_THREADS", "2", 0);
  ContextTest::SetUp();
  if (auto* device = dynamic_cast<app::WindowDevice*>(&ctx().Device())) device->AttachLog(log());
  // The app's fonts, as its start registers them.
  ui::fonts::Register();
  auto& screens = ctx().State<engine::ScreenManager>();
  screens.Register("Test", [] { return std::make_unique<engine::Screen>(); });
  _window = std::make_unique<app::GameWindow>(ctx());
  app::WindowOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.hidden = true;
  options.samples = 0;
  std::string error;
  _opened = _window->Open(options, false, &error);
  ASSERT_TRUE(_opened) << error;
  // Game time moves by the fixed step, so the frames need not wait for the display's pace.
  _window->SetFixedStep(1.0 / 60);
  _window->SetUncapped(true);
  screens.LoadScreen("Test");
  RunFrames(1);
}

void WindowTest::TearDown() {
  _window.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ContextTest::TearDown();
}

engine::Node& WindowTest::Root() {
  return engine::ScreenManager::Current().CurrentScreen()->Root();
}

void WindowTest::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) _window->Frame();
}

void WindowTest::Push(SDL_Event event) {
  if (!event.common.timestamp) event.common.timestamp = SDL_GetTicks();
  SDL_PushEvent(&event);
}

void WindowTest::PushMouse(Uint32 type, glm::vec2 canvasPoint) {
  glm::vec2 at = _window->ToWindow(canvasPoint);
  SDL_Event event{};
  event.type = type;
  if (type == SDL_MOUSEMOTION) {
    event.motion.x = int(std::lround(at.x));
    event.motion.y = int(std::lround(at.y));
    event.motion.state = SDL_BUTTON_LMASK;
  } else {
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = int(std::lround(at.x));
    event.button.y = int(std::lround(at.y));
  }
  Push(event);
}

void WindowTest::PushKey(SDL_Keycode key, Uint16 mod) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = key;
  event.key.keysym.mod = mod;
  Push(event);
}

PictureDifference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width,
                          int height, std::vector<uint8_t>* diff) {
  PictureDifference result;
  size_t pixels = size_t(width) * size_t(height);
  if (a.size() != pixels * 4 || b.size() != pixels * 4) return result;
  result.sameSize = true;
  size_t different = 0;
  double total = 0;
  if (diff) diff->assign(pixels * 4, 255);
  for (size_t p = 0; p < pixels; ++p) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) {
      int d = std::abs(int(a[p * 4 + c]) - int(b[p * 4 + c]));
      worst = std::max(worst, d);
      total += d;
    }
    if (worst > kChannelTolerance) ++different;
    if (diff)
      for (int c = 0; c < 3; ++c)
        (*diff)[p * 4 + c] = uint8_t(worst > kChannelTolerance ? (c == 0 ? 255 : 0) : 255 - worst);
  }
  result.differentFraction = double(different) / double(pixels);
  result.meanDifference = total / double(pixels * 3);
  return result;
}

}  // namespace quillora::testing
