// Settings come from the settings file, then QUILLORA_* environment variables, then flags; a
// command line that is not right stops the program with exit 2 and one line saying why.

#include "platform/app_settings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/assets.h"
#include "platform/json_depth.h"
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

AppSettings::CommandLine ParseArgs(std::vector<std::string> args) {
  args.insert(args.begin(), "quillora");
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  return AppSettings::Parse(static_cast<int>(argv.size()), argv.data());
}

AppSettings LoadWith(std::vector<std::string> args) {
  auto line = ParseArgs(std::move(args));
  EXPECT_EQ(line.action, AppSettings::CommandLine::Action::Run) << line.error;
  return line.settings;
}

std::string ReadAll(std::FILE* f) {
  std::rewind(f);
  std::string text;
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  return text;
}

// What the program does with a command line: its exit code (-1: it runs) and what it prints.
struct Answered {
  int exitCode = -1;
  std::string out, err;
};

Answered Answer(std::vector<std::string> args) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Answered a;
  a.exitCode = AppSettings::Answer(ParseArgs(std::move(args)), out, err).value_or(-1);
  a.out = ReadAll(out);
  a.err = ReadAll(err);
  std::fclose(out);
  std::fclose(err);
  return a;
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
  EXPECT_EQ(s.language, "German");  // env over file (no localisation table to check against)
  EXPECT_EQ(s.timeoutScale, 0.25);  // env over file
  EXPECT_EQ(s.seed, 3u);            // flag over env and file
  EXPECT_FALSE(s.headless);         // flag over file
  EXPECT_EQ(s.dataDir, "/tmp/q");
}

TEST(AppSettings, TheFoldersThatLocateTheSettingsFileComeFromTheEnvironmentAndFlags) {
  TempFolder fromEnv, fromFlag, assets;
  std::ofstream(fromEnv.Path() + "/settings.json") << R"({"storePage": "env"})";
  std::ofstream(fromFlag.Path() + "/settings.json") << R"({"storePage": "flag"})";
  {
    ScopedEnv env{{"QUILLORA_CONTENT_DIR", fromEnv.Path().c_str()}};
    EXPECT_EQ(LoadWith({}).storePage, "env");
    EXPECT_EQ(LoadWith({"--content-dir", fromFlag.Path()}).storePage, "flag");
  }
  // Without a content folder the data folder of the assets holds the settings file.
  std::filesystem::create_directories(assets.Path() + "/data");
  std::ofstream(assets.Path() + "/data/settings.json") << R"({"storePage": "assets"})";
  const AppSettings s = LoadWith({"--assets-dir=" + assets.Path()});
  EXPECT_EQ(s.assetsDir, assets.Path());
  EXPECT_EQ(s.contentDir, assets.Path() + "/data");
  EXPECT_EQ(s.storePage, "assets");
}

TEST(AppSettings, AProgramDeepInTheBuildTreeFindsTheBuildsAssets) {
  // build/<preset>/app/quillora finds ../share/games/quillora; a tool in
  // build/<preset>/tools/<tool>/ must find the same folder, or every text it draws comes out
  // without its fonts.
  TempFolder tree;
  const std::filesystem::path root(tree.Path());
  std::filesystem::create_directories(root / "share/games/quillora/fonts");
  std::filesystem::create_directories(root / "tools/game-pictures");
  std::filesystem::create_directories(root / "app");
  const std::string assets = (root / "share/games/quillora").string();
  EXPECT_EQ(AssetsRootFrom((root / "app").string()), assets);
  EXPECT_EQ(AssetsRootFrom((root / "tools/game-pictures").string()), assets);
  // Nothing anywhere: the installed layout's folder, so the start can name what is missing.
  TempFolder bare;
  const std::string none = AssetsRootFrom(bare.Path() + "/bin");
  EXPECT_FALSE(std::filesystem::exists(none));
  EXPECT_NE(none.find("share/games/quillora"), std::string::npos);
}

