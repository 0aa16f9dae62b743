#pragma once
// Build and run settings: where the content server and the icon host are, the store and
// support pages, the build number, staging or production, and the per-run choices of a
// desktop or headless start (data folder, seed, language). They come from one settings file
// (data/settings.json by default) and are overridden by environment variables
// (QUILLORA_<NAME>, upper case) and then by command-line flags (--data-dir, --content-root,
// --language, --seed, ...).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillora {

struct AppSettings {
  // Folder of the shipped content tree (localisation table, resources, icons).
  std::string contentDir = QUILLORA_CONTENT_DIR;
  // The app's persistent data folder.
  std::string dataDir;
  // Content server root; the default is the shipped content tree as a file:// URL.
  std::string contentRoot;
  // Icon storage root.
  std::string iconRoot;
  std::string storePage;
  std::string supportPage;
  // Name of the header that carries the real method of a card review.
  std::string methodOverrideHeader = "X-HTTP-Method-Override";
  // "production" or "staging".
  std::string environment = "production";
  // Where analytics batches are posted; empty hands them to a local file.
  std::string analyticsCollector;
  int buildNumber = QUILLORA_BUILD_NUMBER;
  std::string appVersion = "1.0.0";
  // Fixed random seed (tests, replays); absent means seeded from the operating system.
  std::optional<uint64_t> seed;
  // Language to start in when none is remembered yet.
  std::string language = "English";
  // Scales every HTTP time-out (tests shrink them; the shipped value is 1).
  double timeoutScale = 1.0;
  // Headless: number of frames to run (0: until the program quits by itself).
  int headlessFrames = 0;
  bool headless = false;
  // Simulation mode: games to play headless (0: off), roster size, pack numbers ("12,14"; empty:
  // every free pack), and the shares of turns skipped and of cards liked or disliked.
  int simulateGames = 0;
  int simulatePlayers = 5;
  std::string simulatePacks;
  double simulateSkipRate = 0;
  double simulateLikeRate = 0;
  double simulateDislikeRate = 0;
  bool echoLog = false;

  // Reads the settings file (when present), then the environment, then the flags.
  // Unknown flags are returned in `unknown` (when given) and otherwise ignored.
  static AppSettings Load(int argc, const char* const* argv,
                          std::vector<std::string>* unknown = nullptr);
  // Applies a settings file's JSON object over these values; false on a parse error.
  bool ApplyJson(const std::string& json);
};

}  // namespace quillora
