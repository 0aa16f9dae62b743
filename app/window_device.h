#pragma once
// The device services of the windowed app: what a desktop can do (open a link, quit) comes
// from the desktop device; vibration becomes controller rumble when a controller is plugged
// in (in a browser page, the phone's own vibration); the orientation follows the window (wider than
// tall is landscape); the keyboard takes no room on a desktop's screen (height 0) and, in a
// browser page, what the phone's keyboard covers of the canvas; the version is the build's.

#include <memory>

#include "platform/device_services.h"
#include "platform/log.h"

namespace quillora::app {

class Window;

class WindowDevice final : public DeviceServices {
 public:
  explicit WindowDevice(std::string appVersion);
  ~WindowDevice() override;
  // The device is made before the context whose log it then writes to.
  void AttachLog(Log& log);

  // The window the orientation is read from (none: portrait).
  void SetWindow(const Window* window) { _window = window; }

  void Vibrate(int milliseconds) override;
  void SetOrientation(ScreenOrientation orientation) override {
    _desktop->SetOrientation(orientation);
  }
  ScreenOrientation Orientation() const override;
  float KeyboardHeight() const override;
  bool KeyboardVisible() const override;
  std::string DeviceModel() const override { return _desktop->DeviceModel(); }
  std::string OperatingSystem() const override { return _desktop->OperatingSystem(); }
  PlatformKind Platform() const override { return PlatformKind::Desktop; }
  std::string AppVersion() const override { return _desktop->AppVersion(); }
  void SetTargetFrameRate(int fps) override { _desktop->SetTargetFrameRate(fps); }
  int TargetFrameRate() const override { return _desktop->TargetFrameRate(); }
  void OpenUrl(std::string_view url) override { _desktop->OpenUrl(url); }
  void Quit() override { _desktop->Quit(); }
  void QuitAndRestart() override { _desktop->QuitAndRestart(); }
  bool RestartRequested() const override { return _desktop->RestartRequested(); }
  bool QuitRequested() const { return _desktop->quitRequested || _desktop->RestartRequested(); }
  bool SupportsAlternateIcons() const override { return false; }
  void SetAlternateIcon(std::string_view name) override { _desktop->SetAlternateIcon(name); }
  int Rumbles() const { return _rumbles; }

 private:
  Log _startLog;
  std::string _appVersion;
  std::unique_ptr<DesktopDevice> _desktop;
  const Window* _window = nullptr;
  void* _controller = nullptr;
  bool _controllersTried = false;
  int _rumbles = 0;
};

}  // namespace quillora::app
