/*
 * Builds the settings of a run from four layers, each over the one before: built-in values,
 * settings.json, environment variables and command-line flags. One table drives it: a row names
 * its flag and file key and carries the function that checks and stores a value, so the parser,
 * the file reader and the help text work from the same rows. Parse first reads the whole command
 * line for errors and help requests, settles the folders that locate the file, then applies the
 * layers in order. A bad flag or variable ends the parse with an error, while a bad file value
 * only adds a warning. Answer turns the outcome into output and an exit code, or lets the run go
 * on.
 */
#include "platform/app_settings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/json_depth.h"
#include "platform/text/case_fold.h"

namespace quillora {
namespace {
using Json = nlohmann::json;

// The kind of JSON value a setting takes in the settings file.
enum class FileKind { String, Boolean, Integer, Number, UnsignedOrNull };

// One setting. `read` takes the text of a flag or an environment variable (the settings file's
// values reach it as text too, after their JSON kind is checked) and either stores it or gives
// back what the setting accepts, for the error message.
struct Setting {
  // Matched exactly and in lower case by Find; EnvName derives the variable from it, so renaming a
  // flag renames its variable too.
  std::string_view flag;       // --flag, and QUILLORA_FLAG (upper case, '-' as '_')
  std::string_view fileKey;    // key in settings.json; empty: not read from the file
  std::string_view valueName;  // shown in --help (--flag=VALUE); empty for a switch
  std::string_view help;
  // Shown as the default in --help when the built-in value is empty or computed at start.
  std::string_view defaultText;
  // Checked by FileValueText before a file value reaches `read`; flags and variables are plain
  // text and skip this check.
  FileKind fileKind = FileKind::String;
  // A switch given bare means true and never takes the following word as its value; only switches
  // have a --no- form.
  bool isSwitch = false;
  // An empty result means success here: nullopt says the value was stored, a text says it was
  // refused. The text is phrased to follow "is not " in a message.
  std::function<std::optional<std::string>(AppSettings&, std::string_view)> read;
  // HelpText calls this on default-constructed settings; an empty result makes it fall back on
  // defaultText.
  std::function<std::string(const AppSettings&)> show;
};

using Settings = AppSettings;

// Words are matched exactly, so "TRUE" is refused. The comma expressions store the value first and
// then return true for "understood", also when the value itself is false; `out` keeps its old
// value when no word matches.
bool ParseBool(std::string_view text, bool& out) {
  for (std::string_view yes : {"1", "true", "yes", "on"})
    if (text == yes) return out = true, true;
  for (std::string_view no : {"0", "false", "no", "off"})
    if (text == no) return out = false, true;
  return false;
}

// The whole text has to be the number: for "12px" from_chars stops at the p, ptr differs from end
// and the text is refused. Leading spaces, a leading plus sign and values too large for T fail as
// well, and so does a minus sign when T is unsigned.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

// --- row makers: one per kind of value -----------------------------------------------------

Setting Text(std::string_view flag, std::string_view fileKey, std::string_view valueName,
             std::string Settings::*field, std::string_view help,
             std::string_view defaultText = {}) {
  // The braces fill Setting in the order its members are declared, so a new member has to be added
  // at the same place in each row maker and in the rows written out in the table.
  return {flag,
          fileKey,
          valueName,
          help,
          defaultText,
          FileKind::String,
          false,
          [field](Settings& s, std::string_view v) -> std::optional<std::string> {
            s.*field = std::string(v);
            return std::nullopt;
          },
          [field](const Settings& s) { return s.*field; }};
}

// A text setting whose value must pass `refusal` (the reason, or nothing when it is usable).
Setting CheckedText(std::string_view flag, std::string_view fileKey, std::string_view valueName,
                    std::string Settings::*field, std::string_view help,
                    std::optional<std::string> (*refusal)(std::string_view)) {
  // Starts from a plain text row and replaces only its `read`, so `show` still gives the stored
  // text. With no defaultText passed on, the help prints the built-in value. An empty text has no
  // character to refuse and passes both checks below.
  Setting row = Text(flag, fileKey, valueName, field, help);
  row.read = [field, refusal](Settings& s, std::string_view v) -> std::optional<std::string> {
    if (auto reason = refusal(v)) return reason;
    s.*field = std::string(v);
    return std::nullopt;
  };
  return row;
}

// An HTTP header's name: letters, digits and !#$%&'*+-.^_`|~ (no space, colon or line break,
// which would end the header or split the request).
std::optional<std::string> NotAHeaderName(std::string_view v) {
  // The cast matters: isalnum is undefined for a negative char, which a byte above 0x7F can be. An
  // unlisted character ends the check at once.
  for (char c : v)
    if (!std::isalnum(static_cast<unsigned char>(c)) &&
        std::string_view("!#$%&'*+-.^_`|~").find(c) == std::string_view::npos)
      return std::string("a header name (letters, digits and !#$%&'*+-.^_`|~)");
  return std::nullopt;
}

// A text sent in a header and a record: printable, no control characters.
std::optional<std::string> NotPrintable(std::string_view v) {
  // Bytes from 0x80 up pass, so UTF-8 text is accepted; what is refused is 0x00 to 0x1F and 0x7F,
  // tabs and line breaks among them.
  for (char c : v)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      return std::string("a text without control characters");
  return std::nullopt;
}

Setting Switch(std::string_view flag, std::string_view fileKey, bool Settings::*field,
               std::string_view help) {
  return {flag,
          fileKey,
          {},
          help,
          {},
          FileKind::Boolean,
          true,
          [field](Settings& s, std::string_view v) -> std::optional<std::string> {
            // ParseBool writes straight into the field, which is sound on refusal because it
            // leaves its output alone when no word matches.
            if (ParseBool(v, s.*field)) return std::nullopt;
            return "one of: true, false, yes, no, on, off, 1, 0";
          },
          [field](const Settings& s) { return std::string(s.*field ? "on" : "off"); }};
}

Setting Count(std::string_view flag, std::string_view fileKey, std::string_view valueName,
              int Settings::*field, int min, std::string_view help) {
  return {flag,
          fileKey,
          valueName,
          help,
          {},
          FileKind::Integer,
          false,
          [field, min](Settings& s, std::string_view v) -> std::optional<std::string> {
            // Parsed into a local first, so a number below `min` never reaches the field. In the
            // return below, the assignment runs before the comma and nullopt is what is returned.
            int value = 0;
            if (ParseNumber(v, value) && value >= min) return s.*field = value, std::nullopt;
            return "a whole number from " + std::to_string(min) + " to " +
                   std::to_string(std::numeric_limits<int>::max());
          },
          [field](const Settings& s) { return std::to_string(s.*field); }};
}

Setting Choice(std::string_view flag, std::string_view fileKey, std::string_view valueName,
               std::string Settings::*field, std::vector<std::string> choices,
               std::string_view help) {
  return {flag,
          fileKey,
          valueName,
          help,
          {},
          FileKind::String,
          false,
          [field, choices](Settings& s, std::string_view v) -> std::optional<std::string> {
            // The comparison is exact, so a choice typed in another letter case is refused, and so
            // is an empty text unless it is among the choices. The lambda holds its own copy of
            // the list because the parameter is gone by the time a row is read.
            for (const auto& choice : choices)
              if (choice == v) return s.*field = choice, std::nullopt;
            std::string list;
            for (const auto& choice : choices) list += (list.empty() ? "" : ", ") + choice;
            return "one of: " + list;
          },
          [field](const Settings& s) { return s.*field; }};
}

// A share from 0 to 1.
Setting Rate(std::string_view flag, std::string_view fileKey, double Settings::*field,
             std::string_view help) {
  return {flag,
          fileKey,
          "X",
          help,
          {},
          FileKind::Number,
          false,
          [field](Settings& s, std::string_view v) -> std::optional<std::string> {
            // strtod needs a terminated string, which a string_view does not promise, hence the
            // copy. Comparing `end` with the end of the text refuses trailing characters, and a
            // NaN fails both range comparisons.
            std::string text(v);
            char* end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
            if (!text.empty() && end == text.c_str() + text.size() && value >= 0 && value <= 1)
              return s.*field = value, std::nullopt;
            return "a number from 0 to 1";
          },
          [field](const Settings& s) {
            // to_string always writes six decimals, so the zeros at the end are cut and then a
            // point left bare: 0.25 goes from "0.250000" to "0.25", and 1 from "1.000000" through
            // "1." to "1".
            std::string text = std::to_string(s.*field);
            text.erase(text.find_last_not_of('0') + 1);
            if (text.back() == '.') text.pop_back();
            return text;
          }};
}

// An address the app fetches from: empty (the default) or a URL with one of `schemes`, so a
// mistyped one stops the start at once instead of failing every request later.
Setting Url(std::string_view flag, std::string_view fileKey, std::string Settings::*field,
            std::vector<std::string> schemes, std::string_view help, std::string_view defaultText) {
  return {flag,
          fileKey,
          "URL",
          help,
          defaultText,
          FileKind::String,
          false,
          [field, schemes](Settings& s, std::string_view v) -> std::optional<std::string> {
            for (const auto& scheme : schemes) {
              const std::string prefix = scheme + "://";
              if (v.empty() || (v.size() > prefix.size() &&
                                text::EqualsIgnoringCase(v.substr(0, prefix.size()), prefix)))
                return s.*field = std::string(v), std::nullopt;
            }
            std::string list;
            for (size_t i = 0; i < schemes.size(); ++i)
              list += (i == 0 ? "" : i + 1 == schemes.size() ? " or " : ", ") + schemes[i] + "://";
            return "a URL starting with " + list;
          },
          [field](const Settings& s) { return s.*field; }};
}

// A file the program reads: empty (none) or one it can open now.
Setting ReadableFile(std::string_view flag, std::string Settings::*field, std::string_view help,
                     std::string_view defaultText) {
  return {flag,
          {},
          "FILE",
          help,
          defaultText,
          FileKind::String,
          false,
          [field](Settings& s, std::string_view v) -> std::optional<std::string> {
            // The folder test comes first because fopen can open a folder for reading on Linux and
            // would let it through. With the error_code overload a path that cannot be examined
            // does not throw; it goes on to fopen, whose errno supplies the reason.
            const std::string path(v);
            std::error_code ec;
            if (!v.empty() && std::filesystem::is_directory(path, ec))
              return "a file that can be read (it is a folder)";
            if (!v.empty()) {
              std::FILE* file = std::fopen(path.c_str(), "rb");
              if (!file)
                return "a file that can be read (" + std::string(std::strerror(errno)) + ")";
              // Opened only to prove that it can be; the setting keeps the path, not the handle.
              std::fclose(file);
            }
            s.*field = path;
            return std::nullopt;
          },
          [field](const Settings& s) { return s.*field; }};
}

// Pack numbers separated by commas ("50,61"); empty: none given.
Setting PackList(std::string_view flag, std::string Settings::*field, std::string_view help,
                 std::string_view defaultText) {
  return {flag,
          {},
          "LIST",
          help,
          defaultText,
          FileKind::String,
          false,
          [field](Settings& s, std::string_view v) -> std::optional<std::string> {
            // The bound is <= so that an empty piece after a last comma is still looked at. For
            // "50,61" the pieces start at 0 and 3, and the next start, 6, is past the size of 5.
            // For "50," the second start equals the size, the piece is empty and the list is
            // refused. An empty list skips the loop and is stored.
            for (size_t start = 0; start <= v.size() && !v.empty();) {
              const size_t comma = std::min(v.find(',', start), v.size());
              int number = 0;
              if (!ParseNumber(v.substr(start, comma - start), number) || number <= 0)
                return "a list of pack numbers separated by commas, such as 50,61";
              start = comma + 1;
            }
            s.*field = std::string(v);
            return std::nullopt;
          },
          [field](const Settings& s) { return s.*field; }};
}

// The language names of the localisation table in the content folder, in table order; empty
// when the table cannot be read (the start then reports the missing table itself).
// The localisation table read only as far as its "languages" list: every start checks the
// language it was given against it, and the whole table (all its terms) is read later, off the
// thread that opens the window.
class LanguagesReader : public nlohmann::json_sax<Json> {
 public:
  // Filled while the list is read and emptied again on a parse error, so it holds either the names
  // of a list that was read to its end or nothing that came before a syntax error.
  std::vector<std::string> names;

