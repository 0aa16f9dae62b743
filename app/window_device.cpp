/*
 * Passes device calls on to a desktop device and answers vibration, orientation and keyboard
 * questions from SDL, the window and the web page. The desktop device exists from construction
 * with a start log, until AttachLog swaps in one made with the given log. Outside a browser, the
 * first vibration looks for a controller, which is kept until destruction.
 */
#include "app/window_device.h"

#include <SDL.h>

#include "app/web_page.h"
#include "app/window.h"
#include "engine/scene/text_input.h"

namespace quillora::app {

// The parameter is moved from first, so the desktop device reads the member; _appVersion must stay
// declared before _desktop.
WindowDevice::WindowDevice(std::string appVersion)
    : _appVersion(std::move(appVersion)),
      _desktop(std::make_unique<DesktopDevice>(_startLog, _appVersion)) {
  _desktop->launchBrowser = true;
}

void WindowDevice::AttachLog(Log& log) {
  // Read before the old device is destroyed, to carry the rate over.
  int fps = _desktop->TargetFrameRate();
  _desktop = std::make_unique<DesktopDevice>(log, _appVersion);
  _desktop->launchBrowser = true;
  _desktop->SetTargetFrameRate(fps);
}

WindowDevice::~WindowDevice() {
  if (_controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(_controller));
}

void WindowDevice::Vibrate(int milliseconds) {
#ifdef __EMSCRIPTEN__
  // In a browser: the phone itself buzzes (the page has no controllers to rumble).
  if (milliseconds > 0) {
    WebVibrate(milliseconds);
    ++_rumbles;
  }
  return;
#endif
  // One search only, so a controller connected later is not picked up.
  if (!_controllersTried) {
    _controllersTried = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
      for (int i = 0; i < SDL_NumJoysticks() && !_controller; ++i)
        if (SDL_IsGameController(i)) _controller = SDL_GameControllerOpen(i);
  }
  if (!_controller || milliseconds <= 0) return;
  if (SDL_GameControllerRumble(static_cast<SDL_GameController*>(_controller), 0x7000, 0xB000,
                               Uint32(milliseconds)) == 0)
    ++_rumbles;
}

ScreenOrientation WindowDevice::Orientation() const {
  if (!_window || !_window->Handle()) return ScreenOrientation::Portrait;
  return _window->Landscape() ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

float WindowDevice::KeyboardHeight() const {
  return WebKeyboardHeight();
}

bool WindowDevice::KeyboardVisible() const {
  return engine::TextInput::Focused() != nullptr;
}

}  // namespace quillora::app
