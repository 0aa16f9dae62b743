#pragma once
// A game screen on a fresh context: a roster, two packs with player and group challenges, a
// recording analytics service, and helpers to run frames and play turns.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analytics/ua_manager.h"
#include "engine/engine.h"
#include "engine/screens/screen_manager.h"
#include "game/game_screen.h"
#include "game/simulation/game_autoplay.h"
#include "platform/recording_analytics_service.h"
#include "storage/game_data.h"
#include "tests/support/test_context.h"

namespace quillora::testing {

class GameScreenTest : public ContextTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The game's state on the installed context: analytics, configuration, packs, roster.
  void PrepareGame();
  void SetRoster(int players);
  // Loads the game screen and runs the frame in which it opens.
  GameScreen& OpenGame();
  GameScreen* Screen() const;
  engine::Engine& Engine() { return engine::Current(); }
  void Frames(int count) { Engine().RunFrames(count); }
  void RunFor(double seconds) { Engine().RunFor(seconds); }
  // Runs frames until `done` holds (at most `limit` seconds of game time); false on time-out.
  bool RunUntil(const std::function<bool()>& done, double limit = 60);
  // Runs until the spin button is live.
  bool UntilSpinReady(double limit = 30);
  // Plays whole turns with the autoplay until the game is over; returns the cards completed.
  int PlayUntilGameOver(AutoplayOptions options = {}, double limit = 2000);

  // Recorded analytics events as "Event/actionName", in order.
  std::vector<std::string> Events() const;
  std::vector<AnalyticsEvent>& Recorded() { return _analytics->events; }

  RecordingAnalyticsService* _analytics = nullptr;
};

}  // namespace quillora::testing