  // Returning true tells the parser to go on. The scalars that are not strings are passed over,
  // wherever they stand.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool string(string_t& value) override {
    // Depth 1 is the root object and depth 2 the list itself, so a string nested deeper inside the
    // list is not taken for a name.
    if (_inList && _depth == 2) names.push_back(value);
    return true;
  }
  bool key(string_t& value) override {
    // Only a key of the root object counts; a "languages" key further down sets the flag to false
    // like any other key.
    _listNext = _depth == 1 && value == "languages";
    return true;
  }
  // An object after the "languages" key is not a list: Open(false) clears the mark and reading
  // goes on.
  bool start_object(std::size_t) override { return Open(false); }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(_listNext); }
  // The end of the list ends the reading.
  bool end_array() override { return !(_inList && _depth == 2) && Close(); }
  // Also reached when the text breaks off inside the list: half a list is thrown away, so the
  // caller treats the table as unreadable. Damage after the list is not met, since reading has
  // stopped by then.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    names.clear();
    return false;
  }

 private:
  bool Open(bool list) {
    // Once set it stays set, so an array or object inside the list does not end it; the depth
    // tells the list's own strings from nested ones.
    _inList = _inList || list;
    ++_depth;
    _listNext = false;
    return true;
  }
  bool Close() {
    --_depth;
    return true;
  }
  int _depth = 0;
  bool _listNext = false, _inList = false;
};

