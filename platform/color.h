#pragma once
// The app's one colour type: linear RGBA floats from 0 to 1 (red, green, blue, alpha). Records,
// the remote configuration, the scene, text layouts and tweens all carry this type, so a pack's
// colour reaches a material or a label without conversion. It is glm's vec4, so colours blend
// and tween with the vector arithmetic; `.r .g .b .a` name the channels.

#include <glm/vec4.hpp>
#include <optional>
#include <string_view>

namespace quillora {

using Color = glm::vec4;

inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kClear{0, 0, 0, 0};

// "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (the leading '#' is required); nullopt otherwise.
std::optional<Color> ColorFromHex(std::string_view text);

}  // namespace quillora
