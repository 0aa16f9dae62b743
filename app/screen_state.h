#pragma once
// What is on screen, in words: the current screen and its open overlays ("Player+Settings"),
// and the buttons one could press with where they are in the window. The tour names its
// pictures after the state; --report-state prints both as they change, for tests that drive
// the real app from outside (xdotool under Xvfb).

#include <cstdio>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace quillora::engine {
class Node;
}

namespace quillora::app {

class GameWindow;

std::string ScreenState();

struct ButtonSpot {
  std::string name;
  glm::vec2 window;  // centre, window coordinates
};
// The top-most visible UI node called `name` (the last root first, the last drawn in it), or
// none. Valid until the next frame.
engine::Node* FindVisibleNode(const GameWindow& window, const std::string& name);

// Pressable buttons that are visible, top-most layer last.
std::vector<ButtonSpot> VisibleButtons(const GameWindow& window);

// Prints "screen: STATE", on the game screen during a turn "beat: BEAT" (spin, name, move-out,
// card), and a "button: NAME X Y" line per button whenever that report differs from the last
// one (a new screen, an overlay, a beat, buttons that appeared or moved), after a line
// "time: SECONDS" with the game clock's reading.
void ReportStateChange(const GameWindow& window, std::string& last, std::FILE* out);

}  // namespace quillora::app