// Gives an empty list for a file that cannot be opened, a syntax error before the end of the list,
// or a table without one. The result of sax_parse is not used, because a successful read ends with
// the handler returning false, which looks the same as a failure.
std::vector<std::string> TableLanguages(const std::string& contentDir) {
  std::ifstream in(contentDir + "/localization.json", std::ios::binary);
  if (!in) return {};
  LanguagesReader reader;
  Json::sax_parse(in, &reader, nlohmann::detail::input_format_t::json, /*strict=*/false,
                  /*ignore_comments=*/true);
  return reader.names;
}

// A language name of the table, matched ignoring case and stored as the table spells it.
Setting Language(std::string_view flag, std::string_view fileKey, std::string Settings::*field,
                 std::string_view help) {
  return {flag,
          fileKey,
          "NAME",
          help,
          {},
          FileKind::String,
          false,
          [field](Settings& s, std::string_view v) -> std::optional<std::string> {
            // Reads the table from s.contentDir, so that folder has to be known before a language
            // is checked. Without any names the text is accepted as given, and the missing table
            // does not turn into a complaint about the language. With names, the table's spelling
            // is stored, so later comparisons can be exact.
            const auto names = TableLanguages(s.contentDir);
            if (names.empty()) return s.*field = std::string(v), std::nullopt;
            for (const auto& name : names)
              if (text::EqualsIgnoringCase(name, v)) return s.*field = name, std::nullopt;
            std::string list;
            for (const auto& name : names) list += (list.empty() ? "" : ", ") + name;
            return "a language of the localisation table: " + list;
          },
          [field](const Settings& s) { return s.*field; }};
}

// --- the table ------------------------------------------------------------------------------

