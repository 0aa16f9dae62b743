/*
 * Polls the device's orientation every frame and tells subscribers when it changes. FromDevice
 * maps the platform's reading to a DeviceOrientation; Check drops readings outside the four
 * upright ones, compares the rest with the last accepted one, then stores, logs and announces a
 * new one.
 */
#include "game/screen_orientation_check.h"

#include "platform/context.h"

namespace quillora {

std::string ToString(DeviceOrientation orientation) {
  switch (orientation) {
    case DeviceOrientation::Portrait:
      return "Portrait";
    case DeviceOrientation::PortraitUpsideDown:
      return "PortraitUpsideDown";
    case DeviceOrientation::LandscapeLeft:
      return "LandscapeLeft";
    case DeviceOrientation::LandscapeRight:
      return "LandscapeRight";
    case DeviceOrientation::FaceUp:
      return "FaceUp";
    case DeviceOrientation::FaceDown:
      return "FaceDown";
    case DeviceOrientation::Unknown:
      break;
  }
  return "Unknown";
}

namespace {
DeviceOrientation FromDevice() {
  switch (Context::Current().Device().Orientation()) {
    case ScreenOrientation::Portrait:
      return DeviceOrientation::Portrait;
    case ScreenOrientation::LandscapeLeft:
      return DeviceOrientation::LandscapeLeft;
    case ScreenOrientation::LandscapeRight:
      return DeviceOrientation::LandscapeRight;
    // Ends up as Unknown, which Check ignores, so the last accepted orientation stands.
    case ScreenOrientation::AutoRotation:
      break;
  }
  return DeviceOrientation::Unknown;
}
}  // namespace

ScreenOrientationCheck::ScreenOrientationCheck(std::function<DeviceOrientation()> read)
    : _read(read ? std::move(read) : FromDevice) {
  _steps.EveryFrame([this] { Check(); });
}

// Ids rise from 1 and are not reused, so the ordered map calls listeners in the order they
// subscribed.
int ScreenOrientationCheck::Subscribe(Listener listener) {
  _listeners[_nextId] = std::move(listener);
  return _nextId++;
}

void ScreenOrientationCheck::Unsubscribe(int id) {
  _listeners.erase(id);
}

void ScreenOrientationCheck::Check() {
  const DeviceOrientation now = _read();
  switch (now) {
    case DeviceOrientation::Portrait:
    case DeviceOrientation::PortraitUpsideDown:
    case DeviceOrientation::LandscapeLeft:
    case DeviceOrientation::LandscapeRight:
      break;
    default:
      return;
  }
  if (now == curOrientation) return;
  curScreenOrientation = ToString(now);
  Context::Current().Logger().Write("Cur Screen Orientation : " + curScreenOrientation);
  // Stored before the calls, so a listener that reads curOrientation sees the new value.
  curOrientation = now;
  // Looping over a copy lets a listener subscribe or unsubscribe during its call; one removed
  // meanwhile is still called this time.
  auto listeners = _listeners;
  for (auto& [id, listener] : listeners)
    if (listener) listener(now);
}

}  // namespace quillora
