/*
 * Steps game and real time together and reads the local calendar time.
 */
#include "platform/clock.h"

#include <ctime>

namespace quillora {

void GameClock::Advance(double realDelta) {
  // A negative step counts as zero, so time never runs backwards; the frame still counts.
  if (realDelta < 0) realDelta = 0;
  _realDelta = realDelta;
  _delta = realDelta * _timeScale;
  _realTime += realDelta;
  _time += _delta;
  ++_frames;
}

LocalDateTime GameClock::Now() const {
  if (_nowSource) return _nowSource();
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace quillora