const std::vector<Setting>& SettingsTable() {
  // Built once, on first use, and never changed after that, so pointers to its rows stay valid;
  // Find hands them out and other functions compare them to recognise a setting. The order of the
  // rows is the order in the help text and the order in which file values and variables are
  // applied, with content-dir before the language that depends on it.
  static const std::vector<Setting> table = {
      Text("assets-dir", "", "DIR", &Settings::assetsDir,
           "folder of the installed assets (data/, content-root/, fonts/)",
           "<executable>/../share/games/quillora"),
      Text("content-dir", "", "DIR", &Settings::contentDir,
           "folder of the shipped data: localisation table, resources, settings.json",
           "<assets>/data"),
      Text("data-dir", "dataDir", "DIR", &Settings::dataDir,
           "folder for the app's own data (preferences, cached catalogue, analytics queue)",
           "$XDG_DATA_HOME/quillora or ~/.local/share/quillora"),
      Url("content-root", "contentRoot", &Settings::contentRoot, {"http", "https", "file"},
          "content server root (http://, https:// or file://)", "file://<assets>/content-root"),
      Url("icon-root", "iconRoot", &Settings::iconRoot, {"http", "https", "file"},
          "pack icon host root (http://, https:// or file://)", "the content root"),
      Url("analytics-collector", "analyticsCollector", &Settings::analyticsCollector,
          {"http", "https"}, "where analytics batches are posted (http:// or https://)",
          "none, kept in a local file"),
      Choice("environment", "environment", "NAME", &Settings::environment,
             {"production", "staging"}, "remote configuration to use"),
      Language("language", "language", &Settings::language,
               "language of this run, over the one chosen in the game (ignoring case); in the "
               "settings file: the language of a first start"),
      {"seed", "seed", "N", "fixed random seed, for replays", "from the operating system",
       FileKind::UnsignedOrNull, false,
       [](Settings& s, std::string_view v) -> std::optional<std::string> {
         // uint64_t takes the full range; a minus sign or a larger number is refused and the
         // earlier seed stays. `show` gives an empty text while no seed is set, which makes the
         // help print the default text.
         uint64_t seed = 0;
         if (ParseNumber(v, seed)) return s.seed = seed, std::nullopt;
         return "a whole number from 0 to " + std::to_string(std::numeric_limits<uint64_t>::max());
       },
       [](const Settings& s) { return s.seed ? std::to_string(*s.seed) : std::string(); }},
      Switch("headless", "headless", &Settings::headless,
             "run without a window, in virtual time, and print what was loaded"),
      Count("frames", "headlessFrames", "N", &Settings::headlessFrames, 0,
            "headless: frames to run (0: until the program ends by itself)"),
      {"timeout-scale",
       "timeoutScale",
       "X",
       "multiplies every network time-out",
       {},
       FileKind::Number,
       false,
       [](Settings& s, std::string_view v) -> std::optional<std::string> {
         std::string text(v);
         char* end = nullptr;
         const double value = std::strtod(text.c_str(), &end);
         // "inf" and "1e999" read too; an endless time-out is no scale.
         // Past 100 a time-out no longer ends in a run (30 s is then 50 min).
         if (!text.empty() && end == text.c_str() + text.size() && value > 0 && value <= 100)
           return s.timeoutScale = value, std::nullopt;
         return "a number greater than 0, at most 100";
       },
       [](const Settings& s) {
         std::string text = std::to_string(s.timeoutScale);
         // Same trimming as in Rate: 1.5 is shown from "1.500000" as "1.5".
         text.erase(text.find_last_not_of('0') + 1);
         if (text.back() == '.') text.pop_back();
         return text;
       }},
      Switch("echo-log", "echoLog", &Settings::echoLog, "copy the debug log to stderr"),
      {"window",
       "window",
       "WxH",
       "window size in pixels, each side from 64 to 16384",
       {},
       FileKind::String,
       false,
       [](Settings& s, std::string_view v) -> std::optional<std::string> {
         // The text is split at the first x in either case, so "540x960" gives 540 and 960. In
         // "540x960x2" the second part is "960x2", which is not a number, and the text is refused.
         // Both sides are checked before either is stored, so a refusal never leaves half a size
         // behind.
         const auto x = v.find_first_of("xX");
         int w = 0, h = 0;
         if (x != std::string_view::npos && ParseNumber(v.substr(0, x), w) &&
             ParseNumber(v.substr(x + 1), h) && w >= 64 && h >= 64 && w <= 16384 && h <= 16384) {
           s.windowWidth = w, s.windowHeight = h;
           return std::nullopt;
         }
         return "WIDTHxHEIGHT, for example 540x960, each from 64 to 16384";
       },
       [](const Settings& s) {
         return std::to_string(s.windowWidth) + "x" + std::to_string(s.windowHeight);
       }},
      Switch("fullscreen", "fullscreen", &Settings::fullscreen, "full screen on the desktop"),
      {"msaa", "msaa", "N", "multisampling samples of the 3D wheel, 0 to 16",
       "4, 0 on a software rasteriser", FileKind::Integer, false,
       [](Settings& s, std::string_view v) -> std::optional<std::string> {
         // The field is optional, so an explicit 0 stays distinct from a setting that was never
         // given.
         int samples = 0;
         if (ParseNumber(v, samples) && samples >= 0 && samples <= 16)
           return s.msaa = samples, std::nullopt;
         return "a whole number from 0 to 16";
       },
       [](const Settings& s) { return s.msaa ? std::to_string(*s.msaa) : std::string(); }},
      Switch("sound", "sound", &Settings::sound,
             "play sound effects (--no-sound: no audio device)"),
      Text("tour", "", "DIR", &Settings::tourDir, "run the scripted tour, its pictures into DIR",
           "no tour"),
      ReadableFile("tour-script", &Settings::tourScript, "the tour's steps from FILE",
                   "the built-in steps"),
      Switch("frame-report", "", &Settings::frameReport,
             "measure the busy scene's frame times, draw calls, first frame and memory"),
      Count("report-frames", "", "N", &Settings::reportFrames, 1,
            "frames the frame report measures"),
      Switch("report-state", "", &Settings::reportState,
             "print the screen state and its buttons whenever they change"),
      Count("simulate", "", "GAMES", &Settings::simulateGames, 0,
            "play this many whole games headless and print their cards, rankings and a summary "
            "(0: no simulation)"),
      {"players",
       "",
       "N",
       "simulation: players in the roster, 2 to 10",
       {},
       FileKind::Integer,
       false,
       [](Settings& s, std::string_view v) -> std::optional<std::string> {
         int players = 0;
         if (ParseNumber(v, players) && players >= 2 && players <= 10)
           return s.simulatePlayers = players, std::nullopt;
         return "a whole number from 2 to 10";
       },
       [](const Settings& s) { return std::to_string(s.simulatePlayers); }},
      PackList("packs", &Settings::simulatePacks,
               "simulation: pack numbers of the catalogue to play, comma separated",
               "every free pack"),
      Rate("skip-rate", "", &Settings::simulateSkipRate, "simulation: share of turns skipped"),
      Rate("like-rate", "", &Settings::simulateLikeRate, "simulation: share of cards liked"),
      Rate("dislike-rate", "", &Settings::simulateDislikeRate,
           "simulation: share of cards disliked"),
      Text("store-page", "storePage", "URL", &Settings::storePage, "the app's store page"),
      Text("support-page", "supportPage", "URL", &Settings::supportPage, "the support page"),
      CheckedText("method-override-header", "methodOverrideHeader", "NAME",
                  &Settings::methodOverrideHeader,
                  "header that carries the real method of a review", NotAHeaderName),
      Count("build-number", "buildNumber", "N", &Settings::buildNumber, 0,
            "build number sent to the content server"),
      CheckedText("app-version", "appVersion", "TEXT", &Settings::appVersion,
                  "version reported to the content server and analytics", NotPrintable),
  };
  return table;
}

