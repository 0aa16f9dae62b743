/*
 * Mouse and finger events share one path: Handle converts their positions to canvas points and
 * passes them to Press, Move and Release, which work on a single pointer state. Press remembers
 * the nodes involved, Move decides whether the press has become a drag, and Release either taps or
 * hands the scroll view over to a glide. Update, run once per frame, advances that glide and the
 * clock that flick speed is measured with. Nodes kept between events are held as NodeRef and
 * looked up again before use. UpdateTextInput keeps SDL's text input in step with the focused
 * field.
 */
#include "app/input_router.h"

#include <SDL.h>

#include <cmath>

#include "engine/scene/button.h"
#include "engine/scene/hit_test.h"
#include "engine/scene/press_feedback.h"
#include "engine/scene/scroll_view.h"
#include "engine/scene/text_input.h"

namespace quillora::app {
namespace {

// Scroll glide: speed falls by this factor per second.
constexpr double kGlideDecay = 0.035;
// Used at both ends of a glide: Release starts none at or below this speed, and Update ends one
// that falls below it.
constexpr float kGlideStop = 20;  // canvas units per second

// The search begins at the node itself. A null node gives null, so a hit test that found nothing
// can be passed straight in.
engine::Node* Ancestor(engine::Node* node, auto has) {
  for (engine::Node* n = node; n; n = n->Parent())
    if (has(*n)) return n;
  return nullptr;
}

}  // namespace

// The nearest scroll view wins, so a list nested in another one scrolls itself.
engine::ScrollView* InputRouter::ScrollAt(engine::Node* hit) const {
  engine::Node* holder = Ancestor(
      hit, [](engine::Node& n) { return n.GetComponent<engine::ScrollView>() != nullptr; });
  return holder ? holder->GetComponent<engine::ScrollView>() : nullptr;
}

bool InputRouter::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      // SDL also reports touches as mouse events under this id. The finger cases handle those
      // touches, so taking both would press twice.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
        return false;
      Press(ToCanvas({float(event.button.x), float(event.button.y)}));
      return true;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
      Move(ToCanvas({float(event.motion.x), float(event.motion.y)}));
      return _down;
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
        return false;
      Release(ToCanvas({float(event.button.x), float(event.button.y)}));
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // One finger drives the pointer; touch positions are fractions of the window.
      glm::vec2 windowPoint =
          glm::vec2(event.tfinger.x, event.tfinger.y) * (_fit.window / _pixelRatio);
      // ToCanvas multiplies by the pixel ratio, which the division above cancels: in a window 1080
      // pixels wide at ratio 2, x = 0.5 gives 270 window units and then pixel 540.
      glm::vec2 point = ToCanvas(windowPoint);
      if (event.type == SDL_FINGERDOWN) {
        // A second finger is turned away while a press is held. _fingerId keeps the first one, so
        // the other's motion and lift do not match below.
        if (_down) return false;
        _fingerId = (long long)event.tfinger.fingerId;
        Press(point);
      } else if ((long long)event.tfinger.fingerId == _fingerId) {
        if (event.type == SDL_FINGERMOTION)
          Move(point);
        else {
          Release(point);
          _fingerId = -1;
        }
      }
      return true;
    }
    case SDL_MOUSEWHEEL: {
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      std::vector<engine::Node*> roots = _roots();
      engine::Node* hit = engine::HitTest(roots, ToCanvas({float(x), float(y)}));
      if (auto* scroll = ScrollAt(hit)) {
        float dy = event.wheel.preciseY;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
        // A notch moves the list by a row or so; towards the end when the wheel turns down.
        scroll->ScrollBy({0, -dy * 120});
        // A glide still running would go on moving the list after the wheel's step.
        _gliding = engine::NodeRef();
        return true;
      }
      return false;
    }
    case SDL_TEXTEDITING:
      _composition = event.edit.text;
      return engine::TextInput::Focused() != nullptr;
    case SDL_TEXTINPUT:
      // Committed text ends the composition. Left filled, it would make Key go on ignoring
      // Backspace and the caret keys.
      _composition.clear();
      if (auto* input = engine::TextInput::Focused()) {
        input->Type(event.text.text);
        return true;
      }
      return false;
    case SDL_KEYDOWN:
      Key(event);
      return true;
    default:
      return false;
  }
}

