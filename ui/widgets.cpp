/*
 * Builds interface pieces as nodes carrying engine components, with small look structs describing
 * panels and texts. AddPanel and AddLabel do the basic work of adding a child, placing it and
 * copying a look onto its component; the button, toggle, field, bar and dialog builders combine
 * them with behaviour components. Later calls find parts by child name ("Label", "Knob", "Fill"),
 * so those names act as a contract between builder and updater. State changes go through tweens
 * when a context is running and otherwise jump to their end values.
 */
#include "ui/widgets.h"

#include <algorithm>
#include <glm/vec3.hpp>

#include "engine/scene/button.h"
#include "engine/scene/node.h"
#include "engine/scene/node_tweens.h"
#include "engine/scene/opacity_group.h"
#include "engine/scene/panel.h"
#include "engine/scene/press_feedback.h"
#include "engine/scene/scroll_view.h"
#include "engine/scene/text_input.h"
#include "engine/scene/text_label.h"
#include "platform/context.h"
#include "ui/fonts.h"

namespace quillora::ui {
namespace {

namespace tw = engine::node_tweens;
using engine::Ease;

// Tweens need a running context; layouts built outside one (a unit test of a layout) just
// take their end state.
bool CanAnimate() {
  return Context::HasCurrent();
}

// Every field of the look is written, so applying a second look leaves nothing of the first. A
// caller that wants to change one colour must still pass a complete look.
void ApplyLook(engine::Panel& panel, const PanelLook& look) {
  panel.color = look.color;
  panel.gradient = look.gradient;
  panel.bottomColor = look.bottomColor;
  panel.cornerRadius = look.radius;
  panel.borderWidth = look.borderWidth;
  panel.borderColor = look.borderColor;
  // A look without a shadow gets a zero shadow colour; blur and offset are still copied but have
  // no colour to show.
  panel.shadow.color = look.shadow ? look.shadowColor : Color(0);
  panel.shadow.blur = look.shadowBlur;
  // The drop is a positive distance downwards while y grows upwards, hence the sign: CardLook's 28
  // becomes an offset of {0, -28}.
  panel.shadow.offset = {0, -look.shadowDrop};
  panel.raycastTarget = look.catchesTouches;
}

void ApplyLook(engine::Text& text, const TextLook& look) {
  text.SetFont(look.font.empty() ? std::string(fonts::kText) : look.font);
  text.SetFontSize(look.size);
  text.SetColor(look.color);
  text.SetBold(look.bold);
  text.SetAlignment(look.horizontal, look.vertical);
  text.SetWrap(look.wrap);
  // Auto-sizing is only switched on here, never off, which is enough because AddLabel applies a
  // look to a fresh text. A look of size 50 may shrink to 30.
  if (look.autoSize) {
    text.SetAutoSizeRange(look.size * 0.6f, look.size);
    text.SetAutoSize(true);
  }
}

// Shared body of the primary and secondary buttons; they differ only in the look and text colour
// they pass. All inner measures are fractions of the height, so a button keeps its proportions
// when resized.
Node& MakeButton(Node& parent, std::string name, std::string label, Anchor anchor, glm::vec2 offset,
                 glm::vec2 size, const PanelLook& look, const Color& textColor, const char* icon) {
  Node& node = AddPanel(parent, std::move(name), anchor, offset, size, look);
  node.AddComponent<engine::Button>();
  node.AddComponent<engine::PressFeedback>();
  TextLook text;
  // Low buttons get smaller text: at a height of 100 the text is at most 36, while tall buttons
  // stop at the standard button text size.
  text.size = std::min(metrics::kButtonTextSize, size.y * 0.36f);
  text.bold = true;
  text.color = textColor;
  text.wrap = false;
  text.autoSize = true;
  float iconRoom = 0;
  if (icon) {
    iconRoom = size.y * 0.62f;
    float iconSize = size.y * 0.42f;
    // Without a label the icon sits in the centre; with one it moves to the left edge and the
    // label gives up room for it.
    bool alone = label.empty();
    AddIcon(node, "Icon", icon, alone ? Anchor::Center : Anchor::Left,
            {alone ? 0 : size.y * 0.34f, 0}, iconSize, textColor);
  }
  // The label child is left out only for an icon-only button, where ButtonLabel then finds
  // nothing. With neither text nor icon an empty label is still made, so text can be set later.
  if (!label.empty() || !icon) {
    // The label stretches over the button minus its margins. At height 100 with an icon, the inset
    // is 30 and the icon room 62: the width shrinks by 122 and the centre moves right by 31, which
    // leaves 92 free on the left and 30 on the right.
    float inset = size.y * 0.3f;
    AddLabel(node, "Label", std::move(label), Anchor::Stretch, {iconRoom * 0.5f, 0},
             {-2 * inset - iconRoom, 0}, text);
  }
  return node;
}

}  // namespace

PanelLook SurfaceLook() {
  PanelLook look;
  look.color = palette::kSurfaceRaised;
  look.gradient = true;
  look.bottomColor = palette::kSurface;
  look.borderWidth = 2;
  return look;
}

PanelLook CardLook() {
  PanelLook look;
  look.color = palette::kCard;
  look.bottomColor = palette::Darker(palette::kCard, 0.06f);
  look.gradient = true;
  look.radius = metrics::kCardRadius;
  look.shadowBlur = 70;
  look.shadowDrop = 28;
  return look;
}

// Derives both gradient ends from one accent, lighter at the top and darker at the bottom. Primary
// buttons, filled icon buttons and progress fills start from this look and then override radius,
// border or shadow.
PanelLook AccentLook(const Color& accent) {
  PanelLook look;
  look.color = palette::Lighter(accent, 0.12f);
  look.gradient = true;
  look.bottomColor = palette::Darker(accent, 0.18f);
  look.borderWidth = 2;
  look.borderColor = Color(1, 1, 1, 0.22f);
  return look;
}

TextLook BodyText() {
  return {};
}

TextLook CaptionText() {
  TextLook look;
  look.size = metrics::kCaptionSize;
  look.color = palette::kTextMuted;
  return look;
}

TextLook HeadingText() {
  TextLook look;
  look.size = metrics::kHeadingSize;
  look.bold = true;
  return look;
}

// Titles are the one text preset here that auto-sizes, so a long title shrinks before it overflows
// its box.
TextLook TitleText() {
  TextLook look;
  look.size = metrics::kTitleSize;
  look.font = std::string(fonts::kTitle);
  look.bold = true;
  look.autoSize = true;
  return look;
}

Node& Background(Node& parent, std::string name) {
  Node& node = parent.AddUiChild(std::move(name));
  Stretch(node);
  auto& panel = node.AddComponent<engine::Panel>();
  panel.color = palette::kNightTop;
  panel.gradient = true;
  panel.bottomColor = palette::kNightBottom;
  // The panel is stretched over its parent, so rounded corners would leave the corners uncovered.
  panel.cornerRadius = 0;
  panel.raycastTarget = false;
  return node;
}

Node& AddPanel(Node& parent, std::string name, Anchor anchor, glm::vec2 offset, glm::vec2 size,
               const PanelLook& look) {
  Node& node = parent.AddUiChild(std::move(name));
  Place(node, anchor, offset, size);
  ApplyLook(node.AddComponent<engine::Panel>(), look);
  return node;
}

// Adds a Panel when the node has none, so it also works on a node that was not built by AddPanel.
void SetPanelLook(Node& panel, const PanelLook& look) {
  ApplyLook(panel.GetOrAddComponent<engine::Panel>(), look);
}

engine::Text& AddLabel(Node& parent, std::string name, std::string text, Anchor anchor,
                       glm::vec2 offset, glm::vec2 size, const TextLook& look) {
  Node& node = parent.AddUiChild(std::move(name));
  Place(node, anchor, offset, size);
  auto& label = node.AddComponent<engine::Text>(std::move(text));
  ApplyLook(label, look);
  return label;
}

engine::Text& AddTitle(Node& parent, std::string name, std::string text, Anchor anchor,
                       glm::vec2 offset, glm::vec2 size) {
  return AddLabel(parent, std::move(name), std::move(text), anchor, offset, size, TitleText());
}

engine::Text& AddIcon(Node& parent, std::string name, const char* icon, Anchor anchor,
                      glm::vec2 offset, float size, const Color& color) {
  TextLook look;
  look.size = size;
  look.color = color;
  look.font = std::string(fonts::kIcons);
  look.wrap = false;
  // The box is a fifth larger than the font size in both directions, giving the symbol some air: a
  // size of 50 gets a 60 x 60 box.
  auto& text =
      AddLabel(parent, std::move(name), icon, anchor, offset, {size * 1.2f, size * 1.2f}, look);
  // The symbol is plain text; with rich text off it is not searched for markup.
  text.SetRichText(false);
  return text;
}

Node& AddPrimaryButton(Node& parent, std::string name, std::string label, Anchor anchor,
                       glm::vec2 offset, glm::vec2 size, const Color& accent, const char* icon) {
  PanelLook look = AccentLook(accent);
  // Half the height as radius turns the short sides into half circles, giving a pill.
  look.radius = size.y * 0.5f;
  // The shadow is tinted with a much darker accent. The vec3 conversion drops the accent's own
  // alpha, so the shadow's opacity is 0.6 whatever accent is passed.
  look.shadowColor = Color(glm::vec3(palette::Darker(accent, 0.6f)), 0.6f);
  look.shadowBlur = 40;
  look.shadowDrop = 14;
  return MakeButton(parent, std::move(name), std::move(label), anchor, offset, size, look,
                    palette::TextOn(accent), icon);
}

Node& AddSecondaryButton(Node& parent, std::string name, std::string label, Anchor anchor,
                         glm::vec2 offset, glm::vec2 size, const char* icon) {
  PanelLook look;
  look.color = Color(1, 1, 1, 0.10f);
  look.radius = size.y * 0.5f;
  look.borderWidth = 3;
  look.borderColor = Color(1, 1, 1, 0.35f);
  // The fill is only 10 % white, so a shadow beneath it could show through.
  look.shadow = false;
  return MakeButton(parent, std::move(name), std::move(label), anchor, offset, size, look,
                    palette::kText, icon);
}

Node& AddIconButton(Node& parent, std::string name, const char* icon, Anchor anchor,
                    glm::vec2 offset, float diameter, bool filled, const Color& accent) {
  // The filled variant keeps the default shadow of PanelLook, while the glassy one switches it
  // off. The radius is set after both branches, so either way the panel becomes a disc.
  PanelLook look = filled ? AccentLook(accent) : PanelLook{};
  if (!filled) {
    look.color = Color(1, 1, 1, 0.12f);
    look.borderWidth = 2;
    look.borderColor = Color(1, 1, 1, 0.25f);
    look.shadow = false;
  }
  look.radius = diameter * 0.5f;
  Node& node = AddPanel(parent, std::move(name), anchor, offset, {diameter, diameter}, look);
  node.AddComponent<engine::Button>();
  node.AddComponent<engine::PressFeedback>().pressedScale = 0.88f;
  AddIcon(node, "Icon", icon, Anchor::Center, {0, 0}, diameter * 0.5f,
          filled ? palette::TextOn(accent) : palette::kText);
  return node;
}

// Listeners add up: calling this twice on a button registers both. A node without a Button
// receives one, but no press feedback.
void OnClick(Node& button, std::function<void()> listener) {
  button.GetOrAddComponent<engine::Button>().AddListener(std::move(listener));
}

engine::Text* ButtonLabel(Node& button) {
  return button.FindComponent<engine::Text>("Label");
}

// ---- toggle -------------------------------------------------------------------------------

std::unique_ptr<engine::Component> ToggleSwitch::Clone() const {
  auto copy = std::make_unique<ToggleSwitch>();
  // Only the position of the switch is copied. The listeners stay with the original, so whoever
  // clones a switch must register its own.
  copy->_on = _on;
  return copy;
}

// Brings track and knob in line with _on. It needs the "Knob" child and a Panel on the same node
// and does nothing if either is missing, so AddToggle creates both before its first call.
void ToggleSwitch::Show(bool instant) {
  Node& node = GetNode();
  Node* knob = node.Find("Knob");
  auto* track = node.GetComponent<engine::Panel>();
  if (!knob || !track) return;
  // The knob is anchored at the centre and moves this far to each side. For a 120 x 64 track the
  // travel is 28; the knob is 48 wide, so its edge stops at 52, 8 units short of the track's end
  // at 60.
  float travel = (metrics::kToggleWidth - metrics::kToggleHeight) * 0.5f;
  float x = _on ? travel : -travel;
  Color color = _on ? palette::kSuccess : Color(1, 1, 1, 0.16f);
  track->color = color;
  // The track's gradient stays enabled, so the off state uses the same colour at both ends to look
  // flat. Track colours change at once; only the knob slides.
  track->bottomColor = _on ? palette::Darker(palette::kSuccess, 0.15f) : color;
  if (instant || !CanAnimate()) {
    knob->SetAnchoredPosition({x, 0});
    return;
  }
  tw::MoveAnchoredX(*knob, x, 0.22).SetEase(Ease::OutBack).SetRealtime();
}

// Show runs even when the value is unchanged, so a repeated call can still snap the knob into
// place, but listeners hear real changes only.
void ToggleSwitch::SetOn(bool on, bool instant) {
  bool changed = on != _on;
  _on = on;
  Show(instant);
  if (!changed) return;
  // Iterating over a copy lets a listener register another one without invalidating the loop; the
  // new one is first called on the next change. Each call reads _on afresh, so if a listener flips
  // the switch again, the remaining ones receive the newest value.
  auto listeners = _listeners;
  for (auto& listener : listeners) listener(_on);
}

ToggleSwitch& AddToggle(Node& parent, std::string name, bool on, Anchor anchor, glm::vec2 offset) {
  PanelLook track;
  track.radius = metrics::kToggleHeight * 0.5f;
  track.gradient = true;
  track.shadow = false;
  track.borderWidth = 2;
  track.borderColor = Color(1, 1, 1, 0.18f);
  Node& node = AddPanel(parent, std::move(name), anchor, offset,
                        {metrics::kToggleWidth, metrics::kToggleHeight}, track);
  PanelLook knob;
  knob.color = palette::kText;
  knob.gradient = true;
  knob.bottomColor = palette::Darker(palette::kText, 0.08f);
  // Half of the knob's size below, (height - 16) / 2, which makes it a circle. Change both
  // together.
  knob.radius = metrics::kToggleHeight * 0.5f - 8;
  knob.shadowBlur = 14;
  knob.shadowDrop = 4;
  // Taps on the knob must reach the track's node, because that is where the Button sits.
  knob.catchesTouches = false;
  float knobSize = metrics::kToggleHeight - 16;
  AddPanel(node, "Knob", Anchor::Center, {0, 0}, {knobSize, knobSize}, knob);
  auto& toggle = node.AddComponent<ToggleSwitch>();
  // The initial state is written directly and shown without animation, bypassing SetOn, so
  // building a switch is not reported as a change.
  toggle._on = on;
  toggle.Show(true);
  auto& button = node.AddComponent<engine::Button>();
  node.AddComponent<engine::PressFeedback>().pressedScale = 0.92f;
  // The click handler holds a node reference and resolves it on each tap, so a tap that arrives
  // after the node is gone does nothing.
  engine::NodeRef ref = node.Ref();
  button.AddListener([ref] {
    if (Node* n = ref.Get())
      if (auto* t = n->GetComponent<ToggleSwitch>()) t->SetOn(!t->IsOn());
  });
  return toggle;
}

// ---- text field ---------------------------------------------------------------------------

engine::TextInput& AddTextField(Node& parent, std::string name, std::string placeholder,
                                Anchor anchor, glm::vec2 offset, glm::vec2 size,
                                int characterLimit) {
  PanelLook look;
  look.color = Color(0, 0, 0, 0.28f);
  look.radius = size.y * 0.32f;
  look.borderWidth = 3;
  look.borderColor = Color(1, 1, 1, 0.22f);
  look.shadow = false;
  Node& node = AddPanel(parent, std::move(name), anchor, offset, size, look);
  auto& input = node.AddComponent<engine::TextInput>();
  input.placeholder = std::move(placeholder);
  input.SetCharacterLimit(characterLimit);
  TextLook text;
  text.horizontal = engine::HorizontalAlignment::Left;
  text.wrap = false;
  text.size = std::min(metrics::kBodySize, size.y * 0.42f);
  // The stretched text is narrower than the field by half its height, a quarter on each side: 25
  // units each in a field 100 tall.
  auto& label = AddLabel(node, "Text", "", Anchor::Stretch, {0, 0}, {-size.y * 0.5f, 0}, text);
  // Typed characters must appear as they are, even when they look like markup tags.
  label.SetRichText(false);
  return input;
}

// ---- scroll list --------------------------------------------------------------------------

ScrollList AddScrollList(Node& parent, std::string name, Anchor anchor, glm::vec2 offset,
                         glm::vec2 size) {
  Node& view = parent.AddUiChild(std::move(name));
  Place(view, anchor, offset, size);
  // Transparent, but it takes touches, so a drag anywhere in the list scrolls it.
  auto& hit = view.AddComponent<engine::Panel>(Color(0, 0, 0, 0), 0);
  hit.raycastTarget = true;
  auto& scroll = view.AddComponent<engine::ScrollView>();
  Node& content = view.AddUiChild("Content");
  // Anchored along the view's top edge with its pivot at the top centre, the content keeps the
  // view's width and grows downwards. Its height starts at zero and has to be set once rows are
  // added.
  content.SetAnchors({0, 1}, {1, 1});
  content.SetPivot({0.5f, 1});
  content.SetSizeDelta({0, 0});
  scroll.SetContent(&content);
  return {view, content};
}

// ---- progress bar -------------------------------------------------------------------------

Node& AddProgressBar(Node& parent, std::string name, Anchor anchor, glm::vec2 offset,
                     glm::vec2 size, const Color& color) {
  PanelLook track;
  track.color = Color(1, 1, 1, 0.12f);
  track.radius = size.y * 0.5f;
  track.shadow = false;
  track.catchesTouches = false;
  Node& bar = AddPanel(parent, std::move(name), anchor, offset, size, track);
  PanelLook fill = AccentLook(color);
  fill.radius = size.y * 0.5f;
  // AccentLook brings a border and a shadow; both are removed so the fill covers exactly the
  // track's height.
  fill.borderWidth = 0;
  fill.shadow = false;
  fill.catchesTouches = false;
  Node& node = AddPanel(bar, "Fill", Anchor::Left, {0, 0}, {0, size.y}, fill);
  // An empty bar is a hidden fill of zero width, the same state SetProgress produces for 0. It
  // becomes visible with the first positive progress.
  node.SetActive(false);
  return bar;
}

void SetProgress(Node& bar, float progress, bool animate) {
  Node* fill = bar.Find("Fill");
  if (!fill) return;
  // Values outside 0 to 1 are accepted and clamped, so the fill cannot become wider than the bar.
  progress = std::clamp(progress, 0.0f, 1.0f);
  glm::vec2 size = bar.Size();
  // Never narrower than its own height, so the rounded ends stay round.
  float width = progress <= 0 ? 0 : std::max(size.y, size.x * progress);
  // On a 400 x 20 bar, 0.5 gives a width of 200, while 0.02 gives 8 and is raised to 20. At 0 the
  // fill is hidden immediately, even in an animated call, so the shrinking is not seen.
  fill->SetActive(progress > 0);
  if (animate && CanAnimate())
    tw::Width(*fill, width, 0.25).SetEase(Ease::OutCubic).SetRealtime();
  else
    fill->SetWidth(width);
}

// ---- modal --------------------------------------------------------------------------------

Modal OpenModal(Node& layer, std::string name, glm::vec2 cardSize, const PanelLook& look) {
  Node& root = layer.AddUiChild(std::move(name));
  Stretch(root);
  // The dim covers the whole layer with square corners and catches touches itself, which keeps
  // them from the nodes below.
  auto& dim = root.AddComponent<engine::Panel>(palette::kDim, 0);
  dim.raycastTarget = true;
  // CloseModal looks for this group on the root to switch off input, so it belongs on the root and
  // not on the card.
  root.AddComponent<engine::OpacityGroup>();
  Node& card = AddPanel(root, "Card", Anchor::Center, {0, 0}, cardSize, look);
  // Without a context the dialog simply stays at full opacity and scale. With one, the card grows
  // from 86 % and OutBack carries it slightly past full size before it settles.
  if (CanAnimate()) {
    tw::FadeFromTo(root, 0, 1, 0.2).SetRealtime();
    tw::ScaleFromTo(card, glm::vec3(0.86f), glm::vec3(1), 0.32)
        .SetEase(Ease::OutBack)
        .SetRealtime();
  }
  return {root, card};
}

void CloseModal(Node& modalRoot) {
  // The dialog remains on screen while it fades, so its buttons are disabled first; otherwise a
  // second tap could trigger them again.
  if (auto* group = modalRoot.GetComponent<engine::OpacityGroup>()) group->interactable = false;
  if (!CanAnimate()) {
    modalRoot.Destroy();
    return;
  }
  // The dialog may be destroyed by other means during the fade, for instance together with its
  // layer, so the callback checks the reference before destroying it. Callers should treat root
  // and card as gone once this method has been called.
  engine::NodeRef ref = modalRoot.Ref();
  tw::Fade(modalRoot, 0, 0.16).SetRealtime().OnComplete([ref] {
    if (Node* n = ref.Get()) n->Destroy();
  });
}

}  // namespace quillora::ui