// For example "data-dir" becomes QUILLORA_DATA_DIR.
std::string EnvName(std::string_view flag) {
  std::string name = "QUILLORA_";
  for (char c : flag) name += c == '-' ? '_' : static_cast<char>(std::toupper(c));
  return name;
}

// Returns a pointer into the static table, which callers may keep, or nullptr for an unknown name.
// Callers that use the result unchecked pass a flag written in the table above.
const Setting* Find(std::string_view flag) {
  for (const auto& row : SettingsTable())
    if (flag == row.flag) return &row;
  return nullptr;
}

// The text in quotes for a message, with control characters written out, so a message stays
// one line whatever was typed.
std::string Quoted(std::string_view text) {
  // An escape byte, 0x1B, comes out as \x1b: the high half 1 and the low half 11 each pick a
  // digit. Bytes from 0x80 up are copied unchanged, so UTF-8 text stays readable.
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "'";
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\n')
      out += "\\n";
    else if (c < 0x20 || c == 0x7F)
      out += std::string("\\x") + kHex[c >> 4] + kHex[c & 0xF];
    else
      out += ch;
  }
  return out + "'";
}

// A value from a file as a message shows it: on one line, and cut short when it is long.
std::string Shown(std::string_view text) {
  // Sixty counts bytes, not characters. If a two-byte character lies at positions 59 and 60, the
  // byte at the cut is a continuation byte and the loop below moves the cut back to 59.
  size_t cut = std::min<size_t>(text.size(), 60);
  // Cut between characters, never inside one.
  while (cut < text.size() && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
    --cut;
  std::string quoted = Quoted(text.substr(0, cut));
  // Quoted is used for its escapes only; its first and last character, the quotes, are taken off
  // again.
  quoted = quoted.substr(1, quoted.size() - 2);
  return cut < text.size() ? quoted + "..." : quoted;
}

// Applies the environment variable of `row`, when set; the error names the variable.
std::optional<std::string> ApplyEnv(Settings& s, const Setting& row) {
  const std::string name = EnvName(row.flag);
  const char* value = std::getenv(name.c_str());
  // A variable set to an empty text counts as not set, so the environment cannot empty a setting.
  // The command line can, with --name= and nothing after it.
  if (!value || !*value) return std::nullopt;
  if (auto accepted = row.read(s, value))
    return "environment variable " + name + ": " + Quoted(value) + " is not " + *accepted;
  return std::nullopt;
}

// One command-line word (and the value after it, when it takes one).
struct Word {
  // Error is the starting kind, so the early returns of ReadWord only have to fill in the message.
  enum class Kind { Setting, Help, Version, Error } kind = Kind::Error;
  // Points into the settings table. It can also be set on an Error word, when the option is known
  // but its value is missing.
  const Setting* setting = nullptr;
  std::string value;
  std::string error;
};

// Reads the word at argv[i] ("--name value", "--name=value", a bare switch or its --no-
// form) and moves i past what it used.
Word ReadWord(int argc, const char* const* argv, int& i) {
  const std::string_view arg = argv[i];
  Word word;
  if (arg == "-h" || arg == "--help") return word.kind = Word::Kind::Help, word;
  if (arg == "--version") return word.kind = Word::Kind::Version, word;
  // The length test catches a bare "--". In the message, a lone "-" counts as an unexpected
  // argument, while "-x" counts as an unknown option.
  if (arg.size() < 3 || arg.substr(0, 2) != "--") {
    word.error = arg.size() > 1 && arg[0] == '-'
                     ? "unknown option " + Quoted(arg) + " (try 'quillora --help')"
                     : "unexpected argument " + Quoted(arg) +
                           ": quillora takes only options (try 'quillora --help')";
    return word;
  }
  std::string_view name = arg.substr(2);
  std::optional<std::string_view> inlineValue;
  // Split at the first equals sign only, so a value may contain more of them: --name=a=b gives
  // "a=b". An empty value after the sign is still a value, which is why this is an optional and
  // not a test for empty text.
  if (auto eq = name.find('='); eq != std::string_view::npos) {
    inlineValue = name.substr(eq + 1);
    name = name.substr(0, eq);
  }
  // The plain forms have returned above, so these names get here only with "=value" attached.
  if (name == "help" || name == "version") {
    word.error = "option " + Quoted("--" + std::string(name)) + " takes no value";
    return word;
  }
  word.setting = Find(name);
  bool negated = false;
  // Tried only after the full name was not found, so a flag that itself began with "no-" would
  // come first. --no-NAME is refused as unknown for a setting that is not a switch, and also when
  // a value is attached, as in --no-sound=true.
  if (!word.setting && name.substr(0, 3) == "no-") {
    const Setting* positive = Find(name.substr(3));
    if (positive && positive->isSwitch && !inlineValue) word.setting = positive, negated = true;
  }
  if (!word.setting) {
    word.error = "unknown option " + Quoted("--" + std::string(name)) + " (try 'quillora --help')";
    return word;
  }
  word.kind = Word::Kind::Setting;
  // The order of the cases decides what is consumed. A bare switch leaves the next word alone, so
  // in "--headless false" the second word is an unexpected argument. An option with a value takes
  // the next word as it stands, even one that begins with dashes, and moves i onto it.
  if (negated)
    word.value = "false";
  else if (inlineValue)
    word.value = std::string(*inlineValue);
  else if (word.setting->isSwitch)
    word.value = "true";
  else if (i + 1 < argc)
    word.value = argv[++i];
  else
    word.kind = Word::Kind::Error, word.error = "option '--" + std::string(name) +
                                                "' needs a value (" +
                                                std::string(word.setting->valueName) + ")";
  return word;
}

// Applies a word to the settings; the error names the flag and what it accepts.
std::optional<std::string> ApplyWord(Settings& s, const Word& word) {
  // Needs a word of kind Setting, since word.setting is dereferenced. The message uses the row's
  // flag, so a --no- form is reported under its plain name.
  if (auto accepted = word.setting->read(s, word.value))
    return "option '--" + std::string(word.setting->flag) + "': " + Quoted(word.value) +
           " is not " + *accepted;
  return std::nullopt;
}

// nullopt means the file could not be opened; a file that is merely empty gives an empty text,
// which ApplyJson then reports as invalid.
std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string_view FileKindName(FileKind kind) {
  switch (kind) {
    case FileKind::String:
      return "a string";
    case FileKind::Boolean:
      return "true or false";
    case FileKind::Integer:
      return "a whole number";
    case FileKind::Number:
      return "a number";
    case FileKind::UnsignedOrNull:
      return "a whole number of 0 or more, or null";
  }
  return "";
}

// A value of the wrong kind as a message shows it: a plain value as written (cut), an array or
// an object by its kind alone, never written out whole.
std::string Described(const Json& value) {
  // Arrays and objects are named by kind before dump is called, so a large one is not written out
  // just to be cut.
  if (value.is_array()) return "an array";
  if (value.is_object()) return "an object";
  return Shown(value.dump());
}

// The JSON value as the text its setting reads, or nullopt when it is of the wrong kind.
std::optional<std::string> FileValueText(const Json& value, FileKind kind) {
  // A value of the right kind is turned back into text so that the same `read` checks it as for a
  // flag. No conversion between kinds is made: the string "5" is refused where a whole number is
  // wanted.
  switch (kind) {
    case FileKind::String:
      if (value.is_string()) return value.get<std::string>();
      break;
    case FileKind::Boolean:
      if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
      break;
    case FileKind::Integer:
      // True for signed and unsigned integers but not for 3.0, which the parser holds as a
      // floating-point number.
      if (value.is_number_integer()) return value.dump();
      break;
    case FileKind::Number:
      if (value.is_number()) return value.dump();
      break;
    case FileKind::UnsignedOrNull:
      // The parser stores whole numbers without a minus sign as unsigned, so -1 is refused here.
      // ApplyJson deals with null before it calls this function.
      if (value.is_number_unsigned()) return value.dump();
      break;
  }
  return std::nullopt;
}

// Settles the folders that decide where the settings file is: the assets folder and the
// content folder, from the environment and the flags (not from the file they locate).
std::optional<std::string> SettleFolders(Settings& s, int argc, const char* const* argv) {
  // For each folder the variable is applied first and the flags after it, so a flag wins and the
  // last of several wins.
  for (std::string_view flag : {"assets-dir", "content-dir"}) {
    const Setting& row = *Find(flag);
    if (auto error = ApplyEnv(s, row)) return error;
    for (int i = 1; i < argc; ++i) {
      // Each word is read, also those of other settings, because ReadWord moves i past their
      // values; otherwise a value could be mistaken for an option. The result of ApplyWord can be
      // dropped because both rows are plain Text rows, which refuse nothing.
      Word word = ReadWord(argc, argv, i);
      if (word.kind == Word::Kind::Setting && word.setting == &row) ApplyWord(s, word);
    }
  }
  return std::nullopt;
}

// Fills lines word by word. The caller has already placed the first line at column `indent`, so
// only the following lines get the spaces. With an indent of 30 and a width of 100 a line holds up
// to 70 characters; a longer word is not split and stands on a line of its own.
std::string Wrapped(std::string_view text, size_t indent, size_t width) {
  std::string out, line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    if (!line.empty() && indent + line.size() + 1 + word.size() > width) {
      out += line + "\n" + std::string(indent, ' ');
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    start = end + 1;
  }
  return out + line;
}
}  // namespace

