#include "app/game_window.h"

#include "app/window_device.h"

#include "app/early_window.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/engine.h"
#include "engine/screens/screen_manager.h"
#include "engine/text/font_face.h"
#include "engine/text/font_library.h"
#include "platform/context.h"
#ifndef __EMSCRIPTEN__
#include "platform/http/curl_library.h"
#endif
#include "platform/sound_effects.h"
#include "storage/game_data.h"
#include "storage/sound.h"
#include "ui/card_pictures.h"
#include "ui/palette.h"

namespace quillora::app {

GameWindow::GameWindow(Context& context)
    : _context(context),
      _engine(context.State<engine::Engine>()),
      _screens(context.State<engine::ScreenManager>()) {}

GameWindow::~GameWindow() {
  if (auto* device = dynamic_cast<WindowDevice*>(&_context.Device())) device->SetWindow(nullptr);
#ifndef __EMSCRIPTEN__
  // The network library opening since the first frame is done before anything can exit.
  FinishCurlOpening();
#endif
  SoundEffects::Current().SetOutput(nullptr);
  // GL objects go while the context is still there.
  _renderer.reset();
}

bool GameWindow::Open(const WindowOptions& options, bool sound, std::string* error) {
  if (std::unique_ptr<EarlyWindow> early = TakeEarlyWindow(options)) {
    _window = std::move(early->window);
    _renderer = std::move(early->renderer);
    _renderer->SetLog(&_context.Logger());
  } else {
    if (!_window.Open(options)) {
      if (error) *error = _window.Error();
      return false;
    }
    _renderer = std::make_unique<renderer::SceneRenderer>(&_context.Logger());
  }
  if (!_renderer->Ready()) {
    if (error) *error = "the renderer's shaders did not build (see the log)";
    return false;
  }
  _renderer->SetWorldSamples(options.worldSamples);
  // <sprite=N> in rich text: the colour emoji of picture N (nothing for a number without one).
  _renderer->inlinePictures = [](int sprite) {
    const char32_t emoji = ui::CardPictureEmoji(sprite);
    if (emoji == 0) return renderer::InlineGlyph{};
    const engine::FontFace& face =
        engine::FontLibrary::Current().Face(engine::FontLibrary::kEmojiFamily, false);
    return renderer::InlineGlyph{&face, face.GlyphIndex(emoji)};
  };
  _offscreen = _window.Driver() == "offscreen";
  // The game reads how the device is held from the window: wider than tall is landscape.
  if (auto* device = dynamic_cast<WindowDevice*>(&_context.Device())) device->SetWindow(&_window);
  _input = std::make_unique<InputRouter>([this] { return Roots(); });
  _input->onTurn = [this] { _window.Turn(); };
  _input->onTap = [] { Sound::Play(SoundEffect::ButtonTap); };
  _input->onBack = [this] { return _screens.Back() == engine::BackAnswer::Ran; };
  // The audio device opens after the first frame is shown (connecting to the sound server
  // takes a while); nothing plays before then.
  _soundWanted = sound;
  UpdateCanvas();
  _lastFrame = std::chrono::steady_clock::now();
  _nextDeadline = _lastFrame;
  return true;
}

std::vector<engine::Node*> GameWindow::Roots() const {
  return _screens.Roots();
}

void GameWindow::UpdateCanvas() {
  _fit = engine::FitCanvas(_window.DrawableSize());
  if (_offscreen) _renderer->SetOffscreenSize(int(_fit.window.x), int(_fit.window.y));
  _input->SetCanvas(_fit, _window.PixelRatio());
  // Screens lay out in the canvas: its size turns with the window.
  for (engine::Node* root : Roots())
    if (root && root->IsUi() && root->Size() != _fit.canvas) root->SetSize(_fit.canvas);
}

glm::vec2 GameWindow::ToWindow(glm::vec2 canvasPoint) const {
  return _fit.CanvasToWindow(canvasPoint) / _window.PixelRatio();
}

void GameWindow::PushTap(glm::vec2 canvasPoint) {
  glm::vec2 at = ToWindow(canvasPoint);
  SDL_Event event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.windowID = SDL_GetWindowID(_window.Handle());
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = SDL_PRESSED;
  event.button.clicks = 1;
  event.button.x = int(std::lround(at.x));
  event.button.y = int(std::lround(at.y));
  SDL_PushEvent(&event);
  event.type = SDL_MOUSEBUTTONUP;
  event.button.state = SDL_RELEASED;
  SDL_PushEvent(&event);
}

bool GameWindow::Frame() {
  auto start = std::chrono::steady_clock::now();
  double measured = std::chrono::duration<double>(start - _lastFrame).count();
  _lastFrame = start;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (onEvent) onEvent(event);
    if (event.type == SDL_QUIT) _quit = true;
    if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                          event.window.event == SDL_WINDOWEVENT_RESIZED))
      UpdateCanvas();
    _input->Handle(event);
  }
  UpdateCanvas();
  // A stall is cut short; a wait for work is not (timed steps fall due when it ends).
  const double waited = std::min(_waitedSeconds, measured);
  _waitedSeconds = 0;
  double step =
      _fixedStep > 0 ? _fixedStep : std::clamp(measured - waited, 0.0, kMaxFrameStep) + waited;
  _input->Update(step);
  _engine.Frame(step);
  Draw();
  _window.Swap();
  // Offscreen buffers never make the swap wait: without this, frames queue up in memory. The
  // browser shows the canvas when the frame's callback returns and needs no such wait.
