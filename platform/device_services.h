#pragma once
// Device services. On a phone these reach the operating system; the desktop implementation
// does what a desktop can (opening a URL, quitting) and logs the rest. Every call is also
// recorded so tests and headless runs can see what the app asked of the device.

#include <string>
#include <string_view>
#include <vector>

namespace quillora {

class Log;

enum class PlatformKind { Android, IPhone, Desktop };
enum class ScreenOrientation { Portrait, LandscapeLeft, LandscapeRight, AutoRotation };

class DeviceServices {
 public:
  virtual ~DeviceServices() = default;

  virtual void Vibrate(int milliseconds) = 0;
  virtual void SetOrientation(ScreenOrientation orientation) = 0;
  virtual ScreenOrientation Orientation() const = 0;
  // The on-screen keyboard's height in the layout's units (on a screen as tall as the layout).
  virtual float KeyboardHeight() const = 0;
  virtual bool KeyboardVisible() const = 0;
  virtual std::string DeviceModel() const = 0;
  virtual std::string OperatingSystem() const = 0;
  virtual PlatformKind Platform() const = 0;
  virtual std::string AppVersion() const = 0;
  virtual void SetTargetFrameRate(int fps) = 0;
  virtual int TargetFrameRate() const = 0;
  virtual void OpenUrl(std::string_view url) = 0;
  virtual void Quit() = 0;
  // Ends the app so that it starts again by itself, where the platform allows it (a desktop
  // program can); elsewhere it quits and the player opens it again.
  virtual void QuitAndRestart() { Quit(); }
  // Whether the program should start again once it has shut down.
  virtual bool RestartRequested() const { return false; }
  virtual bool SupportsAlternateIcons() const = 0;
  virtual void SetAlternateIcon(std::string_view name) = 0;
};

// What the desktop build and headless runs use.
class DesktopDevice final : public DeviceServices {
 public:
  explicit DesktopDevice(Log& log, std::string appVersion = "1.0.0");
  ~DesktopDevice() override;

  void Vibrate(int milliseconds) override;
  void SetOrientation(ScreenOrientation orientation) override;
  ScreenOrientation Orientation() const override { return _orientation; }
  float KeyboardHeight() const override { return keyboardHeight; }
  bool KeyboardVisible() const override { return keyboardVisible; }
  std::string DeviceModel() const override;
  std::string OperatingSystem() const override;
  PlatformKind Platform() const override { return platform; }
  std::string AppVersion() const override { return _appVersion; }
  void SetTargetFrameRate(int fps) override { _targetFrameRate = fps; }
  int TargetFrameRate() const override { return _targetFrameRate; }
  void OpenUrl(std::string_view url) override;
  void Quit() override;
  void QuitAndRestart() override;
  bool RestartRequested() const override { return restartRequested; }
  bool SupportsAlternateIcons() const override { return false; }
  void SetAlternateIcon(std::string_view name) override;

  // Recorded calls and settable answers, for tests and the headless program.
  std::vector<int> vibrations;
  std::vector<std::string> openedUrls;
  bool quitRequested = false;
  bool restartRequested = false;
  bool keyboardVisible = false;
  float keyboardHeight = 0;
  PlatformKind platform = PlatformKind::Desktop;
  // When false (tests, headless), OpenUrl only records the address.
  bool launchBrowser = false;

 private:
  Log& _log;
  std::string _appVersion;
  ScreenOrientation _orientation = ScreenOrientation::Portrait;
  int _targetFrameRate = 60;
  // Browser launchers started by OpenUrl that have not been collected yet (process ids).
  std::vector<int> _launched;
};

}  // namespace quillora