// Reports at two levels. `unusable` means the text as a whole was rejected, and each such return
// comes before the first setting is touched. `keys` lists single entries that were left out while
// the rest was applied.
AppSettings::SettingsFileProblems AppSettings::ApplyJson(const std::string& json) {
  // The depth is bounded by the parser itself, which knows the comments the file may hold (a
  // separate scan of the text would take a quote inside a comment for the start of a string
  // and miss every bracket after it).
  struct TooDeep {};
  Json doc;
  try {
    doc = Json::parse(
        json,
        [](int depth, Json::parse_event_t event, Json&) {
          // Only the start of an object or array can make the text deeper, so other events are let
          // through. Throwing stops the parse at once; returning false would merely discard the
          // value and read on.
          if ((event == Json::parse_event_t::object_start ||
               event == Json::parse_event_t::array_start) &&
              static_cast<size_t>(depth) >= kMaxJsonDepth)
            throw TooDeep{};
          return true;
        },
        /*allow_exceptions=*/true, /*ignore_comments=*/true);
  } catch (const TooDeep&) {
    return {JsonTooDeepMessage(), {}};
  } catch (const Json::parse_error& e) {
    // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." counts a token
    // that a line feed ended as column 0 of the line; the place is counted here instead, from
    // the last byte read (1-based), and the reason taken from after the place.
    std::string what = e.what();
    // When "line " does not occur in the message, the inner find gives npos, the outer one finds
    // nothing from there, and the message is kept whole.
    if (auto at = what.find(": ", what.find("line ")); at != std::string::npos)
      what = what.substr(at + 2);
    const size_t last = std::min<size_t>(std::max<size_t>(e.byte, 1), json.size() + 1) - 1;
    // At index 0 there is nothing before to search, and last - 1 would wrap around. On the first
    // line rfind gives npos, and adding 1 wraps it to 0, the start of the text.
    const size_t lineStart = last == 0 ? 0 : json.rfind('\n', last - 1) + 1;
    const size_t line =
        1 + static_cast<size_t>(
                std::count(json.begin(), json.begin() + static_cast<std::ptrdiff_t>(last), '\n'));
    return {"not valid JSON: line " + std::to_string(line) + ", column " +
                std::to_string(last - lineStart + 1) + ": " + what,
            {}};
  } catch (const Json::exception& e) {
    return {std::string("not valid JSON: ") + e.what(), {}};
  }
  if (!doc.is_object()) return {"not a JSON object", {}};
  // Key by key: a value of the wrong kind, or one its setting refuses, leaves that setting as it
  // was; the file's other settings still apply.
  SettingsFileProblems problems;
  // Goes by the table, not by the file, so the order of the keys in the file does not matter.
  for (const auto& row : SettingsTable()) {
    // These settings exist only as flags and variables; their names in the file end up among the
    // unknown keys below.
    if (row.fileKey.empty()) continue;
    auto it = doc.find(std::string(row.fileKey));
    if (it == doc.end()) continue;
    // null takes back the seed. It is handled here because FileValueText has no text for null and
    // would report the wrong kind.
    if (row.fileKind == FileKind::UnsignedOrNull && it->is_null()) {
      seed.reset();
      continue;
    }
    const std::string key = "\"" + std::string(row.fileKey) + "\"";
    auto text = FileValueText(*it, row.fileKind);
    if (!text) {
      problems.keys.push_back(key + " must be " + std::string(FileKindName(row.fileKind)) +
                              ", not " + Described(*it) + "; that key is left out");
      continue;
    }
    // The value is tried on a copy that replaces this object only once accepted, so a refusal
    // cannot leave a partial change. The copy also carries contentDir, which the language check
    // reads.
    Settings tried = *this;
    if (auto accepted = row.read(tried, *text)) {
      problems.keys.push_back(key + ": " + Shown(*text) + " is not " + *accepted +
                              "; that key is left out");
      continue;
    }
    *this = std::move(tried);
  }
  std::vector<std::string> unknown;
  for (const auto& item : doc.items()) {
    // A name of its own: clang 14 (the web edition's) takes no structured binding in a lambda.
    const std::string& key = item.key();
    const auto& table = SettingsTable();
    // Rows without a file key are excluded explicitly; otherwise an empty key in the file would
    // match them and pass as known.
    if (std::none_of(table.begin(), table.end(), [&](const Setting& row) {
          return !row.fileKey.empty() && row.fileKey == key;
        }))
      unknown.push_back("\"" + Shown(key) + "\"");
  }
  // The unknown keys share one message, so the list of valid keys is printed once however many
  // there are.
  if (!unknown.empty()) {
    std::string names, known;
    for (const auto& name : unknown) names += (names.empty() ? "" : ", ") + name;
    for (const auto& row : SettingsTable())
      if (!row.fileKey.empty()) known += (known.empty() ? "" : ", ") + std::string(row.fileKey);
    problems.keys.push_back(std::string(unknown.size() == 1 ? "unknown key " : "unknown keys ") +
                            names + " left out (the keys it may hold: " + known + ")");
  }
  return problems;
}

