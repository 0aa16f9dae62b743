#pragma once
// Small builders for the settings-side panels (settings, the group's challenges,
// achievements): a stretched or placed UI node, a coloured plate, a text label, a button with
// a label. Colours of the night palette the panels share.

#include <glm/vec2.hpp>
#include <string>
#include <string_view>

#include "engine/scene/color.h"
#include "engine/scene/node.h"
#include "engine/text/text_layout.h"

namespace quillora::engine {
class Button;
class Text;
}  // namespace quillora::engine

namespace quillora::PanelLook {

inline constexpr engine::Color kShade{0.02f, 0.01f, 0.06f, 0.72f};
inline constexpr engine::Color kCard{0.149f, 0.098f, 0.275f, 1};   // #261946
inline constexpr engine::Color kRow{0.204f, 0.141f, 0.357f, 1};    // #34245B
inline constexpr engine::Color kAccent{1.0f, 0.302f, 0.553f, 1};   // #FF4D8D
inline constexpr engine::Color kGold{1.0f, 0.788f, 0.302f, 1};     // #FFC94D
inline constexpr engine::Color kMuted{0.725f, 0.659f, 0.878f, 1};  // #B9A8E0
inline constexpr engine::Color kLine{1, 1, 1, 0.12f};
inline constexpr engine::Color kOff{0.38f, 0.33f, 0.50f, 1};
inline constexpr engine::Color kText{1, 1, 1, 1};

// A UI child stretched over its parent, less `inset` on every side.
engine::Node& Stretch(engine::Node& parent, std::string name, float inset = 0);
// A UI child anchored at `anchor` of its parent (pivot the same), at `position`, of `size`.
engine::Node& Place(engine::Node& parent, std::string name, glm::vec2 anchor, glm::vec2 position,
                    glm::vec2 size);
// Gives `node` a plate of `color` (a rounded panel sprite).
engine::Node& Plate(engine::Node& node, const engine::Color& color,
                    std::string_view sprite = "rounded");
// A text label over the whole of `node`, shrinking (down to `minSize`) when it does not fit.
engine::Text& Label(engine::Node& node, std::string text, float size,
                    engine::HorizontalAlignment horizontal = engine::HorizontalAlignment::Center,
                    const engine::Color& color = kText, bool bold = false, float minSize = 0);
// A button with a plate and a centred label.
engine::Button& LabelButton(engine::Node& node, std::string text, const engine::Color& plate,
                            float size = 44, bool bold = true);

}  // namespace quillora::PanelLook
