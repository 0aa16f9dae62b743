// Settings come from the settings file, then QUILLORA_* environment variables, then flags.

#include "platform/app_settings.h"

#include <cstdlib>
#include <fstream>

#include "tests/support/test_context.h"

namespace quillora {
namespace {
using testing::TempFolder;

// Sets environment variables for one test and removes them afterwards.
class ScopedEnv {
 public:
  ScopedEnv(std::initializer_list<std::pair<const char*, const char*>> vars) {
    for (auto [name, value] : vars) {
      _names.push_back(name);
      setenv(name, value, 1);
    }
  }
  ~ScopedEnv() {
    for (const auto& name : _names) unsetenv(name.c_str());
  }

 private:
  std::vector<std::string> _names;
};

AppSettings LoadWith(std::vector<std::string> args, std::vector<std::string>* unknown = nullptr) {
  args.insert(args.begin(), "quillora");
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  return AppSettings::Load(static_cast<int>(argv.size()), argv.data(), unknown);
}

TEST(AppSettings, FlagsOverrideTheEnvironmentWhichOverridesTheFile) {
  TempFolder content;
  std::ofstream(content.Path() + "/settings.json") << R"({
    "language": "French", "storePage": "https://quillora.example/store",
    "environment": "staging", "seed": 1, "timeoutScale": 0.5, "headless": true })";
  ScopedEnv env{{"QUILLORA_CONTENT_DIR", content.Path().c_str()},
                {"QUILLORA_LANGUAGE", "German"},
                {"QUILLORA_SEED", "2"},
                {"QUILLORA_TIMEOUT_SCALE", "0.25"}};
  AppSettings s = LoadWith({"--seed", "3", "--headless=false", "--data-dir=/tmp/q"});
  EXPECT_EQ(s.contentDir, content.Path());
  EXPECT_EQ(s.storePage, "https://quillora.example/store");  // file only
  EXPECT_EQ(s.environment, "staging");                       // file only
  EXPECT_EQ(s.language, "German");                           // env over file
  EXPECT_EQ(s.timeoutScale, 0.25);                           // env over file
  EXPECT_EQ(s.seed, 3u);                                     // flag over env and file
  EXPECT_FALSE(s.headless);                                  // flag over file
  EXPECT_EQ(s.dataDir, "/tmp/q");
}

TEST(AppSettings, TheContentDirFlagPicksTheSettingsFile) {
  TempFolder fromEnv, fromFlag;
  std::ofstream(fromEnv.Path() + "/settings.json") << R"({"language": "French"})";
  std::ofstream(fromFlag.Path() + "/settings.json") << R"({"language": "Greek"})";
  ScopedEnv env{{"QUILLORA_CONTENT_DIR", fromEnv.Path().c_str()}};
  EXPECT_EQ(LoadWith({"--content-dir", fromFlag.Path()}).language, "Greek");
}

TEST(AppSettings, FlagForms) {
  TempFolder content;  // no settings file: the built-in defaults
  ScopedEnv env{{"QUILLORA_CONTENT_DIR", content.Path().c_str()}};
  std::vector<std::string> unknown;
  AppSettings s =
      LoadWith({"--headless", "--echo-log", "--frames=120", "--content-root",
                "http://127.0.0.1:8080/", "--icon-root=", "--environment", "staging",
                "--analytics-collector", "http://127.0.0.1:9/a", "--language", "French"},
               &unknown);
  EXPECT_TRUE(unknown.empty()) << unknown[0];
  EXPECT_TRUE(s.headless);
  EXPECT_TRUE(s.echoLog);
  EXPECT_EQ(s.headlessFrames, 120);
  EXPECT_EQ(s.contentRoot, "http://127.0.0.1:8080/");
  EXPECT_EQ(s.iconRoot, "");
  EXPECT_EQ(s.environment, "staging");
  EXPECT_EQ(s.analyticsCollector, "http://127.0.0.1:9/a");
  EXPECT_EQ(s.language, "French");
  EXPECT_FALSE(s.seed.has_value());
}

TEST(AppSettings, UnknownAndInvalidFlagsAreReportedAndChangeNothing) {
  TempFolder content;
  ScopedEnv env{{"QUILLORA_CONTENT_DIR", content.Path().c_str()}};
  const AppSettings defaults = LoadWith({});
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"--seed", "abc"},
           {"--seed=-1"},
           {"--frames", "-2"},
           {"--timeout-scale", "0"},
           {"--environment", "dev"},
           {"--headless=maybe"},
           {"--no-such-flag"},
           {"stray"},
           {"--data-dir"},  // no value left
       }) {
    std::vector<std::string> unknown;
    AppSettings s = LoadWith(args, &unknown);
    EXPECT_EQ(unknown.size(), 1u) << args[0];
    EXPECT_EQ(s.seed, defaults.seed);
    EXPECT_EQ(s.headlessFrames, defaults.headlessFrames);
    EXPECT_EQ(s.environment, defaults.environment);
    EXPECT_EQ(s.timeoutScale, defaults.timeoutScale);
    EXPECT_EQ(s.dataDir, defaults.dataDir);
  }
}

TEST(AppSettings, ASettingsObjectWithOneBadValueChangesNothing) {
  AppSettings s;
  ASSERT_TRUE(s.ApplyJson(R"({"language": "French", "seed": 5, "buildNumber": 7})"));
  EXPECT_EQ(s.language, "French");
  EXPECT_EQ(s.seed, 5u);
  EXPECT_EQ(s.buildNumber, 7);
  for (const char* bad :
       {"{", "[1]", R"({"language": 3, "storePage": "x"})", R"({"storePage": "x", "seed": "5"})",
        R"({"storePage": "x", "environment": "test"})",
        R"({"storePage": "x", "buildNumber": 4294967396})",
        R"({"storePage": "x", "headlessFrames": -4294967296})"}) {
    EXPECT_FALSE(s.ApplyJson(bad)) << bad;
  }
  EXPECT_EQ(s.storePage, "");
  EXPECT_EQ(s.language, "French");
  ASSERT_TRUE(s.ApplyJson(R"({"seed": null})"));
  EXPECT_FALSE(s.seed.has_value());
}

TEST(AppSettings, TheShippedSettingsFileReads) {
  AppSettings defaults;
  std::ifstream in(defaults.contentDir + "/settings.json");
  ASSERT_TRUE(in) << "data/settings.json is missing";
  std::string text(std::istreambuf_iterator<char>(in), {});
  ASSERT_TRUE(defaults.ApplyJson(text));
  EXPECT_EQ(defaults.storePage.rfind("https://", 0), 0u);
  EXPECT_EQ(defaults.supportPage.rfind("https://", 0), 0u);
  EXPECT_EQ(defaults.environment, "production");
}

}  // namespace
}  // namespace quillora
