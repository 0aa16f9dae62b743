#pragma once
// Plays the game screen as a group of players would: presses spin as soon as it is live (or
// skip, at a given rate), starts a card's countdown, rates some cards, and presses Done. Its
// own choices come from its own generator, so they never shift the game's draws. Used by the
// simulation mode and by tests that need whole games.

#include <cstdint>

#include "platform/random.h"

namespace quillora {

class GameScreen;

struct AutoplayOptions {
  double skipRate = 0;     // share of turns skipped instead of spun (needs SkipWheelEnable)
  double likeRate = 0;     // share of cards liked
  double dislikeRate = 0;  // share of cards disliked
  uint64_t seed = 1;
};

class GameAutoplay {
 public:
  explicit GameAutoplay(AutoplayOptions options);

  // Looks at the screen and presses what a player would press now. Call once per frame.
  void Step(GameScreen& screen);

  int Spins() const { return _spins; }
  int Skips() const { return _skips; }
  int Ratings() const { return _ratings; }

 private:
  AutoplayOptions _options;
  Random _rng;
  // The card last decided on, by its node's id (a new card may take the old one's address).
  uint64_t _decidedCard = 0;
  int _spins = 0, _skips = 0, _ratings = 0;
};

}  // namespace quillora
