#pragma once
// The scripted tour: the real game in its window (offscreen on a machine without a display),
// driven by a short script of steps, writing a picture at every `shot` into a folder, numbered
// in the order of the shots. Steps, one per line ('#' starts a comment):
//   wait SECONDS               let the game run
//   wait-screen NAME [SECONDS] until NAME is the current screen (default 20 s)
//   wait-change [SECONDS]      until the screen or its overlays change
//   wait-node NODE [SECONDS]   until a node called NODE is visible, and takes taps when it is a
//                              button (default 20 s)
//   tap NODE [SECONDS]         a real click (through the SDL event queue) on the centre of the
//                              visible node called NODE, waiting for it as wait-node does (5 s)
//                              NODE may name several nodes, "Done|PlayPause": the first ready
//   tap-if NODE [SECONDS]      the same when NODE is there within SECONDS (1 s), else nothing
//                              (a timer's Skip on whichever card has a timer)
//   type TEXT                  typed into the focused text input, as the keyboard would
//   key NAME                   one key: Return, Escape, Backspace, Tab, Left, Right, ...
//   load NAME                  loads the screen NAME
//   turn                       portrait <-> landscape
//   serve nothing|tree         the tour's own content server: nothing (no connection), or
//                              the assembled content tree as shipped
//   serve config JSON          the tree, with the keys of JSON merged over its remote
//                              configuration (only when no --content-root is given)
//   measure LABEL [SECONDS]    the frames of the next SECONDS of game time (default 1), each as
//                              long as it takes to draw: "phase LABEL: ... p95 ..." on stdout
//   idle LABEL [SECONDS]       SECONDS of wall time (default 20) with the window waiting for
//                              events as the app does: "idle LABEL: cpu X % ..." on stdout
//   list                       prints the screen state and its visible buttons (for writing
//                              steps)
//   shot LABEL                 a picture now, "NN-LABEL.png" (LABEL empty: the screen state)
//   shot-if NODE LABEL         the same when a node called NODE is visible, else nothing (a card
//                              shot as timed only when it has a timer)
// Screen engineers extend the built-in tour (DefaultTourScript) with the steps that reach
// their screens; a script file can be given with --tour-script.

#include <string>
#include <vector>

namespace quillora::app {

class GameWindow;
class ServedContent;

struct TourStep {
  std::string verb;
  std::string argument;
  std::string extra;  // serve config: the JSON
  double seconds = 0;
  int line = 0;
};

// Null error and the steps, or the first bad line in `error`.
std::vector<TourStep> ParseTour(const std::string& script, std::string* error);
const std::string& DefaultTourScript();
// `text` cut into pieces that each fit one text-input event, never inside a character.
std::vector<std::string> TextInputPieces(const std::string& text);

struct TourResult {
  int pictures = 0;
  // Shots whose picture could not be written (each said on stderr with its reason).
  int unwritten = 0;
  int failedSteps = 0;
  // Ended early by Ctrl+C or a kill.
  bool stopped = false;
  std::vector<std::string> files;
};

// Runs the steps on `window`, writing pictures into `folder` (made for this user alone when
// missing; a folder that cannot be used is said in one line and ends the tour at once). Each
// step that times out is reported on stderr and the tour goes on. `served` is the content the
// tour serves itself, if it does; serve steps fail without it.
// With `freshFolder` (the default folder, the tour's own), the pictures of an earlier tour are
// removed first, so the folder shows this tour alone.
TourResult RunTour(GameWindow& window, const std::vector<TourStep>& steps,
                   const std::string& folder, ServedContent* served = nullptr,
                   bool freshFolder = false);

}  // namespace quillora::app