TEST(AppSettings, FlagForms) {
  TempFolder content;  // no settings file: the built-in defaults
  ScopedEnv env{{"QUILLORA_CONTENT_DIR", content.Path().c_str()}};
  AppSettings s =
      LoadWith({"--headless", "--echo-log", "--no-echo-log", "--frames=120", "--content-root",
                "http://127.0.0.1:8080/", "--icon-root=", "--environment", "staging",
                "--analytics-collector", "http://127.0.0.1:9/a", "--language", "French"});
  EXPECT_TRUE(s.headless);
  EXPECT_FALSE(s.echoLog);  // the later --no-echo-log wins
  EXPECT_EQ(s.headlessFrames, 120);
  EXPECT_EQ(s.contentRoot, "http://127.0.0.1:8080/");
  EXPECT_EQ(s.iconRoot, "");
  EXPECT_EQ(s.environment, "staging");
  EXPECT_EQ(s.analyticsCollector, "http://127.0.0.1:9/a");
  EXPECT_EQ(s.language, "French");
  EXPECT_FALSE(s.seed.has_value());
}

// The command line as a user meets it: what each input prints and the exit code. The shipped
// localisation table (English, French, ...) decides the languages.
TEST(AppSettings, CommandLineTable) {
  const struct {
    std::vector<std::string> args;
    int exitCode;     // -1: the program runs
    std::string err;  // the whole of stderr
  } cases[] = {
      {{}, -1, ""},
      {{"--headless", "--frames", "5", "--seed=7"}, -1, ""},
      {{"--help"}, 0, ""},
      {{"-h"}, 0, ""},
      {{"--version"}, 0, ""},
      {{"--seed", "abc", "--help"}, 0, ""},  // help is answered whatever else is wrong
      {{"--bogus"}, 2, "quillora: unknown option '--bogus' (try 'quillora --help')\n"},
      {{"--bogus=1"}, 2, "quillora: unknown option '--bogus' (try 'quillora --help')\n"},
      {{"-x"}, 2, "quillora: unknown option '-x' (try 'quillora --help')\n"},
      {{"stray"},
       2,
       "quillora: unexpected argument 'stray': quillora takes only options (try 'quillora "
       "--help')\n"},
      {{"--headless", "maybe"},
       2,
       "quillora: unexpected argument 'maybe': quillora takes only options (try 'quillora "
       "--help')\n"},
      {{"--seed", "abc"},
       2,
       "quillora: option '--seed': 'abc' is not a whole number from 0 to "
       "18446744073709551615\n"},
      {{"--seed=-1"},
       2,
       "quillora: option '--seed': '-1' is not a whole number from 0 to "
       "18446744073709551615\n"},
      {{"--frames", "-5"},
       2,
       "quillora: option '--frames': '-5' is not a whole number from 0 to 2147483647\n"},
      {{"--frames=99999999999"},
       2,
       "quillora: option '--frames': '99999999999' is not a whole number from 0 to "
       "2147483647\n"},
      {{"--timeout-scale", "0"},
       2,
       "quillora: option '--timeout-scale': '0' is not a number greater than 0, at most 100\n"},
      {{"--timeout-scale=inf"},
       2,
       "quillora: option '--timeout-scale': 'inf' is not a number greater than 0, at most 100\n"},
      {{"--environment", "dev"},
       2,
       "quillora: option '--environment': 'dev' is not one of: production, staging\n"},
      {{"--headless=maybe"},
       2,
       "quillora: option '--headless': 'maybe' is not one of: true, false, yes, no, on, off, "
       "1, 0\n"},
      {{"--data-dir"}, 2, "quillora: option '--data-dir' needs a value (DIR)\n"},
      {{"--help=me"}, 2, "quillora: option '--help' takes no value\n"},
      {{"--no-seed"}, 2, "quillora: unknown option '--no-seed' (try 'quillora --help')\n"},
      {{"--seed", "1\n2"},
       2,
       "quillora: option '--seed': '1\\n2' is not a whole number from 0 to "
       "18446744073709551615\n"},
      {{"--language", "Klingon"},
       2,
       "quillora: option '--language': 'Klingon' is not a language of the localisation "
       "table: English, French, "},  // and the rest of the table's languages
      {{"--language", "french"}, -1, ""},
      {{"--language=FRENCH"}, -1, ""},
      // Addresses: the schemes the app can fetch from, in any case; empty is the default.
      {{"--content-root", "ftp://cdn.example/tree"},
       2,
       "quillora: option '--content-root': 'ftp://cdn.example/tree' is not a URL starting with "
       "http://, https:// or file://\n"},
      {{"--content-root", "127.0.0.1:8470"},
       2,
       "quillora: option '--content-root': '127.0.0.1:8470' is not a URL starting with "
       "http://, https:// or file://\n"},
      {{"--content-root", "http://"},
       2,
       "quillora: option '--content-root': 'http://' is not a URL starting with http://, "
       "https:// or file://\n"},
      {{"--content-root", "HTTPS://cdn.example"}, -1, ""},
      {{"--content-root="}, -1, ""},
      {{"--icon-root", "gopher://icons"},
       2,
       "quillora: option '--icon-root': 'gopher://icons' is not a URL starting with http://, "
       "https:// or file://\n"},
      {{"--analytics-collector", "file:///tmp/batches"},
       2,
       "quillora: option '--analytics-collector': 'file:///tmp/batches' is not a URL starting "
       "with http:// or https://\n"},
      // A tour script that cannot be read, and pack lists that are not lists of numbers.
      {{"--tour-script", "/nonexistent/steps.txt"},
       2,
       "quillora: option '--tour-script': '/nonexistent/steps.txt' is not a file that can be "
       "read (No such file or directory)\n"},
      {{"--tour-script", "/"},
       2,
       "quillora: option '--tour-script': '/' is not a file that can be read (it is a folder)\n"},
      {{"--packs", "50,61"}, -1, ""},
      {{"--packs", "50,classic"},
       2,
       "quillora: option '--packs': '50,classic' is not a list of pack numbers separated by "
       "commas, such as 50,61\n"},
      {{"--packs=50,"},
       2,
       "quillora: option '--packs': '50,' is not a list of pack numbers separated by commas, "
       "such as 50,61\n"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    const Answered a = Answer(c.args);
    EXPECT_EQ(a.exitCode, c.exitCode) << line;
    if (c.err.empty() || c.err.back() == '\n') {
      EXPECT_EQ(a.err, c.err) << line;
    } else {  // the line starts so and goes on
      EXPECT_EQ(a.err.rfind(c.err, 0), 0u) << line << a.err;
    }
    if (c.exitCode != 0) {
      EXPECT_EQ(a.out, "") << line;
    }
  }
  EXPECT_EQ(LoadWith({"--language", "french"}).language, "French");

  const Answered version = Answer({"--version"});
  EXPECT_EQ(version.out, "quillora 1.0.0 (build " + std::to_string(QUILLORA_BUILD_NUMBER) + ")\n");
}

// A language given by the flag or the variable is asked for this run; the settings file's only
// starts a first run. The start after a language change asks for the new one instead.
TEST(AppSettings, ALanguageAskedForAndTheRestartAfterALanguageChange) {
  EXPECT_FALSE(LoadWith({}).languageAsked);
  EXPECT_TRUE(LoadWith({"--language", "french"}).languageAsked);
  {
    ScopedEnv env{{"QUILLORA_LANGUAGE", "French"}};
    EXPECT_TRUE(LoadWith({}).languageAsked);
  }
  TempFolder content;
  std::ofstream(content.Path() + "/settings.json") << R"({"language": "French"})";
  const AppSettings fromFile = LoadWith({"--content-dir", content.Path()});
  EXPECT_EQ(fromFile.language, "French");
  EXPECT_FALSE(fromFile.languageAsked);

  using Args = std::vector<std::string>;
  EXPECT_EQ(AppSettings::WithLanguage({"quillora", "--language", "French", "--seed", "3",
                                       "--language=Russian", "--headless"},
                                      "Greek"),
            (Args{"quillora", "--seed", "3", "--headless", "--language=Greek"}));
  EXPECT_EQ(AppSettings::WithLanguage({"quillora", "--tour", "--language"}, "Greek"),
            (Args{"quillora", "--tour", "--language", "--language=Greek"}));  // a folder's name
}

// The language is checked against the table's "languages" list wherever the list stands, and
// the check reads no further than the list: what follows it is the localisation's business.
TEST(AppSettings, TheLanguageIsCheckedAgainstTheTablesLanguagesList) {
  const struct {
    const char* table;
    const char* language;
    const char* stored;  // nullptr: refused
  } cases[] = {
      {R"({"languages": ["English", "Greek"], "terms": {"a": ["x", "y"]}})", "greek", "Greek"},
      {R"({"languages": ["English", "Greek"], "terms": {"a": ["x", "y"]}})", "Welsh", nullptr},
      // after terms whose rows are lists themselves, and whose keys could mislead
      {R"({"terms": {"languages": ["Welsh"], "b": [["Welsh"]]}, "languages": ["English"]})",
       "Welsh", nullptr},
      {R"({"terms": {"languages": ["Welsh"]}, "codes": ["Welsh"], "languages": ["English"]})",
       "Welsh", nullptr},
      {R"({"terms": {"languages": ["Welsh"]}, "languages": ["English"]})", "english", "English"},
      // comments are allowed; a broken rest of the file does not matter here
      {"// shipped table\n{\"languages\": [\"English\", \"Greek\"], \"terms\": {oops", "Greek",
       "Greek"},
      // no usable list: any name goes through as given
      {R"({"terms": {}})", "Welsh", "Welsh"},
      {R"({"languages": ["English", )", "Welsh", "Welsh"},
  };
  for (const auto& c : cases) {
    TempFolder content;
    std::ofstream(content.Path() + "/localization.json") << c.table;
    const auto line = ParseArgs({"--content-dir", content.Path(), "--language", c.language});
    if (c.stored) {
      EXPECT_EQ(line.action, AppSettings::CommandLine::Action::Run) << c.table << line.error;
      EXPECT_EQ(line.settings.language, c.stored) << c.table;
    } else {
      EXPECT_EQ(line.action, AppSettings::CommandLine::Action::Fail) << c.table;
    }
  }
}

TEST(AppSettings, BadEnvironmentVariablesStopTheStartNamingTheVariable) {
  ScopedEnv env{{"QUILLORA_FRAMES", "lots"}};
  const Answered a = Answer({});
  EXPECT_EQ(a.exitCode, 2);
  EXPECT_EQ(a.err,
            "quillora: environment variable QUILLORA_FRAMES: 'lots' is not a whole number from 0 "
            "to 2147483647\n");
  {
    ScopedEnv root{{"QUILLORA_FRAMES", "5"}, {"QUILLORA_CONTENT_ROOT", "smb://share/tree"}};
    EXPECT_EQ(Answer({}).err,
              "quillora: environment variable QUILLORA_CONTENT_ROOT: 'smb://share/tree' is not a "
              "URL starting with http://, https:// or file://\n");
  }
  EXPECT_EQ(Answer({"--help"}).exitCode, 0);
}

TEST(AppSettings, HelpListsEveryFlagWithItsVariableAndDefault) {
  const std::string help = AppSettings::HelpText();
  for (const char* part :
       {"Usage: quillora [OPTION]...", "--frames=N", "QUILLORA_FRAMES, default: 0\n", "--headless ",
        "QUILLORA_HEADLESS, default: off\n", "--environment=NAME",
        "QUILLORA_ENVIRONMENT, default: production\n", "--timeout-scale=X",
        "QUILLORA_TIMEOUT_SCALE, default: 1\n", "--assets-dir=DIR",
        "QUILLORA_ASSETS_DIR, default: <executable>/../share/games/quillora\n", "--language=NAME",
        "QUILLORA_LANGUAGE, default: English\n", "-h, --help", "--version", "Exit status:"})
    EXPECT_NE(help.find(part), std::string::npos) << part << "\n" << help;
  for (size_t start = 0, end; start < help.size(); start = end + 1) {
    end = help.find('\n', start);
    EXPECT_LE(end - start, 100u) << help.substr(start, end - start);
  }
  // Every exit status the program uses is in the help, and the README holds the help as it is.
  for (int code :
       {kExitOk, kExitStartFailed, kExitUsage, kExitOutOfFrames, kExitForcedUpdate, kExitGameStuck})
    EXPECT_NE(help.find("\n  " + std::to_string(code) + "  "), std::string::npos) << code;
  std::ifstream readme(std::string(QUILLORA_SOURCE_DIR) + "/README.md");
  const std::string text{std::istreambuf_iterator<char>(readme), {}};
  EXPECT_NE(text.find("```\n" + help + "```\n"), std::string::npos)
      << "the README's copy of --help differs from it";
}

TEST(AppSettings, ABrokenSettingsFileIsAWarningThatNamesTheFileAndTheFault) {
  TempFolder content;
  std::ofstream(content.Path() + "/settings.json") << "{\n  \"seed\": 4,\n  \"storePage\" 3\n}";
  ScopedEnv env{{"QUILLORA_CONTENT_DIR", content.Path().c_str()}};
  const Answered a = Answer({});
  EXPECT_EQ(a.exitCode, -1);
  EXPECT_NE(a.err.find("quillora: settings file " + content.Path() +
                       "/settings.json not used: " + "not valid JSON: line 3, column"),
            std::string::npos)
      << a.err;
  EXPECT_FALSE(ParseArgs({}).settings.seed.has_value());
}

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// A settings file applies key by key: a key of the wrong kind or with a refused value is left
// out, with one line naming it, and the file's other keys still apply; keys that are no setting
// are named together in one line. Only a file that is no JSON object applies nothing.
TEST(AppSettings, ASettingsFileLeavesOutOnlyItsBadKeys) {
  AppSettings s;
  ASSERT_TRUE(s.ApplyJson(R"({"language": "French", "seed": 5, "buildNumber": 7})").None());
  EXPECT_EQ(s.language, "French");
  EXPECT_EQ(s.seed, 5u);
  EXPECT_EQ(s.buildNumber, 7);
  const std::string kept = "; that key is left out";
  const struct {
    const char* json;
    std::string problem;  // the one line about the file
  } bad[] = {
      {R"({"language": 3, "storePage": "x"})", "\"language\" must be a string, not 3" + kept},
      {R"({"storePage": "x", "seed": "5"})",
       "\"seed\" must be a whole number of 0 or more, or null, not \"5\"" + kept},
      {R"({"storePage": "x", "environment": "test"})",
       "\"environment\": test is not one of: production, staging" + kept},
      {R"({"storePage": "x", "buildNumber": 4294967396})",
       "\"buildNumber\": 4294967396 is not a whole number from 0 to 2147483647" + kept},
      {R"({"storePage": "x", "headlessFrames": -4294967296})",
       "\"headlessFrames\": -4294967296 is not a whole number from 0 to 2147483647" + kept},
      {R"({"storePage": "x", "contentRoot": "ftp://cdn/tree"})",
       "\"contentRoot\": ftp://cdn/tree is not a URL starting with http://, https:// or file://" +
           kept},
      // A long value is cut in the message, between characters: "x" and 29 of the 50 "é".
      {R"({"storePage": "x", "environment": "xéééééééééééééééééééééééééééééééééééééééééééééééééé"})",
       "\"environment\": x" + Repeated("é", 29) + "... is not one of: production, staging" + kept},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.json);
    AppSettings file;
    const auto problems = file.ApplyJson(c.json);
    EXPECT_EQ(problems.unusable, "");
    ASSERT_EQ(problems.keys.size(), 1u);
    EXPECT_EQ(problems.keys[0], c.problem);
    EXPECT_EQ(file.storePage, "x") << "the file's good key applies";
  }
  // Keys that are no setting: one line names them all and the keys a file may hold.
  AppSettings typo;
  const auto unknown = typo.ApplyJson(R"({"storepage": "x", "colour": 1, "language": "Greek"})");
  ASSERT_EQ(unknown.keys.size(), 1u);
  EXPECT_EQ(unknown.keys[0].rfind("unknown keys \"colour\", \"storepage\" left out (the keys it "
                                  "may hold: dataDir, contentRoot, ",
                                  0),
            0u)
      << unknown.keys[0];
  EXPECT_EQ(typo.language, "Greek");
  // Values that cannot work: a scale that leaves no time-out, a header name that would end the
  // header (every review then refused), a version with a control character.
  const struct {
    const char* json;
    const char* key;
    const char* reason;
  } unusable[] = {
      {R"({"storePage": "x", "timeoutScale": 1e308})",
       "\"timeoutScale\": ", "is not a number greater than 0, at most 100"},
      {R"({"storePage": "x", "methodOverrideHeader": "X-Method\r\nX-Evil: 1"})",
       "\"methodOverrideHeader\": ", "is not a header name"},
      {R"({"storePage": "x", "appVersion": "1.0\u0000beta"})",
       "\"appVersion\": ", "is not a text without control characters"},
  };
  for (const auto& c : unusable) {
    SCOPED_TRACE(c.json);
    AppSettings file;
    const AppSettings defaults;
    const auto problems = file.ApplyJson(c.json);
    ASSERT_EQ(problems.keys.size(), 1u);
    EXPECT_EQ(problems.keys[0].rfind(c.key, 0), 0u) << problems.keys[0];
    EXPECT_NE(problems.keys[0].find(c.reason), std::string::npos) << problems.keys[0];
    EXPECT_EQ(file.timeoutScale, defaults.timeoutScale);
    EXPECT_EQ(file.methodOverrideHeader, defaults.methodOverrideHeader);
    EXPECT_EQ(file.appVersion, defaults.appVersion);
  }
  AppSettings fine;
  ASSERT_TRUE(
      fine.ApplyJson(R"({"timeoutScale": 100, "methodOverrideHeader": "X-HTTP-Method"})").None());
  EXPECT_EQ(fine.methodOverrideHeader, "X-HTTP-Method");
  // A value of the wrong kind is named by its kind, not written out.
  AppSettings wrongKind;
  const auto listed = wrongKind.ApplyJson(R"({"language": [1, 2, 3], "appVersion": {"a": 1}})");
  ASSERT_EQ(listed.keys.size(), 2u);
  EXPECT_EQ(listed.keys[0], "\"language\" must be a string, not an array" + kept);
  // What is not a JSON object applies nothing.
  AppSettings whole;
  EXPECT_EQ(whole.ApplyJson("[1]").unusable, "not a JSON object");
  EXPECT_EQ(whole.ApplyJson("{").unusable.rfind("not valid JSON: line 1, column 2", 0), 0u);
  ASSERT_TRUE(s.ApplyJson(R"({"seed": null})").None());
  EXPECT_FALSE(s.seed.has_value());
}

