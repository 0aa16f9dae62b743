#pragma once
// Build and run settings: where the assets, the content server and the icon host are, the
// store and support pages, the build number, staging or production, and the per-run choices
// of a start (data folder, seed, language, headless). Each setting comes from, lowest first:
// its default, the settings file (<content dir>/settings.json), its environment variable
// (QUILLORA_<NAME>) and its command-line flag (--<name>).
//
// Every setting is one row of the table in app_settings.cpp (SettingsTable()): its flag, its
// settings-file key, the value's kind and checks, and the help text. Adding a setting is a
// field here and a row there; --help, the environment variable, the settings file and the
// error messages follow from the row.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillora {

struct AppSettings {
  // Folder of the installed assets (data/, content-root/, fonts/); empty: found next to the
  // executable (see platform/assets.h).
  std::string assetsDir;
  // Folder of the shipped data (localisation table, resources, settings file); empty:
  // <assets>/data.
  std::string contentDir;
  // The app's persistent data folder; empty: $XDG_DATA_HOME/quillora or
  // ~/.local/share/quillora.
  std::string dataDir;
  // Content server root; empty: the assembled content tree in the assets, as a file:// URL.
  std::string contentRoot;
  // Icon storage root; empty: the same as the content tree's.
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
  // A name of the localisation table: the language of a first start, before the player has
  // chosen one in the game; with languageAsked, the language of this run whatever was chosen.
  std::string language = "English";
  // The language was asked for this run, by its flag or its environment variable (the
  // settings file only gives the first start's language).
  bool languageAsked = false;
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

  // The window (a start without --headless).
  int windowWidth = 540, windowHeight = 960;
  bool fullscreen = false;
  // Multisampling samples, 0 to 16; absent: 4 with a display, 0 offscreen.
  std::optional<int> msaa;
  bool sound = true;
  // The scripted tour: its pictures go into tourDir (empty: no tour); its steps come from
  // tourScript (empty: the built-in ones).
  std::string tourDir;
  std::string tourScript;
  // Measure the busy scene for reportFrames frames instead of playing.
  bool frameReport = false;
  int reportFrames = 600;
  // Print the screen state and its buttons whenever they change.
  bool reportState = false;

  // What a command line asks for (below).
  struct CommandLine;

  // Reads the settings file (when present), then the environment, then the flags.
  static CommandLine Parse(int argc, const char* const* argv);
  // For a command line that does not run the program, prints what it asks for (help and
  // version to `out`, the error to `err`) and gives the exit code; nullopt when the program
  // should run. Warnings always go to `err`.
  static std::optional<int> Answer(const CommandLine& line, std::FILE* out, std::FILE* err);
  // The --help text, made from the settings table.
  static std::string HelpText();
  static std::string VersionText();

  // The command line `args` (args[0] included) with its language options replaced by
  // --language=<language>: the start after a language change runs in the new language.
  static std::vector<std::string> WithLanguage(const std::vector<std::string>& args,
                                               std::string_view language);

  // What kept a settings file from applying whole.
  struct SettingsFileProblems {
    // Why nothing of the file applies (where the JSON is broken, not an object); empty: it
    // applied key by key.
    std::string unusable;
    // One line per key left out (its value of the wrong kind or refused by its setting), and
    // one naming the keys that are no setting.
    std::vector<std::string> keys;
    bool None() const { return unusable.empty() && keys.empty(); }
  };
  // Applies a settings file's JSON object over these values, key by key: a key whose value is
  // of the wrong kind or refused is left out and the others apply.
  SettingsFileProblems ApplyJson(const std::string& json);
};

struct AppSettings::CommandLine {
  enum class Action { Run, Help, Version, Fail };
  Action action = Action::Run;
  AppSettings settings;
  // Action::Fail: the one line that says what is wrong (no program name, no line feed).
  std::string error;
  // Problems that did not stop the start (a settings file that could not be used ...).
  std::vector<std::string> warnings;
};

// Exit codes of the program (also in --help and the README).
inline constexpr int kExitOk = 0;
// No catalogue from the server or the cache, no assets, no window, a tour without pictures.
inline constexpr int kExitStartFailed = 1;
// A bad command line, environment variable or tour script, or a --packs number the catalogue
// does not have.
inline constexpr int kExitUsage = 2;
inline constexpr int kExitOutOfFrames = 3;   // --frames ran out before the start finished
inline constexpr int kExitForcedUpdate = 4;  // the content server requires a newer version
inline constexpr int kExitGameStuck = 5;     // a simulated game did not reach its end

}  // namespace quillora
