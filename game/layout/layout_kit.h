#pragma once
// Small builders for the game screen's layouts: panels, labels, buttons and icons placed by
// anchor, position and size in the 1080 x 1920 canvas, in the screen's palette. Every layout of
// the game folder builds its nodes through these, so the look stays in one place.

#include <functional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/scene/button.h"
#include "engine/scene/color.h"
#include "engine/scene/image.h"
#include "engine/scene/node.h"
#include "engine/scene/text_label.h"
#include "ui/fonts.h"
#include "ui/palette.h"

namespace quillora::layout {

// The game screens' colours, by role, from the shared palette.
namespace palette {
inline constexpr engine::Color kNight = ui::palette::kNightBottom;
inline constexpr engine::Color kDusk = ui::palette::kNightTop;
inline constexpr engine::Color kCard = ui::palette::kCard;
inline constexpr engine::Color kInk = ui::palette::kInk;
inline constexpr engine::Color kMuted = ui::palette::Rgb(0x7A6E99);
inline constexpr engine::Color kAccent = ui::palette::kAccent;
inline constexpr engine::Color kGold = ui::palette::kGold;
inline constexpr engine::Color kMint = ui::palette::kSuccess;
inline constexpr engine::Color kSky = ui::palette::Rgb(0x4FA8FF);
inline constexpr engine::Color kViolet = ui::palette::Rgb(0x8C6CFF);
inline constexpr engine::Color kGlass = ui::palette::Rgb(0xFFFFFF, 0.12f);
inline constexpr engine::Color kShadow = ui::palette::kShadow;
inline constexpr engine::Color kWhite = ui::palette::kText;
inline constexpr engine::Color kPenalty = ui::palette::Rgb(0x7CB342);
// The card of the group's own challenges (no pack colour to wear).
inline constexpr engine::Color kOwnChallenge = kViolet;
}  // namespace palette

// Shapes a panel can take.
namespace sprites {
inline constexpr const char* kRounded = "rounded";
inline constexpr const char* kPill = "pill";
inline constexpr const char* kCircle = "circle";
inline constexpr const char* kRing = "ring";          // a radially filled countdown
inline constexpr const char* kGradient = "gradient";  // the night, edge to edge
inline constexpr const char* kFlat = "flat";
}  // namespace sprites

// Anchors by name.
struct Anchor {
  glm::vec2 min, max;
};
inline constexpr Anchor kCenter{{0.5f, 0.5f}, {0.5f, 0.5f}};
inline constexpr Anchor kTop{{0.5f, 1}, {0.5f, 1}};
inline constexpr Anchor kBottom{{0.5f, 0}, {0.5f, 0}};
inline constexpr Anchor kTopLeft{{0, 1}, {0, 1}};
inline constexpr Anchor kTopRight{{1, 1}, {1, 1}};
inline constexpr Anchor kLeft{{0, 0.5f}, {0, 0.5f}};
inline constexpr Anchor kStretch{{0, 0}, {1, 1}};

// A UI node placed by anchor, anchored position and size.
engine::Node& Box(engine::Node& parent, std::string name, Anchor anchor, glm::vec2 position,
                  glm::vec2 size);
// A box that fills its parent.
engine::Node& Fill(engine::Node& parent, std::string name);
// A tinted picture (a rounded panel by default).
engine::Node& Panel(engine::Node& parent, std::string name, Anchor anchor, glm::vec2 position,
                    glm::vec2 size, engine::Color color, const char* sprite = sprites::kRounded);
// Gives a panel a soft drop shadow.
void Shadow(engine::Node& panel, float blur = 40, float drop = 18);
// A label. Sizes are font sizes in canvas units; autoSize shrinks long texts down to minSize.
struct LabelStyle {
  float size = 48;
  engine::Color color = palette::kWhite;
  bool bold = false;
  engine::HorizontalAlignment horizontal = engine::HorizontalAlignment::Center;
  engine::VerticalAlignment vertical = engine::VerticalAlignment::Middle;
  bool wrap = true;
  float minSize = 0;      // > 0: automatic sizing from minSize to size
  std::string_view font;  // "" : the text font; kDisplayFont for titles, kIconFont for symbols
};
inline constexpr std::string_view kDisplayFont = ui::fonts::kTitle;
inline constexpr std::string_view kIconFont = ui::fonts::kIcons;
engine::Node& Label(engine::Node& parent, std::string name, std::string text, Anchor anchor,
                    glm::vec2 position, glm::vec2 size, const LabelStyle& style);
// A pressable panel with a centred label (no label when `text` is empty).
engine::Node& ButtonBox(engine::Node& parent, std::string name, std::string text, Anchor anchor,
                        glm::vec2 position, glm::vec2 size, engine::Color color,
                        const LabelStyle& style, const char* sprite = sprites::kPill);
// The button component of a node, or of the child with that name.
engine::Button* ButtonOf(engine::Node& node, std::string_view child = {});
// Binds `action` to the button of `root`'s descendant `child` (or of root itself).
void OnClick(engine::Node& root, std::string_view child, std::function<void()> action);
// Sets the text of the label `child` below root (or of root).
void SetText(engine::Node& root, std::string_view child, const std::string& text);
engine::Text* TextOf(engine::Node& root, std::string_view child = {});

}  // namespace quillora::layout
