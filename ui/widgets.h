#pragma once
// Builders for the pieces every screen is made of, in the night-party look: panels and cards,
// labels and titles, primary / secondary / icon buttons that shrink while pressed, toggle
// switches, text fields, scroll lists, progress bars and modal dialogs over a dimmed screen.
//
// How screens use it: a screen's layout code (one place per screen) calls these on its root or
// on a panel, naming every node it will look up again or that a test or the window's tour will
// press ("Spin", "Back", "Play"...). Each builder adds the node under `parent`, placed with an
// anchor preset, an offset and a size in 1080 x 1920 reference units, and returns it (or the
// component a screen talks to). Colours come from ui/palette.h, sizes from ui/metrics.h, fonts
// from ui/fonts.h (call ui::fonts::Register() once at start-up). The kit only builds nodes:
// what they look like on screen is the renderer's business, so everything here runs headless.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/color.h"
#include "engine/scene/component.h"
#include "engine/text/text_layout.h"
#include "ui/layout.h"
#include "ui/metrics.h"
#include "ui/palette.h"

namespace quillora::engine {
class Node;
class Text;
class TextInput;
class Button;
}  // namespace quillora::engine

namespace quillora::ui {

using engine::Color;
using engine::Node;

struct PanelLook {
  Color color = palette::kSurface;
  bool gradient = false;
  Color bottomColor = palette::kSurface;
  float radius = metrics::kPanelRadius;
  float borderWidth = 0;
  Color borderColor = palette::kSurfaceBorder;
  bool shadow = true;
  float shadowBlur = metrics::kShadowBlur;
  float shadowDrop = metrics::kShadowDrop;
  Color shadowColor = palette::kShadow;
  bool catchesTouches = true;
};
PanelLook SurfaceLook();                    // a raised panel on the night
PanelLook CardLook();                       // the light challenge card
PanelLook AccentLook(const Color& accent);  // a filled tile in an accent colour

struct TextLook {
  float size = metrics::kBodySize;
  Color color = palette::kText;
  std::string font;  // empty: the text font
  bool bold = false;
  engine::HorizontalAlignment horizontal = engine::HorizontalAlignment::Center;
  engine::VerticalAlignment vertical = engine::VerticalAlignment::Middle;
  bool wrap = true;
  // Shrinks the text (down to 60 % of `size`) until it fits its box.
  bool autoSize = false;
};
TextLook BodyText();
TextLook CaptionText();
TextLook HeadingText();
TextLook TitleText();

// The full-screen night gradient, drawn first; it takes no touches.
Node& Background(Node& parent, std::string name = "Background");
Node& AddPanel(Node& parent, std::string name, Anchor anchor, glm::vec2 offset, glm::vec2 size,
               const PanelLook& look = SurfaceLook());
// Restyles a panel built by AddPanel.
void SetPanelLook(Node& panel, const PanelLook& look);

engine::Text& AddLabel(Node& parent, std::string name, std::string text, Anchor anchor,
                       glm::vec2 offset, glm::vec2 size, const TextLook& look = BodyText());
engine::Text& AddTitle(Node& parent, std::string name, std::string text, Anchor anchor,
                       glm::vec2 offset, glm::vec2 size);
// A symbol from ui/icons.h in the icon font, `size` units tall.
engine::Text& AddIcon(Node& parent, std::string name, const char* icon, Anchor anchor,
                      glm::vec2 offset, float size, const Color& color = palette::kText);

// Buttons: a panel with a Button, press feedback and a child "Label" (and "Icon" when given).
// The returned node carries the Button; OnClick adds a listener to it.
Node& AddPrimaryButton(Node& parent, std::string name, std::string label, Anchor anchor,
                       glm::vec2 offset,
                       glm::vec2 size = {metrics::kButtonWidth, metrics::kButtonHeight},
                       const Color& accent = palette::kAccent, const char* icon = nullptr);
Node& AddSecondaryButton(Node& parent, std::string name, std::string label, Anchor anchor,
                         glm::vec2 offset,
                         glm::vec2 size = {metrics::kButtonWidth, metrics::kButtonHeight},
                         const char* icon = nullptr);
// A round button with a symbol; `filled` gives it an accent disc instead of a glassy one.
Node& AddIconButton(Node& parent, std::string name, const char* icon, Anchor anchor,
                    glm::vec2 offset, float diameter = metrics::kIconButtonSize,
                    bool filled = false, const Color& accent = palette::kAccent);
void OnClick(Node& button, std::function<void()> listener);
// The label of a button (its "Label" child's text), or null.
engine::Text* ButtonLabel(Node& button);

// A toggle switch: a pill track with a knob that slides; tapping flips it.
class ToggleSwitch : public engine::Component {
 public:
  std::unique_ptr<engine::Component> Clone() const override;
  bool IsOn() const { return _on; }
  // Moves the knob (animated unless `instant`) and tells the listeners when the value changes.
  void SetOn(bool on, bool instant = false);
  void AddChangedListener(std::function<void(bool)> listener) {
    _listeners.push_back(std::move(listener));
  }

 private:
  friend ToggleSwitch& AddToggle(Node&, std::string, bool, Anchor, glm::vec2);
  void Show(bool instant);
  bool _on = false;
  std::vector<std::function<void(bool)>> _listeners;
};
ToggleSwitch& AddToggle(Node& parent, std::string name, bool on, Anchor anchor, glm::vec2 offset);

// A one-line text field: a panel with a TextInput and a child "Text" whose style the renderer
// uses to draw what is typed (or the placeholder, faded), the caret and the selection.
engine::TextInput& AddTextField(Node& parent, std::string name, std::string placeholder,
                                Anchor anchor, glm::vec2 offset,
                                glm::vec2 size = {metrics::kButtonWidth, metrics::kFieldHeight},
                                int characterLimit = 0);

// A vertical scroll list: a node with a ScrollView clipped to its rectangle, and its "Content"
// child hanging from the top. Add rows to `content`, then call ui::StackVertically(content, gap)
// and view.GetComponent<ScrollView>()->Refresh().
struct ScrollList {
  Node& view;
  Node& content;
};
ScrollList AddScrollList(Node& parent, std::string name, Anchor anchor, glm::vec2 offset,
                         glm::vec2 size);

// A progress bar: a track with a "Fill" child whose width follows the progress.
Node& AddProgressBar(Node& parent, std::string name, Anchor anchor, glm::vec2 offset,
                     glm::vec2 size, const Color& color = palette::kAccent2);
void SetProgress(Node& bar, float progress, bool animate = true);

// A modal dialog over everything in `layer` (a screen's overlay layer or root): a full-screen
// dim that takes every touch (so nothing below can be pressed) and a centred card "Card" that
// pops in. Build the dialog's content on `card`; Close fades it out and destroys it.
struct Modal {
  Node& root;
  Node& card;
};
Modal OpenModal(Node& layer, std::string name, glm::vec2 cardSize,
                const PanelLook& look = SurfaceLook());
void CloseModal(Node& modalRoot);

}  // namespace quillora::ui
