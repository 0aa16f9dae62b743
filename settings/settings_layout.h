#pragma once
// The layout of the settings panel: a shade that closes the panel when tapped, the card with
// its rows (sound, vibration, language, players, packs, the group's challenges,
// achievements, support, rating), the language list, the confirmation box and the blocker
// shown while the app closes for a language change. The returned tree carries its
// SettingsManager, already opened over the current screen.

#include <memory>

#include "engine/scene/node.h"

namespace quillora {

// The overlay's name, as screens open it.
inline constexpr const char* kSettingsOverlayName = "Settings";

std::unique_ptr<engine::Node> BuildSettingsPanel();

}  // namespace quillora
