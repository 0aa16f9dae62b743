#pragma once
// The window's own command-line options, taken out of the arguments before the app's settings
// read the rest:
//   --window WxH        window size (default 540x960, portrait)
//   --fullscreen        full screen on the desktop
//   --tour DIR          run the scripted tour, pictures into DIR
//   --tour-script FILE  the tour's steps from FILE instead of the built-in ones
//   --frame-report      the busy scene's frame times, draw calls, first frame and memory
//   --report-frames N   frames the report measures (default 600)
//   --msaa N            multisampling samples (default 4 with a display; 0 offscreen, where
//                       the software rasteriser would pay double for every pixel and the UI
//                       already smooths its own edges)
//   --no-sound          no audio device
//   --report-state      prints the screen state and its buttons whenever they change

#include <string>
#include <vector>

#include "app/window.h"

namespace quillora::app {

struct AppOptions {
  WindowOptions window;
  std::string tourDir;
  std::string tourScript;
  bool frameReport = false;
  int reportFrames = 600;
  bool sound = true;
  bool msaaGiven = false;
  bool reportState = false;
};

// Takes the options above out of `args` (the rest stay in order); a malformed value is put in
// `error`.
AppOptions TakeAppOptions(std::vector<std::string>& args, std::string* error);

}  // namespace quillora::app
