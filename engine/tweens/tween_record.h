#pragma once
// The state of one tween or sequence, kept in the tween manager's slots. Internal to
// engine/tweens.

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/tweens/tween_tracks.h"

namespace quillora::engine {

// A sequence playhead that has not reached time 0 yet.
constexpr double kBeforeStart = -1;

struct TweenRecord {
  struct Item {
    double start = 0;
    TweenRecord* child = nullptr;  // a tween, or nullptr for a callback
    uint32_t generation = 0;
    std::function<void()> callback;
  };

  uint32_t slot = 0;
  uint32_t generation = 1;
  bool alive = false, started = false, atEnd = false, nested = false, relative = false;
  bool sequence = false;
  TimeBase base = TimeBase::Game;
  double createdGame = 0, createdReal = 0;
  double delay = 0, duration = 0;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  float overshoot = kDefaultOvershoot;
  TweenTarget target = nullptr;
  TweenTarget lifetime = nullptr;  // a second key the tween dies with (the component it animates)
  std::unique_ptr<TweenTrack> track;
  // Sequences: items ordered by start, the start of the item placed last, the playhead.
  std::vector<Item> items;
  double lastPlaced = 0;
  int lastLoop = 0;
  double lastPosition = kBeforeStart;
  std::function<void()> onStart, onUpdate, onComplete, onKill;

  double Span() const {
    return loops < 0 ? std::numeric_limits<double>::infinity() : delay + duration * loops;
  }
};

}  // namespace quillora::engine
