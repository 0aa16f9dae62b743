#include "platform/app_settings.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "platform/json_depth.h"

namespace quillora {
namespace {
using Json = nlohmann::json;

bool ParseBool(std::string_view text, bool& out) {
  for (std::string_view yes : {"1", "true", "yes", "on"})
    if (text == yes) return out = true, true;
  for (std::string_view no : {"0", "false", "no", "off"})
    if (text == no) return out = false, true;
  return false;
}

template <class T>
bool ParseNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

bool ParseScale(std::string_view text, double& out) {
  std::string s(text);
  char* end = nullptr;
  double value = std::strtod(s.c_str(), &end);
  // "inf" and "1e999" read too; an endless time-out is no scale.
  if (s.empty() || end != s.c_str() + s.size() || !(value > 0) || !std::isfinite(value))
    return false;
  out = value;
  return true;
}

// A share from 0 to 1.
bool ParseRate(std::string_view text, double& out) {
  std::string s(text);
  char* end = nullptr;
  const double value = std::strtod(s.c_str(), &end);
  if (s.empty() || end != s.c_str() + s.size() || !(value >= 0 && value <= 1)) return false;
  out = value;
  return true;
}

// One setting that the environment and the command line can override. The environment
// variable is QUILLORA_ + the flag name in upper case with '-' as '_'.
struct Override {
  const char* flag;
  bool isSwitch;  // a flag that may stand without a value (it then means true)
  std::function<bool(AppSettings&, std::string_view)> apply;
};

auto Text(std::string AppSettings::*field) {
  return [field](AppSettings& s, std::string_view v) { return s.*field = std::string(v), true; };
}
auto Switch(bool AppSettings::*field) {
  return [field](AppSettings& s, std::string_view v) { return ParseBool(v, s.*field); };
}

const std::vector<Override>& Overrides() {
  static const std::vector<Override> list = {
      {"content-dir", false, Text(&AppSettings::contentDir)},
      {"data-dir", false, Text(&AppSettings::dataDir)},
      {"content-root", false, Text(&AppSettings::contentRoot)},
      {"icon-root", false, Text(&AppSettings::iconRoot)},
      {"store-page", false, Text(&AppSettings::storePage)},
      {"support-page", false, Text(&AppSettings::supportPage)},
      {"language", false, Text(&AppSettings::language)},
      {"analytics-collector", false, Text(&AppSettings::analyticsCollector)},
      {"environment", false,
       [](AppSettings& s, std::string_view v) {
         if (v != "production" && v != "staging") return false;
         s.environment = std::string(v);
         return true;
       }},
      {"seed", false,
       [](AppSettings& s, std::string_view v) {
         uint64_t seed = 0;
         if (!ParseNumber(v, seed)) return false;
         s.seed = seed;
         return true;
       }},
      {"frames", false,
       [](AppSettings& s, std::string_view v) {
         int frames = 0;
         if (!ParseNumber(v, frames) || frames < 0) return false;
         s.headlessFrames = frames;
         return true;
       }},
      {"timeout-scale", false,
       [](AppSettings& s, std::string_view v) { return ParseScale(v, s.timeoutScale); }},
      {"headless", true, Switch(&AppSettings::headless)},
      {"simulate", false,
       [](AppSettings& s, std::string_view v) {
         return ParseNumber(v, s.simulateGames) && s.simulateGames >= 0;
       }},
      {"players", false,
       [](AppSettings& s, std::string_view v) {
         return ParseNumber(v, s.simulatePlayers) && s.simulatePlayers >= 2 &&
                s.simulatePlayers <= 10;
       }},
      {"packs", false, Text(&AppSettings::simulatePacks)},
      {"skip-rate", false,
       [](AppSettings& s, std::string_view v) { return ParseRate(v, s.simulateSkipRate); }},
      {"like-rate", false,
       [](AppSettings& s, std::string_view v) { return ParseRate(v, s.simulateLikeRate); }},
      {"dislike-rate", false,
       [](AppSettings& s, std::string_view v) { return ParseRate(v, s.simulateDislikeRate); }},
      {"echo-log", true, Switch(&AppSettings::echoLog)},
  };
  return list;
}

std::string EnvName(std::string_view flag) {
  std::string name = "QUILLORA_";
  for (char c : flag) name += c == '-' ? '_' : static_cast<char>(std::toupper(c));
  return name;
}

const Override* FindOverride(std::string_view flag) {
  for (const auto& o : Overrides())
    if (flag == o.flag) return &o;
  return nullptr;
}

bool ApplyEnv(AppSettings& s, const Override& o) {
  const char* value = std::getenv(EnvName(o.flag).c_str());
  if (!value || !*value) return false;
  if (!o.apply(s, value))
    std::fprintf(stderr, "quillora: ignoring %s=%s (not a valid value)\n", EnvName(o.flag).c_str(),
                 value);
  return true;
}

struct Flag {
  const Override* setting = nullptr;
  std::string value;
  bool valid = false;
};

// Reads the flag at argv[i] (as "--name value", "--name=value" or a bare switch) and moves
// i past what it used.
Flag ReadFlag(int argc, const char* const* argv, int& i) {
  std::string_view arg = argv[i];
  Flag flag;
  if (arg.size() < 3 || arg.substr(0, 2) != "--") return flag;
  std::string_view name = arg.substr(2);
  std::optional<std::string_view> inlineValue;
  if (auto eq = name.find('='); eq != std::string_view::npos) {
    inlineValue = name.substr(eq + 1);
    name = name.substr(0, eq);
  }
  flag.setting = FindOverride(name);
  if (!flag.setting) return flag;
  if (inlineValue) {
    flag.value = std::string(*inlineValue);
  } else if (flag.setting->isSwitch) {
    flag.value = "true";
  } else if (i + 1 < argc) {
    flag.value = argv[++i];
  } else {
    return flag;  // a value flag at the end of the line
  }
  flag.valid = true;
  return flag;
}

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <class T>
bool Take(const Json& doc, const char* key, T& out, bool (Json::*isKind)() const) {
  auto it = doc.find(key);
  if (it == doc.end()) return true;
  if (!((*it).*isKind)()) return false;
  if constexpr (std::is_same_v<T, int>) {
    // A number beyond the int range is a mistake in the file, not a value to cut down.
    const bool fits = it->is_number_unsigned()
                          ? it->get<uint64_t>() <= uint64_t(INT32_MAX)
                          : it->get<int64_t>() >= INT32_MIN && it->get<int64_t>() <= INT32_MAX;
    if (!fits) return false;
  }
  out = it->get<T>();
  return true;
}
}  // namespace

bool AppSettings::ApplyJson(const std::string& json) {
  if (!JsonNestingWithin(json)) return false;
  Json doc = Json::parse(json, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
  if (!doc.is_object()) return false;
  // All or nothing: a file with one mistyped value changes no setting.
  AppSettings s = *this;
  bool ok = Take(doc, "dataDir", s.dataDir, &Json::is_string) &&
            Take(doc, "contentRoot", s.contentRoot, &Json::is_string) &&
            Take(doc, "iconRoot", s.iconRoot, &Json::is_string) &&
            Take(doc, "storePage", s.storePage, &Json::is_string) &&
            Take(doc, "supportPage", s.supportPage, &Json::is_string) &&
            Take(doc, "methodOverrideHeader", s.methodOverrideHeader, &Json::is_string) &&
            Take(doc, "environment", s.environment, &Json::is_string) &&
            Take(doc, "analyticsCollector", s.analyticsCollector, &Json::is_string) &&
            Take(doc, "buildNumber", s.buildNumber, &Json::is_number_integer) &&
            Take(doc, "appVersion", s.appVersion, &Json::is_string) &&
            Take(doc, "language", s.language, &Json::is_string) &&
            Take(doc, "timeoutScale", s.timeoutScale, &Json::is_number) &&
            Take(doc, "headlessFrames", s.headlessFrames, &Json::is_number_integer) &&
            Take(doc, "headless", s.headless, &Json::is_boolean) &&
            Take(doc, "echoLog", s.echoLog, &Json::is_boolean);
  if (!ok || (s.environment != "production" && s.environment != "staging") ||
      !(s.timeoutScale > 0) || !std::isfinite(s.timeoutScale) || s.headlessFrames < 0)
    return false;
  if (auto seed = doc.find("seed"); seed != doc.end()) {
    if (seed->is_null())
      s.seed.reset();
    else if (seed->is_number_unsigned())
      s.seed = seed->get<uint64_t>();
    else
      return false;
  }
  *this = std::move(s);
  return true;
}

AppSettings AppSettings::Load(int argc, const char* const* argv,
                              std::vector<std::string>* unknown) {
  AppSettings s;
  // The settings file lives in the content folder, which the environment and the flags may
  // move, so settle that folder first.
  const Override& contentDir = *FindOverride("content-dir");
  ApplyEnv(s, contentDir);
  for (int i = 1; i < argc; ++i) {
    Flag flag = ReadFlag(argc, argv, i);
    if (flag.valid && flag.setting == &contentDir) contentDir.apply(s, flag.value);
  }

  const std::string file = s.contentDir + "/settings.json";
  if (auto text = ReadFile(file); text && !s.ApplyJson(*text))
    std::fprintf(stderr, "quillora: settings file %s could not be read; using defaults\n",
                 file.c_str());

  for (const auto& o : Overrides()) ApplyEnv(s, o);

  for (int i = 1; i < argc; ++i) {
    const int at = i;
    Flag flag = ReadFlag(argc, argv, i);
    if (flag.valid && flag.setting->apply(s, flag.value)) continue;
    if (unknown) {
      std::string given = argv[at];
      for (int j = at + 1; j <= i; ++j) given += std::string(" ") + argv[j];
      unknown->push_back(given);
    }
  }
  return s;
}

}  // namespace quillora
