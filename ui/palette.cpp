/*
 * Blends colours towards white or black, keeping their alpha, and picks readable type by weighted
 * brightness.
 */
#include "ui/palette.h"

#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace quillora::ui::palette {

Color Lighter(const Color& c, float t) {
  return {glm::mix(glm::vec3(c), glm::vec3(1), t), c.a};
}
Color Darker(const Color& c, float t) {
  return {glm::mix(glm::vec3(c), glm::vec3(0), t), c.a};
}

// Alpha is ignored. kGold comes to about 0.79 and gets kInk; kAccent, about 0.42, gets kText.
Color TextOn(const Color& background) {
  float luminance = 0.2126f * background.r + 0.7152f * background.g + 0.0722f * background.b;
  return luminance > 0.6f ? kInk : kText;
}

}  // namespace quillora::ui::palette
