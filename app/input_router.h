#pragma once
// Input from the window to the scene. Mouse and touch become presses, releases, taps and
// drags in canvas points: a tap (a release close to where the press began) reaches the
// top-most interactable node under the pointer (engine::Tap: opacity groups that block or pass
// touches, inactive nodes ignored); a drag scrolls the scroll view under the press and keeps
// gliding after the release, slowing down; the mouse wheel scrolls too. Keys and the input
// method's text go to the focused text input: caret keys (with Shift to select), Backspace,
// Delete, Home, End, Ctrl+A, Ctrl+C / Ctrl+X / Ctrl+V, Enter ends editing. Escape is the
// phone's back button: it goes to onBack (the screens' back, which the top-most shown layer
// declares). Ctrl+R turns the window between portrait and landscape.

#include <functional>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "engine/scene/canvas.h"
#include "engine/scene/node.h"

union SDL_Event;

namespace quillora::engine {
class ScrollView;
}

namespace quillora::app {

class InputRouter {
 public:
  using Roots = std::function<std::vector<engine::Node*>()>;

  explicit InputRouter(Roots roots) : _roots(std::move(roots)) {}

  // Where the canvas is in the window, and window coordinates to pixels.
  void SetCanvas(const engine::CanvasFit& fit, glm::vec2 pixelRatio) {
    _fit = fit;
    _pixelRatio = pixelRatio;
  }
  // Handles one event; returns true when it was input the scene used.
  bool Handle(const SDL_Event& event);
  // Scroll inertia, once per frame with the frame's real duration.
  void Update(double seconds);

  // What the input method is composing in the focused input (drawn at the caret).
  const std::string& Composition() const { return _composition; }
  std::function<void()> onTurn;  // the turn shortcut
  // The focused text input came or went (in a browser page, the on-screen keyboard's cue).
  std::function<void(bool editing)> onTextInput;
  std::function<void()> onTap;  // a button took a tap (for its sound)
  // The back key (Escape, a phone's back); true when something on screen acted on it.
  std::function<bool()> onBack;

  // Distance a press may travel and still be a tap, in canvas units.
  static constexpr float kTapSlop = 24;

 private:
  void Press(glm::vec2 point);
  void Move(glm::vec2 point);
  void Release(glm::vec2 point);
  void Key(const SDL_Event& event);
  engine::ScrollView* ScrollAt(engine::Node* hit) const;
  void UpdateTextInput();
  glm::vec2 ToCanvas(glm::vec2 windowPoint) const {
    return _fit.WindowToCanvas(windowPoint * _pixelRatio);
  }

  Roots _roots;
  engine::CanvasFit _fit;
  glm::vec2 _pixelRatio{1, 1};
  bool _down = false, _dragging = false;
  glm::vec2 _pressAt{0, 0}, _last{0, 0};
  engine::NodeRef _pressed, _feedback, _scroll;
  glm::vec2 _velocity{0, 0};  // canvas units per second, while gliding
  double _sinceMove = 0;
  engine::NodeRef _gliding;
  std::string _composition;
  bool _textInputOn = false;
  long long _fingerId = -1;
};

}  // namespace quillora::app
