// The yardstick for the web edition's first frame: a bare SDL2 window with a WebGL 2 context in
// a page, built with the same emscripten and SDL2 as the game, that only clears the canvas. Its
// first frame is marked on the page (window.bareWindow.firstFrame, in ms since the page's
// navigation began, as the game's page marks its own), so the two can be set side by side.

#include <GLES3/gl3.h>
#include <SDL.h>
#include <emscripten.h>

#include <cstdio>

namespace {

SDL_Window* window = nullptr;
int frames = 0;

void Frame() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
  }
  glClearColor(0.05f, 0.03f, 0.13f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SDL_GL_SwapWindow(window);
  if (++frames == 1)
    EM_ASM({
      window.bareWindow = window.bareWindow || {};
      window.bareWindow.firstFrame = performance.now();
    });
}

}  // namespace

int main() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 390, 844,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window || !SDL_GL_CreateContext(window)) {
    std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
    return 1;
  }
  emscripten_set_main_loop(Frame, 0, false);
  return 0;
}