void InputRouter::Press(glm::vec2 point) {
  _down = true;
  _dragging = false;
  _pressAt = _last = point;
  _velocity = {0, 0};
  _sinceMove = 0;
  // Touching down catches a list that is still gliding.
  _gliding = engine::NodeRef();
  std::vector<engine::Node*> roots = _roots();
  engine::Node* hit = engine::HitTest(roots, point);
  _pressed = hit ? hit->Ref() : engine::NodeRef();
  // Feedback needs both components on the same node, and a button that can be pressed at this
  // moment.
  engine::Node* feedback = Ancestor(hit, [](engine::Node& n) {
    auto* button = n.GetComponent<engine::Button>();
    return n.GetComponent<engine::PressFeedback>() && button && button->IsPressable();
  });
  _feedback = feedback ? feedback->Ref() : engine::NodeRef();
  if (feedback) feedback->GetComponent<engine::PressFeedback>()->Press();
  // Chosen once at the press, so the drag keeps moving this list even when the pointer leaves it.
  engine::ScrollView* scroll = ScrollAt(hit);
  _scroll = scroll ? scroll->GetNode().Ref() : engine::NodeRef();
}

void InputRouter::Move(glm::vec2 point) {
  if (!_down) return;
  glm::vec2 delta = point - _last;
  if (!_dragging && glm::length(point - _pressAt) > kTapSlop) {
    _dragging = true;
    // A drag is not a press of the button it started on.
    if (engine::Node* f = _feedback.Get()) f->GetComponent<engine::PressFeedback>()->Release();
    _feedback = engine::NodeRef();
    // The first scroll covers the whole travel since the press, so the content catches up with the
    // finger: pressed at y = 100, moved to 115 and then 130, it scrolls by 30, not 15.
    delta = point - _pressAt;
  }
  if (_dragging && delta != glm::vec2(0))
    if (engine::Node* node = _scroll.Get()) {
      auto* scroll = node->GetComponent<engine::ScrollView>();
      // The content follows the finger: a drag upwards (y grows) moves the content up.
      scroll->ScrollBy(delta);
      // _sinceMove grows only in Update, so a second motion event within one frame finds 0 here.
      // The floor avoids dividing by it: 10 units then count as 1200 per second, and from rest the
      // blend below gives 720.
      double dt = std::max(_sinceMove, 1.0 / 120);
      _velocity = glm::mix(_velocity, delta / float(dt), 0.6f);
      _sinceMove = 0;
    }
  _last = point;
}

void InputRouter::Release(glm::vec2 point) {
  if (!_down) return;
  // Runs while _down is still set, since Move ignores points otherwise. The last stretch of travel
  // can thus still turn the press into a drag or add to its speed.
  Move(point);
  _down = false;
  if (engine::Node* f = _feedback.Get()) f->GetComponent<engine::PressFeedback>()->Release();
  _feedback = engine::NodeRef();
  if (_dragging) {
    // A flick keeps the list going; a drag that stopped before the release does not.
    if (_scroll && _sinceMove < 0.08 && glm::length(_velocity) > kGlideStop) _gliding = _scroll;
    _scroll = engine::NodeRef();
    return;
  }
  _scroll = engine::NodeRef();
  std::vector<engine::Node*> roots = _roots();
  engine::Node* hit = engine::HitTest(roots, point);
  // Looked up before the tap runs, because what the tap sets off may change the scene.
  bool onButton = Ancestor(hit, [](engine::Node& n) {
                    auto* b = n.GetComponent<engine::Button>();
                    return b && b->IsPressable();
                  }) != nullptr;
  bool took = engine::Tap(roots, point);
  if (took && onButton && onTap) onTap();
  UpdateTextInput();
}

