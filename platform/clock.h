#pragma once
// The game clock. The frame loop advances it once per frame with the real time that passed
// (measured in the app, a fixed 1/60 s in headless runs and tests). Game time runs at the time
// scale; real time ignores it. Wall-clock date and time (for the app-start records) come from a
// separate source so tests can pin the calendar.

#include <chrono>
#include <cstdint>
#include <functional>

namespace quillora {

// A local calendar date and time, second resolution.
struct LocalDateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  auto operator<=>(const LocalDateTime&) const = default;
};

class GameClock {
 public:
  static constexpr double kHeadlessStep = 1.0 / 60.0;

  // Advances one frame by `realDelta` seconds of real time.
  void Advance(double realDelta);

  double Time() const { return _time; }          // game time, scaled
  double RealTime() const { return _realTime; }  // real time since start
  double DeltaTime() const { return _delta; }    // game-time length of the last frame
  double UnscaledDeltaTime() const { return _realDelta; }
  int64_t FrameCount() const { return _frames; }
  double TimeScale() const { return _timeScale; }
  void SetTimeScale(double scale) { _timeScale = scale < 0 ? 0 : scale; }

  // Local wall-clock date and time. Defaults to the system clock; tests pin it.
  LocalDateTime Now() const;
  void SetNowSource(std::function<LocalDateTime()> source) { _nowSource = std::move(source); }

 private:
  double _time = 0, _realTime = 0, _delta = 0, _realDelta = 0, _timeScale = 1;
  int64_t _frames = 0;
  std::function<LocalDateTime()> _nowSource;
};

}  // namespace quillora
