#pragma once
// The window opened first thing in main(), while the context (preferences, localisation table)
// loads on another thread: neither needs the other, and the first frame comes that much
// sooner. GameWindow::Open takes it over when it asks for the same window; otherwise it is
// closed and GameWindow opens its own.

#include <memory>

#include "app/window.h"
#include "renderer/scene_renderer.h"

namespace quillora::app {

struct EarlyWindow {
  WindowOptions options;
  Window window;
  std::unique_ptr<renderer::SceneRenderer> renderer;
};

// On the main thread (SDL's video calls belong there): the window, its context and the
// renderer's first programs. A failure keeps nothing; GameWindow::Open then tries again and
// says why.
void OpenEarlyWindow(const WindowOptions& options);
// The early window if it was opened with these options, else null (and it is closed).
std::unique_ptr<EarlyWindow> TakeEarlyWindow(const WindowOptions& options);

}  // namespace quillora::app
