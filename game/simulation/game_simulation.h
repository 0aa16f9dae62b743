#pragma once
// The simulation mode: whole games played headless in virtual time from the game screen on,
// for content authors and for us. It loads the catalogue and the chosen packs' challenges as
// the app does, then lets the autoplay press spin (or skip), rate some cards and press Done,
// and prints every game's cards and ranking and a summary. The same seed gives the same
// output, byte for byte, apart from the wall-time line.

#include <cstdio>
#include <string>
#include <vector>

#include "game/simulation/game_autoplay.h"

namespace quillora {

class Context;

struct SimulationOptions {
  int games = 1;
  int players = 5;
  // Pack numbers to play; empty plays every free pack of the catalogue.
  std::vector<int> packs;
  AutoplayOptions autoplay;
};

// Exit codes, as the program's (platform/app_settings.h).
inline constexpr int kSimulationDone = 0;
inline constexpr int kSimulationNoContent = 1;
inline constexpr int kSimulationUnknownPack = 2;  // a pack number the catalogue does not have
inline constexpr int kSimulationStuck = 5;

// Runs the simulation on `context` (its engine and data folder) and prints to `out`.
int RunGameSimulation(Context& context, const SimulationOptions& options, std::FILE* out);

// The options the settings ask for (--simulate, --players, --packs, --skip-rate, ...).
SimulationOptions SimulationOptionsFromSettings(const Context& context);

}  // namespace quillora
