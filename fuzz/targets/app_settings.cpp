// The build and run settings from any settings-file text and any command line. A settings
// text that is refused changes nothing; whatever is accepted leaves settings the app can run
// with (a known environment, a positive finite time-out scale, no negative frame count).
// A command line either runs with usable settings, or is answered with help, the version or
// one line that says what is wrong.
// Input: the settings-file text, then after NULs up to seven command-line arguments.

#include <cmath>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "platform/app_settings.h"

namespace {
using namespace quillora;

std::string Describe(const AppSettings& s) {
  std::string text;
  for (const std::string* field :
       {&s.contentDir, &s.dataDir, &s.contentRoot, &s.iconRoot, &s.storePage, &s.supportPage,
        &s.methodOverrideHeader, &s.environment, &s.analyticsCollector, &s.appVersion, &s.language})
    text += *field + "|";
  text += std::to_string(s.buildNumber) + "|" + std::to_string(s.timeoutScale) + "|" +
          std::to_string(s.headlessFrames) + "|" + (s.seed ? std::to_string(*s.seed) : "-") + "|" +
          (s.headless ? "h" : "") + (s.echoLog ? "e" : "");
  return text;
}

void CheckUsable(const AppSettings& s) {
  FUZZ_CHECK(s.environment == "production" || s.environment == "staging", Describe(s));
  FUZZ_CHECK(s.timeoutScale > 0 && std::isfinite(s.timeoutScale), Describe(s));
  FUZZ_CHECK(s.headlessFrames >= 0, Describe(s));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto pieces = fuzz::Pieces(fuzz::AsText(data, size), 8);

  AppSettings settings;
  const std::string before = Describe(settings);
  const AppSettings::SettingsFileProblems problems = settings.ApplyJson(std::string(pieces[0]));
  if (problems.unusable.empty())
    CheckUsable(settings);
  else
    FUZZ_CHECK(Describe(settings) == before, Describe(settings));
  for (const auto& problem : problems.keys)
    FUZZ_CHECK(problem.find('\n') == std::string::npos, problem);

  std::vector<std::string> args{"quillora"};
  for (size_t i = 1; i < pieces.size() && !pieces[i].empty(); ++i) args.emplace_back(pieces[i]);
  std::vector<const char*> argv;
  for (const auto& arg : args) argv.push_back(arg.c_str());
  const AppSettings::CommandLine line =
      AppSettings::Parse(static_cast<int>(argv.size()), argv.data());
  if (line.action == AppSettings::CommandLine::Action::Run)
    CheckUsable(line.settings);
  else if (line.action == AppSettings::CommandLine::Action::Fail)
    FUZZ_CHECK(!line.error.empty() && line.error.find('\n') == std::string::npos, line.error);
  return 0;
}
