#pragma once
// The scripted tour: the real game in its window (offscreen on a machine without a display),
// driven by a short script of steps, writing a picture of every screen state it passes (the
// current screen and its overlays) into a folder. Steps, one per line ('#' starts a comment):
//   wait SECONDS               let the game run
//   wait-screen NAME [SECONDS] until NAME is the current screen (default 20 s)
//   wait-change [SECONDS]      until the screen or its overlays change
//   tap NODE [SECONDS]         a real click (through the SDL event queue) on the centre of the
//                              visible node called NODE, waiting for it to appear (5 s)
//   type TEXT                  typed into the focused text input, as the keyboard would
//   key NAME                   one key: Return, Escape, Backspace, Tab, Left, Right, ...
//   load NAME                  loads the screen NAME
//   turn                       portrait <-> landscape
//   shot LABEL                 a picture now, named after LABEL
// Screen engineers extend the built-in tour (DefaultTourScript) with the steps that reach
// their screens; a script file can be given with --tour-script.

#include <string>
#include <vector>

namespace quillora::app {

class GameWindow;

struct TourStep {
  std::string verb;
  std::string argument;
  double seconds = 0;
  int line = 0;
};

// Null error and the steps, or the first bad line in `error`.
std::vector<TourStep> ParseTour(const std::string& script, std::string* error);
const std::string& DefaultTourScript();

struct TourResult {
  int pictures = 0;
  int failedSteps = 0;
  std::vector<std::string> files;
};

// Runs the steps on `window`, writing pictures into `folder` (made when missing); each step
// that times out is reported on stderr and the tour goes on.
TourResult RunTour(GameWindow& window, const std::vector<TourStep>& steps,
                   const std::string& folder);

}  // namespace quillora::app
