/*
 * Links the names of screens and overlays to the code that makes them. Screens are registered as
 * factories, so none is constructed here and each one is made by its factory when needed.
 */
#include "startup/screen_registry.h"

#include <memory>

#include "custom/own_challenge_layout.h"
#include "engine/screens/screen_manager.h"
#include "game/game_screen.h"
#include "packs/level_manager.h"
#include "players/player_manager.h"
#include "settings/achievements/achievements_layout.h"
#include "settings/settings_layout.h"
#include "startup/loading_manager.h"

namespace quillora {

void RegisterScreens(engine::ScreenManager& screens) {
  // Screens, one line each.
  screens.Register("Loader", [] { return std::make_unique<LoadingManager>(); });
  // The names must match the strings given to LoadScreen exactly: the loader ends by asking for
  // "Player" or "Level".
  screens.Register("Player", [] { return std::make_unique<PlayerManager>(); });
  screens.Register("Level", [] { return std::make_unique<LevelManager>(); });
  screens.Register("Game", [] { return std::make_unique<GameScreen>(); });

  // Overlays, one line each: screens.RegisterOverlay("Settings", [] { return ...; });
  screens.RegisterOverlay(kSettingsOverlayName, BuildSettingsPanel);
  screens.RegisterOverlay(kOwnChallengePanelName, BuildOwnChallengePanel);
  screens.RegisterOverlay(kAchievementsPanelName, BuildAchievementsPanel);
}

}  // namespace quillora
