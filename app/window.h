#pragma once
// The app's window: SDL2 with an OpenGL ES 3.0 context, resizable and HiDPI-aware, vsync when
// it has it, multisampled only when asked (the 3D world is multisampled on its own, see
// renderer/world_target.h). Portrait 540 x 960 by default; turning swaps width and height.

#include <glm/vec2.hpp>
#include <string>

struct SDL_Window;

namespace quillora::app {

struct WindowOptions {
  int width = 540, height = 960;
  bool fullscreen = false;
  bool hidden = false;
  // Multisampling of the whole window: none by default (the UI smooths its own edges, and a
  // software rasteriser pays for every sample of every pixel).
  int samples = 0;
  // Multisampling of the 3D world alone (the wheel's edges), in a buffer of its own; -1: 4 on
  // a graphics processor, none on a software rasteriser (renderer::SceneRenderer).
  int worldSamples = -1;
  std::string title = "Quillora";
};

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  // Takes the other's window and context over (the other is left closed).
  Window& operator=(Window&& other) noexcept;

  // Opens the window and makes its context current; on failure Error() says why.
  bool Open(const WindowOptions& options);
  const std::string& Error() const { return _error; }
  // Throws the GL context away and makes a new one current, as a browser does when it loses a
  // canvas's context; everything made in the old one is gone. False (Error() says why) when
  // no new context could be made.
  bool RecreateContext();

  SDL_Window* Handle() const { return _window; }
  // The size in window coordinates (what mouse events report) and in pixels.
  glm::vec2 Size() const;
  glm::vec2 DrawableSize() const;
  // Pixels per window coordinate (2 on a HiDPI screen).
  glm::vec2 PixelRatio() const;
  bool Landscape() const {
    auto s = Size();
    return s.x > s.y;
  }
  // Portrait <-> landscape: width and height change places.
  void Turn();
  void Swap();
  bool HasVsync() const { return _vsync; }
  int Samples() const { return _samples; }
  std::string Driver() const;

 private:
  SDL_Window* _window = nullptr;
  void* _context = nullptr;
  bool _vsync = false;
  int _samples = 0;
  std::string _error;
};

}  // namespace quillora::app
