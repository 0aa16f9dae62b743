#pragma once
// Watches how the device is held and reports changes between the four upright orientations;
// face-up, face-down and undetermined readings change nothing. The card's full-screen view
// listens to it.

#include <functional>
#include <map>
#include <string>

#include "engine/tasks/step_owner.h"

namespace quillora {

enum class DeviceOrientation {
  Unknown,
  Portrait,
  PortraitUpsideDown,
  LandscapeLeft,
  LandscapeRight,
  FaceUp,
  FaceDown
};

std::string ToString(DeviceOrientation orientation);

class ScreenOrientationCheck {
 public:
  using Listener = std::function<void(DeviceOrientation)>;

  // `read` gives the device's orientation; by default the device services' reading.
  explicit ScreenOrientationCheck(std::function<DeviceOrientation()> read = {});

  DeviceOrientation curOrientation = DeviceOrientation::Portrait;
  std::string curScreenOrientation = "Portrait";

  // OnOrientationChanged: returns an id for Unsubscribe.
  int Subscribe(Listener listener);
  void Unsubscribe(int id);
  // Replaces the reading (tests, the window's orientation).
  void SetReader(std::function<DeviceOrientation()> read) { _read = std::move(read); }
  // The every-frame check (also run by the frame loop while the watcher lives).
  void Check();

 private:
  std::function<DeviceOrientation()> _read;
  std::map<int, Listener> _listeners;
  int _nextId = 1;
  engine::StepOwner _steps;
};

}  // namespace quillora