#ifndef __EMSCRIPTEN__
  _renderer->Finish();
#endif
#ifdef __EMSCRIPTEN__
  // The browser shows a frame only once its callback has returned: the work after the first
  // frame waits for the second, so the first is on screen meanwhile.
  if (++_framesShown == 2) AfterFirstFrame();
#else
  if (++_framesShown == 1) AfterFirstFrame();
#endif
  _timing.deltaSeconds = step;
  _timing.frameSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  Pace(start);
  if (auto* device = dynamic_cast<const DesktopDevice*>(&_context.Device());
      device && device->quitRequested)
    _quit = true;
  if (auto* device = dynamic_cast<const WindowDevice*>(&_context.Device());
      device && device->QuitRequested())
    _quit = true;
  if (afterFrame) afterFrame();
  return !_quit;
}

void GameWindow::WaitForWork(double atMostSeconds) {
  const double due = std::min(_engine.SecondsUntilNextFrame(), atMostSeconds);
  if (due <= 0 || _quit) {
    _stillFrames = 0;
    return;
  }
  // The frame after the last change is drawn too (what ends in a frame shows in the next).
  if (++_stillFrames < 2) return;
  // Pacing already held this frame to its period; the wait starts from its end.
  const auto start = std::chrono::steady_clock::now();
  if (std::isinf(due)) {
    SDL_WaitEvent(nullptr);
  } else {
    const int ms = static_cast<int>(std::ceil(due * 1000));
    if (ms > 0) SDL_WaitEventTimeout(nullptr, ms);
  }
  _waitedSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  _stillFrames = 0;
  // The pace counts again from the end of the wait.
  _nextDeadline = std::chrono::steady_clock::now();
}

double GameWindow::SecondsIdle() {
  const double due = _engine.SecondsUntilNextFrame();
  if (due <= 0 || _quit || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
    _stillFrames = 0;
    return 0;
  }
  // The frame after the last change is drawn too (what ends in a frame shows in the next).
  if (++_stillFrames < 2) return 0;
  _stillFrames = 0;
  return due;
}

void GameWindow::AfterFirstFrame() {
  // What the first frame did not need, now that it is on screen.
  _renderer->BuildRemaining();
  if (_soundWanted && _audio.Open())
    SoundEffects::Current().SetOutput([this](SoundEffect effect) {
      if (GameData::Sound()) _audio.Play(effect);
    });
#ifndef __EMSCRIPTEN__
  // The loading screen asks the network soon: its library opens meanwhile, off this thread.
  PreloadCurl();
#endif
}

void GameWindow::Pace(std::chrono::steady_clock::time_point start) {
#ifdef __EMSCRIPTEN__
  // The browser calls each frame at its animation frame; waiting here would only block it.
  (void)start;
  return;
#endif
  if (_uncapped || (_window.HasVsync() && _window.Driver() != "offscreen")) return;
  int fps = std::max(
      1, _context.Device().TargetFrameRate() > 0 ? _context.Device().TargetFrameRate() : 60);
  auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(1.0 / fps));
  _nextDeadline += period;
  // Behind by more than a frame: start the count again instead of rushing to catch up.
  if (_nextDeadline < start) _nextDeadline = start + period;
  std::this_thread::sleep_until(_nextDeadline);
}

void GameWindow::Draw() {
  std::vector<engine::Node*> roots = Roots();
  renderer::FrameInputs frame;
  frame.roots = roots;
  frame.fit = _fit;
  frame.gameTime = _context.Clock().Time();
  frame.realTime = _context.Clock().RealTime();
  frame.clearColor = ui::palette::kNightBottom;
  frame.composition = _input->Composition();
  _renderer->Render(frame);
}

std::vector<uint8_t> GameWindow::Capture(int* width, int* height) {
  glm::vec2 size = _window.DrawableSize();
  *width = int(size.x);
  *height = int(size.y);
  return _renderer->ReadPixels(*width, *height);
}

bool GameWindow::SavePng(const std::string& path) {
  // Drawn again into the back buffer, which is what is read (after a swap it is undefined).
  Draw();
  int w = 0, h = 0;
  std::vector<uint8_t> pixels = Capture(&w, &h);
  // Opaque pictures: the alpha the blending left behind means nothing on screen.
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  return stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4) != 0;
}

}  // namespace quillora::app