// Nesting past the bound is refused however the file hides it: a quote inside a comment is no
// string, so the brackets after it count (100,000 levels in a wrong-typed value crashed the start).
TEST(AppSettings, ASettingsFileNestedTooDeeplyIsRefusedWhateverItsComments) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  for (const std::string& before : {std::string(""), std::string("// \"\n"),
                                    std::string("/* \" */ "), std::string("/* \" */ // \"\n")}) {
    SCOPED_TRACE(before);
    AppSettings s;
    const auto problems = s.ApplyJson("{\"language\": " + before + deep + "}");
    EXPECT_EQ(problems.unusable, JsonTooDeepMessage());
  }
  AppSettings within;
  const std::string atBound =
      std::string(kMaxJsonDepth - 1, '[') + std::string(kMaxJsonDepth - 1, ']');
  const auto problems = within.ApplyJson("{\"language\": /* \" */ " + atBound + "}");
  EXPECT_EQ(problems.unusable, "");
  ASSERT_EQ(problems.keys.size(), 1u);
}

// Through the start: each problem is a warning naming the file, and the start goes on.
TEST(AppSettings, ASettingsFileWithABadKeyWarnsOnceAndTheRestApplies) {
  TempFolder content;
  std::ofstream(content.Path() + "/settings.json")
      << R"({"seed": "four", "storePage": "https://s.example/", "sed": 1})";
  ScopedEnv env{{"QUILLORA_CONTENT_DIR", content.Path().c_str()}};
  const auto line = ParseArgs({});
  EXPECT_EQ(line.action, AppSettings::CommandLine::Action::Run);
  EXPECT_EQ(line.settings.storePage, "https://s.example/");
  ASSERT_EQ(line.warnings.size(), 2u);
  const std::string file = "settings file " + content.Path() + "/settings.json: ";
  EXPECT_EQ(line.warnings[0],
            file +
                "\"seed\" must be a whole number of 0 or more, or null, not \"four\"; that key "
                "is left out");
  EXPECT_EQ(line.warnings[1].rfind(file + "unknown key \"sed\" left out (", 0), 0u)
      << line.warnings[1];
}

TEST(AppSettings, TheShippedSettingsFileReads) {
  const auto line = ParseArgs({});
  EXPECT_TRUE(line.warnings.empty()) << line.warnings[0];
  std::ifstream in(line.settings.contentDir + "/settings.json");
  ASSERT_TRUE(in) << "data/settings.json is missing";
  std::string text(std::istreambuf_iterator<char>(in), {});
  AppSettings defaults;
  ASSERT_TRUE(defaults.ApplyJson(text).None());
  EXPECT_EQ(defaults.storePage.rfind("https://", 0), 0u);
  EXPECT_EQ(defaults.supportPage.rfind("https://", 0), 0u);
  EXPECT_EQ(defaults.environment, "production");
}

}  // namespace
}  // namespace quillora
