#pragma once
// The window's options, read from the app's settings (each one a row of the settings table in
// platform/app_settings.cpp, so --help lists them):
//   --window=WxH        window size (default 540x960, portrait)
//   --fullscreen        full screen on the desktop
//   --tour=DIR          run the scripted tour, pictures into DIR
//   --tour-script=FILE  the tour's steps from FILE instead of the built-in ones
//   --frame-report      the busy scene's frame times, draw calls, first frame and memory
//   --report-frames=N   frames the report measures (default 600)
//   --msaa=N            multisampling samples of the 3D world alone (default 4, none on a
//                       software rasteriser); the window is not multisampled, the UI smooths
//                       its own edges
//   --no-sound          no audio device
//   --report-state      prints the screen state and its buttons whenever they change

#include <string>

#include "app/window.h"
#include "platform/app_settings.h"

namespace quillora::app {

class ServedContent;

struct AppOptions {
  WindowOptions window;
  std::string tourDir;
  std::string tourScript;
  // The content the tour serves itself, when it does (no content root given).
  ServedContent* tourContent = nullptr;
  // The tour's folder is the default one, its own: an earlier tour's pictures go first.
  bool tourFolderIsDefault = false;
  bool frameReport = false;
  int reportFrames = 600;
  bool sound = true;
  bool reportState = false;
};

AppOptions AppOptionsFrom(const AppSettings& settings);

}  // namespace quillora::app
