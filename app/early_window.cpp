#include "app/early_window.h"

namespace quillora::app {
namespace {
std::unique_ptr<EarlyWindow>& Slot() {
  static std::unique_ptr<EarlyWindow> early;
  return early;
}

bool Same(const WindowOptions& a, const WindowOptions& b) {
  return a.width == b.width && a.height == b.height && a.fullscreen == b.fullscreen &&
         a.hidden == b.hidden && a.samples == b.samples && a.title == b.title;
}
}  // namespace

void OpenEarlyWindow(const WindowOptions& options) {
  auto early = std::make_unique<EarlyWindow>();
  early->options = options;
  if (!early->window.Open(options)) return;
  // No log yet: the context that owns it is still loading. GameWindow hands it over.
  early->renderer = std::make_unique<renderer::SceneRenderer>(nullptr);
  if (!early->renderer->Ready()) return;
  Slot() = std::move(early);
}

std::unique_ptr<EarlyWindow> TakeEarlyWindow(const WindowOptions& options) {
  std::unique_ptr<EarlyWindow> early = std::move(Slot());
  if (early && !Same(early->options, options)) {
    // The renderer's GL objects go while its context is still there.
    early->renderer.reset();
    early.reset();
  }
  return early;
}

}  // namespace quillora::app
