#include "platform/device_services.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

namespace {
EM_JS(void, OpenInBrowserTab, (const char* url),
      { window.open(UTF8ToString(url), '_blank', 'noopener'); });
}  // namespace
#endif

#include <cstring>
#include <string>

#include "platform/log.h"

extern char** environ;

namespace quillora {
namespace {
const char* OrientationName(ScreenOrientation orientation) {
  switch (orientation) {
    case ScreenOrientation::Portrait:
      return "Portrait";
    case ScreenOrientation::LandscapeLeft:
      return "LandscapeLeft";
    case ScreenOrientation::LandscapeRight:
      return "LandscapeRight";
    case ScreenOrientation::AutoRotation:
      return "AutoRotation";
  }
  return "Unknown";
}

// Only web and mail addresses go to the browser: anything else (a local program, an option
// for xdg-open such as "--help") is refused.
bool IsBrowsable(std::string_view url) {
  for (std::string_view scheme : {"https://", "http://", "mailto:"})
    if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme) return true;
  return false;
}

// Collects launcher processes that have finished, so none stays behind as a zombie.
void ReapFinished(std::vector<int>& children) {
  std::erase_if(children, [](int pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}
}  // namespace

DesktopDevice::DesktopDevice(Log& log, std::string appVersion)
    : _log(log), _appVersion(std::move(appVersion)) {}

DesktopDevice::~DesktopDevice() {
  ReapFinished(_launched);
}

void DesktopDevice::Vibrate(int milliseconds) {
  vibrations.push_back(milliseconds);
  // The wheel vibrates on every pin it passes: say once that nothing happens, not each time.
  if (vibrations.size() == 1) _log.Write("Vibration is not available on this device");
}

void DesktopDevice::SetOrientation(ScreenOrientation orientation) {
  _orientation = orientation;
  _log.Write(std::string("Screen orientation ") + OrientationName(orientation) +
             " (the desktop window does not rotate)");
}

std::string DesktopDevice::DeviceModel() const {
  utsname u{};
  if (::uname(&u) != 0) return "Desktop";
  return std::string("Desktop ") + u.machine;
}

std::string DesktopDevice::OperatingSystem() const {
  utsname u{};
  if (::uname(&u) != 0) return "Unknown";
  return std::string(u.sysname) + " " + u.release;
}

void DesktopDevice::OpenUrl(std::string_view url) {
  openedUrls.emplace_back(url);
  _log.Write("Open URL " + std::string(url));
  if (!launchBrowser) return;
  if (!IsBrowsable(url)) {
    _log.Write("Open URL refused: not a web address: " + std::string(url));
    return;
  }
#ifdef __EMSCRIPTEN__
  // In the browser a link opens in a tab of its own, the game's page staying where it is.
  OpenInBrowserTab(std::string(url).c_str());
#else
  ReapFinished(_launched);
  // The address is one argument of xdg-open, never parsed by a shell.
  std::string program = "xdg-open";
  std::string address(url);
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    _log.Write("Open URL failed: cannot start xdg-open (" + std::string(std::strerror(rc)) + ")");
    return;
  }
  _launched.push_back(pid);
#endif
}

void DesktopDevice::Quit() {
  quitRequested = true;
  _log.Write("Quit requested");
}

void DesktopDevice::QuitAndRestart() {
  quitRequested = true;
  restartRequested = true;
  _log.Write("Quit requested; the app starts again");
}

void DesktopDevice::SetAlternateIcon(std::string_view name) {
  _log.Write("Alternate app icon " + std::string(name) + " (not supported on this device)");
}

}  // namespace quillora
