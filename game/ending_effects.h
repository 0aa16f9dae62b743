#pragma once
// The celebrations played over the chosen slice once the player's name is shown: a light
// sweeping over it, foil confetti in depth, a spotlight with the lights down round it and a
// burst in the player's own colour. Each paints its textures of light and paper, builds its
// pieces under a parent node and animates them for about two seconds; removing its root stops
// it.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/scene/node.h"
#include "platform/sound_effects.h"

namespace quillora {

struct EndingEffect {
  std::string name;
  // Its own sound, played as it starts.
  SoundEffect sound;
  // Builds the effect under `parent` with the chosen player's colour as its accent, starts its
  // motion and returns its root.
  std::function<engine::Node&(engine::Node& parent, engine::Color accent)> create;
};

// The effects of the game screen, in layout order.
std::vector<EndingEffect> GameEndingEffects();

}  // namespace quillora
