#pragma once
// Colours as the scene and the text layout carry them: linear RGBA floats from 0 to 1.

#include <glm/vec4.hpp>
#include <optional>
#include <string_view>

namespace quillora::engine {

using Color = glm::vec4;

inline constexpr Color kWhite{1, 1, 1, 1};

// "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (the leading '#' is required); nullopt otherwise.
std::optional<Color> ColorFromHex(std::string_view text);

}  // namespace quillora::engine
