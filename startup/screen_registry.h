#pragma once
// Every screen and overlay of the app, registered by name with the screen manager. Screens
// open each other by these names only, so no screen includes another screen's folder.

namespace quillora::engine {
class ScreenManager;
}

namespace quillora {

// Registers "Loader", "Player", "Level", "Game" and the overlays ("Settings", ...).
void RegisterScreens(engine::ScreenManager& screens);

}  // namespace quillora