// Reads the command line several times: once to check it, once per folder in SettleFolders, and
// once to apply it. The first pass guarantees that the later ones meet only words of kind Setting,
// which ApplyWord relies on.
AppSettings::CommandLine AppSettings::Parse(int argc, const char* const* argv) {
  CommandLine line;
  // Returns a copy of the line that keeps the warnings gathered so far, so Answer still prints
  // them before the error.
  auto fail = [&line](std::string error) {
    line.action = CommandLine::Action::Fail;
    line.error = std::move(error);
    return line;
  };
  // A request for help or the version, or a malformed line, is answered before anything is
  // read, so `quillora --help` works whatever the environment holds.
  for (int i = 1; i < argc; ++i) {
    Word word = ReadWord(argc, argv, i);
    if (word.kind == Word::Kind::Error) return fail(word.error);
    if (word.kind == Word::Kind::Help) return line.action = CommandLine::Action::Help, line;
    if (word.kind == Word::Kind::Version) return line.action = CommandLine::Action::Version, line;
  }

  Settings& s = line.settings;
  // Has to come before the file is read, since the settings file lies in the content folder.
  if (auto error = SettleFolders(s, argc, argv)) return fail(*error);
  s.assetsDir = FindAssetsRoot(s.assetsDir);
  // Derived from the assets folder as FindAssetsRoot returned it, so the two steps cannot be
  // swapped.
  if (s.contentDir.empty()) s.contentDir = s.assetsDir + "/data";

  const std::string file = s.contentDir + "/settings.json";
  // A file that cannot be opened gives no warning; the built-in values simply stay.
  if (auto text = ReadFile(file)) {
    const SettingsFileProblems problems = s.ApplyJson(*text);
    if (!problems.unusable.empty())
      line.warnings.push_back("settings file " + file + " not used: " + problems.unusable +
                              "; using the built-in settings");
    for (const auto& problem : problems.keys)
      line.warnings.push_back("settings file " + file + ": " + problem);
  }

  const Setting* language = Find("language");
  // Runs after the file and before the flags, and that order alone gives the variables their rank
  // between the two. The first refused variable ends the parse.
  for (const auto& row : SettingsTable())
    if (auto error = ApplyEnv(s, row)) return fail(*error);
  // Uses the same test as ApplyEnv, where an empty variable counts as not set. A language from the
  // settings file does not set languageAsked, which tells it apart from one requested for this
  // run.
  if (const char* value = std::getenv(EnvName(language->flag).c_str()); value && *value)
    s.languageAsked = true;

  // Applied from left to right, so when an option is repeated the last one wins.
  for (int i = 1; i < argc; ++i) {
    Word word = ReadWord(argc, argv, i);
    if (auto error = ApplyWord(s, word)) return fail(*error);
    if (word.setting == language) s.languageAsked = true;
  }
  return line;
}

