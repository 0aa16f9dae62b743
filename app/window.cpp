#include "app/window.h"

#include <SDL.h>
#include <dlfcn.h>

#include <string_view>
#include <utility>

namespace quillora::app {
namespace {

// Leak-checked builds only. Mesa keeps some blocks for the life of the process (its GL
// dispatch stubs, made when a context first becomes current, and its EGL display set up
// once), reachable from its own globals. At exit the GL vendor library is unloaded before the
// leak checker looks, so those blocks look lost and would hide a real leak of ours among
// theirs. Kept loaded, they are what they are: still referenced, not leaked.
void KeepGlDriverLoadedForLeakChecks() {
#if defined(__SANITIZE_ADDRESS__)
  static const bool kept = [] {
    for (const char* library : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libEGL_mesa.so.0",
                                "libglapi.so.0", "libgbm.so.1", "libGLX_mesa.so.0"})
      dlopen(library, RTLD_NOW | RTLD_NODELETE);
    return true;
  }();
  (void)kept;
#endif
}

}  // namespace

Window::~Window() {
  if (_context) SDL_GL_DeleteContext(_context);
  if (_window) SDL_DestroyWindow(_window);
}

Window& Window::operator=(Window&& other) noexcept {
  if (this == &other) return *this;
  if (_context) SDL_GL_DeleteContext(_context);
  if (_window) SDL_DestroyWindow(_window);
  _window = std::exchange(other._window, nullptr);
  _context = std::exchange(other._context, nullptr);
  _vsync = other._vsync;
  _samples = other._samples;
  _error = std::move(other._error);
  return *this;
}

bool Window::Open(const WindowOptions& options) {
  KeepGlDriverLoadedForLeakChecks();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    _error = SDL_GetError();
    return false;
  }
  // An offscreen window is never drawn into (the renderer draws into a framebuffer of its own,
  // which follows the window's size when it turns), so its surface needs no depth buffer.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool offscreen = driver && std::string_view(driver) == "offscreen";
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  // Multisampled first; without it if the driver refuses.
  for (int samples : {options.samples, 0}) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, offscreen ? 0 : 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!_window) {
      _error = SDL_GetError();
      continue;
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
      _error = SDL_GetError();
      SDL_DestroyWindow(_window);
      _window = nullptr;
      continue;
    }
    _samples = samples;
    break;
  }
  if (!_context) return false;
  SDL_GL_MakeCurrent(_window, _context);
  _vsync = SDL_GL_SetSwapInterval(1) == 0;
  _error.clear();
  return true;
}

bool Window::RecreateContext() {
  // The attributes Open() set stay in force, so the new context is made as the old one was.
  if (_context) SDL_GL_DeleteContext(_context);
  _context = SDL_GL_CreateContext(_window);
  if (!_context) {
    _error = SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(_window, _context);
  return true;
}

glm::vec2 Window::Size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(_window, &w, &h);
  return {float(w), float(h)};
}

glm::vec2 Window::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(_window, &w, &h);
  return {float(w), float(h)};
}

glm::vec2 Window::PixelRatio() const {
  glm::vec2 size = Size();
  glm::vec2 pixels = DrawableSize();
  return {size.x > 0 ? pixels.x / size.x : 1, size.y > 0 ? pixels.y / size.y : 1};
}

void Window::Turn() {
  if (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN) return;
  glm::vec2 size = Size();
  SDL_SetWindowSize(_window, int(size.y), int(size.x));
}

void Window::Swap() {
  SDL_GL_SwapWindow(_window);
}

std::string Window::Driver() const {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver ? driver : "";
}

}  // namespace quillora::app
