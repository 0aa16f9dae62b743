#pragma once
// The windowed start: the game opens at the loading screen in its window and runs until the
// window is closed. With a tour folder the same game runs the scripted tour instead and exits.

#include <cstdio>

#include "app/app_options.h"

namespace quillora {
class Context;
}

namespace quillora::app {

// Whether a display can be had (X11 or Wayland named in the environment, or a video driver
// chosen explicitly with SDL_VIDEODRIVER).
bool HasDisplay();

int RunWindowed(Context& context, const AppOptions& options);

}  // namespace quillora::app
