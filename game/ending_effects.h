#pragma once
// The celebrations played over the wheel once the chosen player's name is shown: a confetti
// burst, a starburst, a glow pulse and falling stars. Each builds its pieces under a parent
// node and animates them for about two seconds; removing its root stops it.

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "platform/sound_effects.h"

namespace quillora {

struct EndingEffect {
  std::string name;
  // Its own sound, played as it starts.
  SoundEffect sound;
  // Builds the effect under `parent`, starts its motion and returns its root.
  std::function<engine::Node&(engine::Node& parent)> create;
};

// The effects of the game screen, in layout order.
std::vector<EndingEffect> GameEndingEffects();

}  // namespace quillora