void InputRouter::Update(double seconds) {
  _sinceMove += seconds;
  UpdateTextInput();
  engine::Node* node = _gliding.Get();
  if (!node) return;
  auto* scroll = node->GetComponent<engine::ScrollView>();
  if (!scroll) return;
  glm::vec2 before{scroll->HorizontalPosition(), scroll->VerticalPosition()};
  scroll->ScrollBy(_velocity * float(seconds));
  // Raising the factor to the elapsed time makes the slowing independent of frame rate: 1000 units
  // per second become about 187 after half a second and 35 after a whole one.
  _velocity *= float(std::pow(kGlideDecay, seconds));
  glm::vec2 after{scroll->HorizontalPosition(), scroll->VerticalPosition()};
  // Stops when slow, or at an end of the list.
  if (glm::length(_velocity) < kGlideStop || after == before) _gliding = engine::NodeRef();
}

// Acts only when focus appears or disappears, so it can be called after taps, keys and on every
// frame without restarting the input method.
void InputRouter::UpdateTextInput() {
  bool want = engine::TextInput::Focused() != nullptr;
  if (want == _textInputOn) return;
  _textInputOn = want;
  if (want)
    SDL_StartTextInput();
  else {
    SDL_StopTextInput();
    _composition.clear();
  }
  if (onTextInput) onTextInput(want);
}

// The order matters: the turn shortcut works even while editing, back is offered only when no
// field has focus, and editing keys come last.
void InputRouter::Key(const SDL_Event& event) {
  const SDL_Keysym& key = event.key.keysym;
  // The GUI modifier counts as Ctrl, so the Command key works for these shortcuts on a Mac.
  bool ctrl = (key.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
  bool shift = (key.mod & KMOD_SHIFT) != 0;
  if (ctrl && key.sym == SDLK_r) {
    if (onTurn) onTurn();
    return;
  }
  engine::TextInput* input = engine::TextInput::Focused();
  if (!input) {
    if ((key.sym == SDLK_ESCAPE || key.sym == SDLK_AC_BACK) && onBack && onBack() && onTap) onTap();
    return;
  }
  // While the input method composes, its keys are its own.
  if (!_composition.empty()) return;
  switch (key.sym) {
    case SDLK_BACKSPACE:
      input->Backspace();
      break;
    case SDLK_DELETE:
      input->DeleteForward();
      break;
    case SDLK_LEFT:
      input->MoveCaret(-1, shift);
      break;
    case SDLK_RIGHT:
      input->MoveCaret(1, shift);
      break;
    case SDLK_HOME:
      input->MoveCaret(-1 << 20, shift);
      // A step of about a million characters stands for "as far as it goes" and counts on
      // MoveCaret stopping at the start of the text.
      break;
    case SDLK_END:
      input->MoveCaret(1 << 20, shift);
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      input->EndEdit();
      break;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      input->EndEdit();
      break;
    // Without Ctrl the letter does nothing here; it arrives as SDL_TEXTINPUT.
    case SDLK_a:
      if (ctrl) input->SelectAll();
      break;
    case SDLK_c:
    case SDLK_x:
      // With nothing selected the clipboard keeps what it had.
      if (ctrl && !input->SelectedText().empty()) {
        SDL_SetClipboardText(input->SelectedText().c_str());
        if (key.sym == SDLK_x) input->Type("");
      }
      break;
    case SDLK_v:
      if (ctrl && SDL_HasClipboardText()) {
        char* text = SDL_GetClipboardText();
        // SDL's buffer has to be released with SDL_free, so the text is copied out first.
        std::string pasted = text ? text : "";
        SDL_free(text);
        // One line: breaks become spaces.
        for (char& c : pasted)
          if (c == '\n' || c == '\r' || c == '\t') c = ' ';
        input->Type(pasted);
      }
      break;
    default:
      break;
  }
  // Enter or Escape may have ended the edit, so the input method is updated now instead of at the
  // next frame.
  UpdateTextInput();
}

}  // namespace quillora::app
