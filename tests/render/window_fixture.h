#pragma once
// A real game window for tests: offscreen (SDL_VIDEODRIVER=offscreen, Mesa's software
// rasteriser with two threads), a fresh context with the window app's device services, and a
// screen "Test" whose root a test fills.
// Frames are run with a fixed game-time step so every picture is the same on every run, and as
// fast as they are drawn.

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game_window.h"
#include "engine/scene/node.h"
#include "tests/support/test_context.h"

namespace quillora::testing {

class WindowTest : public ContextTest {
 protected:
  static constexpr int kWidth = 360, kHeight = 640;

  void SetUp() override;
  void TearDown() override;
  // The window app's own device services: the orientation follows the window.
  TestContextOptions Options() const override;

  // The test screen's root (1080 x 1920 canvas), empty but for what the test adds.
  engine::Node& Root();
  void RunFrames(int frames);
  app::GameWindow& Window() { return *_window; }
  // Pushes a real event into SDL's queue; the next frame handles it.
  void Push(SDL_Event event);
  void PushMouse(Uint32 type, glm::vec2 canvasPoint);
  void PushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE);

  std::unique_ptr<app::GameWindow> _window;
  bool _opened = false;
};

// How far a picture may stray from its reference: pixels whose largest channel difference
// exceeds kChannelTolerance count as different; at most kMaxDifferentFraction of them, and a
// mean absolute difference of at most kMaxMeanDifference (0..255) over all channels.
inline constexpr int kChannelTolerance = 10;
inline constexpr double kMaxDifferentFraction = 0.002;
inline constexpr double kMaxMeanDifference = 1.0;

struct PictureDifference {
  bool sameSize = false;
  double differentFraction = 1;
  double meanDifference = 255;
  bool WithinTolerance() const {
    return sameSize && differentFraction <= kMaxDifferentFraction &&
           meanDifference <= kMaxMeanDifference;
  }
};

PictureDifference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width,
                          int height, std::vector<uint8_t>* diff = nullptr);

}  // namespace quillora::testing