std::vector<std::string> AppSettings::WithLanguage(const std::vector<std::string>& args,
                                                   std::string_view language) {
  // Drops the language options from the arguments and adds one at the end. The first argument, the
  // program's name, is kept without being read as an option.
  std::vector<std::string> kept;
  std::vector<const char*> argv;
  // These pointers refer to the strings in `args`, so they are valid only while that list is
  // unchanged.
  for (const auto& arg : args) argv.push_back(arg.c_str());
  for (int i = 0; i < static_cast<int>(argv.size()); ++i) {
    // ReadWord may move i onto a separate value, so first to i covers the option with its value,
    // and both are dropped or kept together. From "quillora --language A --headless" and the
    // language B this gives "quillora --headless --language=B".
    const int first = i;
    if (i > 0 &&
        ReadWord(static_cast<int>(argv.size()), argv.data(), i).setting == Find("language"))
      continue;
    kept.insert(kept.end(), args.begin() + first, args.begin() + i + 1);
  }
  // The form with an equals sign keeps the option and its value in one argument, so the name is
  // never read as an option itself.
  kept.push_back("--language=" + std::string(language));
  return kept;
}

// Returns nullopt when the program should go on to run, and otherwise the exit code to end with.
// Warnings go to `err` whatever the action is, so text asked for with --help stays alone on `out`.
std::optional<int> AppSettings::Answer(const CommandLine& line, std::FILE* out, std::FILE* err) {
  for (const auto& warning : line.warnings) std::fprintf(err, "quillora: %s\n", warning.c_str());
  switch (line.action) {
    case CommandLine::Action::Run:
      return std::nullopt;
    case CommandLine::Action::Help:
      std::fputs(HelpText().c_str(), out);
      return kExitOk;
    case CommandLine::Action::Version:
      std::fputs(VersionText().c_str(), out);
      return kExitOk;
    case CommandLine::Action::Fail:
      std::fprintf(err, "quillora: %s\n", line.error.c_str());
      return kExitUsage;
  }
  return kExitUsage;
}

std::string AppSettings::VersionText() {
  // Taken from the built-in values, so an appVersion or buildNumber set elsewhere does not change
  // what --version prints.
  const Settings defaults;
  return "quillora " + defaults.appVersion + " (build " + std::to_string(defaults.buildNumber) +
         ")\n";
}

std::string AppSettings::HelpText() {
  constexpr size_t kColumn = 30, kWidth = 100;
  std::string text =
      "Usage: quillora [OPTION]...\n"
      "Starts the Quillora party game: loads the remote configuration, the pack catalogue and\n"
      "the free packs from the content server (or the copy cached by an earlier start).\n"
      "\n"
      "Each option may also be set by its environment variable or in the settings file\n"
      "(<content dir>/settings.json); the option wins over the variable, the variable over\n"
      "the file. Switches take --name, --no-name or --name=true|false.\n"
      "\n"
      "Options:\n";
  const Settings defaults;
  for (const auto& row : SettingsTable()) {
    std::string left = "  --" + std::string(row.flag);
    if (!row.valueName.empty()) left += "=" + std::string(row.valueName);
    // The help starts at column 30 when at least two spaces fit before it. "  --data-dir=DIR" has
    // 16 characters and is padded with 14; "  --method-override-header=NAME" has 31, so its help
    // begins on a new line.
    left += left.size() + 2 <= kColumn ? std::string(kColumn - left.size(), ' ')
                                       : "\n" + std::string(kColumn, ' ');
    std::string shown = row.show(defaults);
    // A default text wins over the built-in value whenever the row has one, so it is the text to
    // change when such a default changes.
    if (shown.empty() || !row.defaultText.empty()) shown = std::string(row.defaultText);
    std::string details = EnvName(row.flag);
    if (!shown.empty()) details += ", default: " + shown;
    text += left + Wrapped(std::string(row.help), kColumn, kWidth) + "\n" +
            std::string(kColumn, ' ') + Wrapped(details, kColumn, kWidth) + "\n";
  }
  auto plain = [&](std::string left, std::string_view help) {
    // `left` must not be longer than kColumn, or the unsigned subtraction wraps around to a huge
    // count.
    text += left + std::string(kColumn - left.size(), ' ') + std::string(help) + "\n";
  };
  plain("  -h, --help", "show this help and exit");
  plain("  --version", "show the version and exit");
  text +=
      "\n"
      "Exit status:\n"
      "  0  the start loaded a catalogue (live or from the cache), the window was closed, the\n"
      "     tour or the simulation ran to its end, or --help/--version\n"
      "  1  no catalogue could be had from the content server or the cache, no assets were\n"
      "     found, no window could be opened, the tour wrote no picture, or a pack of the\n"
      "     simulation has no cards\n"
      "  2  a bad command line, environment variable or tour script, or a --packs number the\n"
      "     catalogue does not have\n"
      "  3  --frames ran out before the start finished\n"
      "  4  the content server requires a newer version of the app\n"
      "  5  a simulated game did not reach its end\n";
  return text;
}

}  // namespace quillora
