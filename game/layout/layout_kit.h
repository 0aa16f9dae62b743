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

namespace quillora::layout {

// The night-party palette of the game screens.
namespace palette {
inline constexpr engine::Color kNight{0.07f, 0.04f, 0.16f, 1};  // background, top
inline constexpr engine::Color kDusk{0.24f, 0.08f, 0.36f, 1};   // background, bottom
inline constexpr engine::Color kCard{0.99f, 0.97f, 0.94f, 1};   // card face
inline constexpr engine::Color kInk{0.13f, 0.09f, 0.22f, 1};    // text on light
inline constexpr engine::Color kMuted{0.45f, 0.40f, 0.55f, 1};  // secondary text
inline constexpr engine::Color kAccent{1.0f, 0.36f, 0.52f, 1};  // spin, primary buttons
inline constexpr engine::Color kGold{1.0f, 0.78f, 0.24f, 1};    // highlights, crowns
inline constexpr engine::Color kMint{0.29f, 0.86f, 0.68f, 1};   // done, likes
inline constexpr engine::Color kSky{0.36f, 0.62f, 1.0f, 1};     // secondary buttons
inline constexpr engine::Color kGlass{1, 1, 1, 0.12f};          // panels over the night
inline constexpr engine::Color kShadow{0.02f, 0.0f, 0.06f, 0.45f};
inline constexpr engine::Color kWhite{1, 1, 1, 1};
inline constexpr engine::Color kPenalty{0.49f, 0.70f, 0.26f, 1};  // the card's last sentence
}  // namespace palette

// Picture names the renderer knows.
namespace sprites {
inline constexpr const char* kRounded = "ui/rounded";
inline constexpr const char* kPill = "ui/pill";
inline constexpr const char* kCircle = "ui/circle";
inline constexpr const char* kRing = "ui/ring";
inline constexpr const char* kGradient = "ui/gradient";
inline constexpr const char* kStar = "ui/star";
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
// A label. Sizes are font sizes in canvas units; autoSize shrinks long texts down to minSize.
struct LabelStyle {
  float size = 48;
  engine::Color color = palette::kWhite;
  bool bold = false;
  engine::HorizontalAlignment horizontal = engine::HorizontalAlignment::Center;
  engine::VerticalAlignment vertical = engine::VerticalAlignment::Middle;
  bool wrap = true;
  float minSize = 0;  // > 0: automatic sizing from minSize to size
  std::string font;   // "" : the text font; kDisplayFont for titles
};
inline constexpr const char* kDisplayFont = "Display";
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
