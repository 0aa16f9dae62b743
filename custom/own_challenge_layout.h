#pragma once
// The layout of the group's challenge panel: a full-screen shade, a card with the title, the
// scrolling list ("Popup/Scroll View/Viewport/Content" holding the hidden row template "Entry"),
// the add and back buttons, and the editor ("Edition") over it. The returned tree carries its
// OwnChallenge, already opened: add it over the panel that asked for it.

#include <memory>

#include "engine/scene/node.h"

namespace quillora {

// Name of the panel's root node.
inline constexpr const char* kOwnChallengePanelName = "OwnChallenge";

std::unique_ptr<engine::Node> BuildOwnChallengePanel();

}  // namespace quillora
