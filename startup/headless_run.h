#pragma once
// The headless program's start: the loading screen on the engine's frame loop, then a report
// of what was loaded (the packs, and the challenges of the free packs) on `out`. The clock
// moves 1/60 s per frame; while a request is in flight each frame also lasts at least 1/60 s
// of real time, so the game-time waits (the bounded wait for the remote configuration) keep
// pace with the network, and frames run at full speed otherwise.

#include <cstdio>
#include <string>

namespace quillora {

class Context;

struct HeadlessRunOptions {
  // Stop after this many frames (0: no limit).
  int maxFrames = 0;
  // Game time given, once the start is over, to the free packs' preloading, icon downloads and
  // analytics flushes still running.
  double iconGraceSeconds = 5;
};

// Exit codes of the run.
inline constexpr int kHeadlessLoaded = 0;
inline constexpr int kHeadlessNoCatalogue = 1;
inline constexpr int kHeadlessOutOfFrames = 3;  // 2 is a bad command line
inline constexpr int kHeadlessForcedUpdate = 4;

// Installs the HTTP remote configuration and the analytics service of the settings, registers
// the screens, opens "Loader" and reports once the catalogue is stored (the onboarding, when
// due, waits for players who are not there). kHeadlessNoCatalogue when no catalogue can be
// had, kHeadlessForcedUpdate when the installed version is too old. The report goes to `out`;
// why a start failed goes to `err` (the causes are warned on stderr as they happen).
int RunHeadlessStartup(Context& context, std::FILE* out, const HeadlessRunOptions& options = {},
                       std::FILE* err = stderr);

// What GameData holds after the startup, as the report prints it.
std::string LoadedContentReport();

}  // namespace quillora
