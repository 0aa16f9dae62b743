#pragma once
// The game in its window: the window, the renderer, the input router and the audio around the
// engine's frame loop. One Frame() is: window events (resizes, input), one engine frame with
// the measured frame time (clamped after a stall), the scene drawn and shown, then pacing
// (vsync where the driver has it, else our own cap at the device's target frame rate). The
// normal run, the tour, the frame report and the window tests all drive this one object.

#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/audio.h"
#include "app/input_router.h"
#include "app/window.h"
#include "renderer/scene_renderer.h"

namespace quillora {
class Context;
}
namespace quillora::engine {
class Engine;
class ScreenManager;
}  // namespace quillora::engine

namespace quillora::app {

class WindowDevice;

struct FrameTiming {
  double frameSeconds = 0;  // work of the frame: events, engine, drawing, until the GPU is done
  double deltaSeconds = 0;  // what the game clock advanced by
};

class GameWindow {
 public:
  explicit GameWindow(Context& context);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Opens the window (or takes over the one main() opened early) and the renderer; the audio
  // (unless `sound` is false) opens once the first frame is on screen.
  bool Open(const WindowOptions& options, bool sound, std::string* error);

  // One frame; false once the window was closed or the app asked to quit.
  bool Frame();
  // Between frames of the app's own run: returns at once while the game has something to
  // move, else (after one more frame, which shows the last change) waits for an event or
  // until the next timed step is due, so a still screen costs nothing. The time waited
  // goes to the game clock whole: nothing moved meanwhile. It waits `atMostSeconds` at most.
  void WaitForWork(double atMostSeconds = std::numeric_limits<double>::infinity());
  // The same decision for a loop that cannot wait inside a frame (the browser's): after a
  // frame, the seconds until the game needs its next one (infinity: until an event), or 0 to
  // go on at the next frame, which it answers while something moves, for the frame after the
  // last change, and while events wait. Such a loop then sleeps and says how long with
  // Slept(): that time goes to the game clock whole, as WaitForWork's does.
  double SecondsIdle();
  void Slept(double seconds) { _waitedSeconds += seconds; }
  // No frame-rate cap (the frame report measures what a frame costs).
  void SetUncapped(bool uncapped) { _uncapped = uncapped; }
  // A fixed game-time step per frame instead of the measured one (the tour, tests).
  void SetFixedStep(double seconds) { _fixedStep = seconds; }
  // Draws the current scene without running a frame.
  void Draw();
  // The last drawn picture, RGBA rows from the top.
  std::vector<uint8_t> Capture(int* width, int* height);
  bool SavePng(const std::string& path);

  // Pushes a real mouse press and release at a canvas point through the SDL event queue.
  void PushTap(glm::vec2 canvasPoint);
  // Window coordinates of a canvas point.
  glm::vec2 ToWindow(glm::vec2 canvasPoint) const;

  Window& GetWindow() { return _window; }
  InputRouter& Input() { return *_input; }
  renderer::SceneRenderer& Renderer() { return *_renderer; }
  engine::CanvasFit Fit() const { return _fit; }
  const FrameTiming& LastTiming() const { return _timing; }
  bool AudioOpen() const { return _audio.IsOpen(); }
  std::vector<engine::Node*> Roots() const;
  const engine::ScreenManager& Screens() const { return _screens; }
  // Called with each SDL event before the router (tests look at what arrives).
  std::function<void(const union SDL_Event&)> onEvent;
  // Called at the end of every frame (--report-state watches the screen through it, in a
  // tour too).
  std::function<void()> afterFrame;

 private:
  void UpdateCanvas();
  void Pace(std::chrono::steady_clock::time_point start);
  void AfterFirstFrame();

  Context& _context;
  engine::Engine& _engine;
  engine::ScreenManager& _screens;
  Window _window;
  Audio _audio;
  std::unique_ptr<renderer::SceneRenderer> _renderer;
  std::unique_ptr<InputRouter> _input;
  engine::CanvasFit _fit;
  FrameTiming _timing;
  bool _uncapped = false;
  double _fixedStep = 0;
  bool _quit = false;
  bool _offscreen = false;
  bool _soundWanted = false;
  int _framesShown = 0;
  int _stillFrames = 0;       // frames in a row after which nothing was due
  double _waitedSeconds = 0;  // waited for work since the last frame
  std::chrono::steady_clock::time_point _lastFrame{};
  std::chrono::steady_clock::time_point _nextDeadline{};
};

// The longest step the game clock takes in one frame: after a stall (the window dragged, the
// machine busy) the game goes on from where it was instead of jumping ahead.
inline constexpr double kMaxFrameStep = 0.1;

}  // namespace quillora::app
