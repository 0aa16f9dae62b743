// The scripted tour: the real app on a machine without a display, with short tour scripts.
// Where its pictures go (a folder of each user's own), what it says when one cannot be written,
// and that it plays in a throwaway data folder of its own, never in the user's game; and the
// content the tour serves itself.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/tour.h"
#include "app/tour_sandbox.h"
#include "platform/sqlite_preference_store.h"
#include "tests/support/test_context.h"
#include "tests/support/test_files.h"

extern char** environ;

namespace quillora::testing {
namespace {
namespace fs = std::filesystem;

struct Outcome {
  int exitCode = -1;
  std::string out, err;
};

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A home of its own for each run: the app's default data folder and the temporary folder are
// inside `scratch`, and there is no display.
// Starts the app (see RunApp); `Finish` waits for it.
pid_t StartApp(const std::vector<std::string>& args, const fs::path& scratch) {
  const std::string outPath = (scratch / "stdout").string(),
                    errPath = (scratch / "stderr").string();
  fs::create_directories(scratch / "home");
  fs::create_directories(scratch / "tmp");
  const pid_t child = fork();
  if (child == 0) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) _exit(125);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    for (char** env = environ; *env;) {
      const std::string_view entry(*env);
      if (entry.rfind("QUILLORA_", 0) == 0 || entry.rfind("XDG_", 0) == 0 ||
          entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
          entry.rfind("SDL_VIDEODRIVER=", 0) == 0) {
        ::unsetenv(std::string(entry.substr(0, entry.find('='))).c_str());
      } else {
        ++env;
      }
    }
    ::setenv("HOME", (scratch / "home").c_str(), 1);
    ::setenv("TMPDIR", (scratch / "tmp").c_str(), 1);
    ::setenv("LP_NUM_THREADS", "2", 1);
    std::vector<std::string> all = {QUILLORA_APP_BINARY, "--no-sound"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    _exit(126);
  }
  return child;
}

Outcome Finish(pid_t child, const fs::path& scratch) {
  int status = 0;
  ::waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(scratch / "stdout"),
          ReadFile(scratch / "stderr")};
}

Outcome RunApp(const std::vector<std::string>& args, const fs::path& scratch) {
  return Finish(StartApp(args, scratch), scratch);
}

std::vector<std::string> Names(const fs::path& folder, const std::string& prefix = "") {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().filename().string().rfind(prefix, 0) == 0)
      names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class TourTest : public ::testing::Test {
 protected:
  fs::path Scratch() const { return _folder.Path(); }
  fs::path Script(const std::string& steps) {
    const fs::path path = Scratch() / ("script" + std::to_string(++_scripts) + ".txt");
    WriteFile(path, steps);
    return path;
  }
  // The folders the tour made for itself in the temporary folder and left behind.
  std::vector<std::string> LeftBehind() const {
    return Names(Scratch() / "tmp", "quillora-tour-run-");
  }

 private:
  TempFolder _folder;
  int _scripts = 0;
};

// The first start asks for the segment: "button Friends" in the list of a first screen.
constexpr const char* kFirstScreen = "wait-node Friends 15\nlist\nshot first\n";

TEST_F(TourTest, PlaysInAThrowawayDataFolderAndLeavesTheUsersGameAlone) {
  const fs::path script = Script(kFirstScreen);
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    Outcome outcome = RunApp(
        {"--tour", (Scratch() / "pictures").string(), "--tour-script", script.string()}, Scratch());
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    // Every tour is a first start, the second as much as the first.
    EXPECT_NE(outcome.out.find("button Friends"), std::string::npos) << outcome.out;
    EXPECT_FALSE(fs::exists(Scratch() / "home/.local/share/quillora"))
        << "the tour wrote into the user's own data folder";
    EXPECT_TRUE(LeftBehind().empty()) << "the throwaway folder was not removed";
  }
  EXPECT_EQ(Names(Scratch() / "pictures"), std::vector<std::string>{"01-first.png"});
}

TEST_F(TourTest, AStoppedTourStillRemovesItsThrowawayFolder) {
  const fs::path pictures = Scratch() / "pictures";
  const pid_t child = StartApp(
      {"--tour", pictures.string(), "--tour-script", Script("shot first\nwait 600\n").string()},
      Scratch());
  for (int i = 0; i < 600 && !fs::exists(pictures / "01-first.png"); ++i) ::usleep(50000);
  ASSERT_FALSE(LeftBehind().empty()) << "the tour did not start";
  ::kill(child, SIGTERM);
  Outcome outcome = Finish(child, Scratch());
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_NE(outcome.out.find("tour: stopped after 1 pictures"), std::string::npos) << outcome.out;
  EXPECT_TRUE(LeftBehind().empty());
}

TEST_F(TourTest, AGivenDataFolderIsTheOneItPlaysIn) {
  const fs::path data = Scratch() / "given-data";
  Outcome outcome = RunApp({"--tour", (Scratch() / "pictures").string(), "--tour-script",
                            Script(kFirstScreen).string(), "--data-dir", data.string()},
                           Scratch());
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_TRUE(fs::exists(data / SqlitePreferenceStore::kFileName));
  EXPECT_TRUE(fs::exists(data / "Content.json")) << "the catalogue was not cached there";
  EXPECT_FALSE(fs::exists(Scratch() / "home/.local/share/quillora"));
  EXPECT_TRUE(LeftBehind().empty());
}

TEST_F(TourTest, WithNoFolderGivenThePicturesGoIntoAFolderOfTheUsersOwn) {
  const fs::path expected = Scratch() / "tmp" / fs::path(app::DefaultTourFolder()).filename();
  // What every user shared before: a folder of another user's under the old name.
  fs::create_directories(Scratch() / "tmp/quillora-tour");
  if (geteuid() == 0) {
    ASSERT_EQ(::chown((Scratch() / "tmp/quillora-tour").c_str(), 65534, 65534), 0);
  }
  ::chmod((Scratch() / "tmp/quillora-tour").c_str(), 0755);

  Outcome outcome = RunApp({"--tour-script", Script("shot first\n").string()}, Scratch());
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_NE(outcome.out.find("pictures in " + expected.string()), std::string::npos) << outcome.out;
  EXPECT_EQ(Names(expected), std::vector<std::string>{"01-first.png"});
  struct stat info {};
  ASSERT_EQ(::stat(expected.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(info.st_uid, geteuid());

  // The next tour there shows itself alone: the pictures of this one go, nothing else does.
  WriteFile(expected / "notes.txt", "mine");
  outcome = RunApp({"--tour-script", Script("shot second\n").string()}, Scratch());
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(Names(expected), (std::vector<std::string>{"01-second.png", "notes.txt"}));
  // A folder given keeps what is in it. A picture's name keeps letters, digits, '-' and '_' of
  // its label; anything else, a path's '/' above all, becomes '-'.
  const fs::path given = Scratch() / "given";
  WriteFile(given / "07-kept.png", "an older picture");
  outcome = RunApp(
      {"--tour", given.string(), "--tour-script", Script("shot new one/of_a-kind.\n").string()},
      Scratch());
  EXPECT_EQ(Names(given), (std::vector<std::string>{"01-new-one-of_a-kind-.png", "07-kept.png"}));
}

TEST_F(TourTest, APictureThatCannotBeWrittenSaysWhyInOneLine) {
  struct Case {
    const char* name;
    std::string folder;  // under the scratch folder
    std::function<void(const fs::path&)> prepare;
    std::string said;                   // in the one line on stderr
    std::vector<std::string> pictures;  // written, in the folder
  };
  const Case cases[] = {
      {"a picture's name is taken by a folder: the next keeps its own number",
       "pictures",
       [](const fs::path& folder) { fs::create_directories(folder / "01-first.png"); },
       "could not write",
       {"02-second.png"}},
      {"the folder cannot be made",
       "a-file/pictures",
       [](const fs::path& folder) { WriteFile(folder.parent_path(), "not a folder"); },
       "the pictures cannot go into",
       {}},
  };
  const fs::path script = Script("shot first\nshot second\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = Scratch() / c.name / c.folder;
    fs::create_directories(Scratch() / c.name);
    c.prepare(folder);
    Outcome outcome =
        RunApp({"--tour", folder.string(), "--tour-script", script.string()}, Scratch());
    EXPECT_EQ(outcome.exitCode, 1);
    // One line, with the operating system's reason after the path.
    std::istringstream lines(outcome.err);
    int said = 0;
    for (std::string line; std::getline(lines, line);)
      if (line.find(c.said) != std::string::npos) {
        ++said;
        EXPECT_TRUE(line.find(": Is a directory") != std::string::npos ||
                    line.find(": Not a directory") != std::string::npos ||
                    line.find("parent folder cannot be made") != std::string::npos)
            << line;
      }
    EXPECT_EQ(said, 1) << outcome.err;
    std::vector<std::string> written;
    for (const std::string& name : Names(folder))
      if (fs::is_regular_file(folder / name)) written.push_back(name);
    EXPECT_EQ(written, c.pictures);
  }
}

// --- the content a tour serves itself -------------------------------------------------------

class ServedContentTest : public TourTest {
 protected:
  void SetUp() override {
    WriteFile(Tree() / "config/production.json",
              R"({"Kept": 1, "GameplayConfig": {"GameDuration": 25, "SkipWheelEnable": false}})");
    WriteFile(Tree() / "v2/categories/kv/English", "the catalogue");
    fs::create_directories(Served());
  }
  fs::path Tree() const { return Scratch() / "tree"; }
  fs::path Served() const { return Scratch() / "served"; }
  nlohmann::json ServedConfig() const {
    return nlohmann::json::parse(ReadFile(Served() / "config/production.json"));
  }
};

TEST_F(ServedContentTest, ConfigKeysGoOverTheShippedOnesAndTheRestIsTheTree) {
  app::ServedContent served(Served().string(), Tree().string());
  std::string error;
  ASSERT_TRUE(served.ServeConfig(R"({"GameplayConfig": {"GameDuration": 6}, "New": "x"})", &error))
      << error;
  const nlohmann::json config = ServedConfig();
  EXPECT_EQ(config["GameplayConfig"]["GameDuration"], 6);
  EXPECT_EQ(config["GameplayConfig"]["SkipWheelEnable"], false);
  EXPECT_EQ(config["Kept"], 1);
  EXPECT_EQ(config["New"], "x");
  EXPECT_EQ(ReadFile(Served() / "v2/categories/kv/English"), "the catalogue");

  // Each config starts from the shipped one.
  ASSERT_TRUE(served.ServeTree(&error)) << error;
  EXPECT_EQ(ServedConfig()["GameplayConfig"]["GameDuration"], 25);
  EXPECT_FALSE(ServedConfig().contains("New"));

  EXPECT_FALSE(served.ServeConfig("[1, 2]", &error));
  EXPECT_NE(error.find("not a JSON object"), std::string::npos);
}

TEST_F(ServedContentTest, ServingNothingTakesTheLinksAwayButNeverTheTree) {
  app::ServedContent served(Served().string(), Tree().string());
  std::string error;
  ASSERT_TRUE(served.ServeTree(&error)) << error;
  ASSERT_TRUE(served.ServeNothing(&error)) << error;
  EXPECT_TRUE(Names(Served()).empty());
  EXPECT_EQ(ReadFile(Tree() / "v2/categories/kv/English"), "the catalogue");
  EXPECT_TRUE(fs::exists(Tree() / "config/production.json"));
}

// --- the script ------------------------------------------------------------------------------

TEST(TourScript, TheBuiltInTourParses) {
  std::string error;
  const std::vector<app::TourStep> steps = app::ParseTour(app::DefaultTourScript(), &error);
  EXPECT_EQ(error, "");
  int shots = 0;
  for (const auto& step : steps) shots += step.verb == "shot";
  EXPECT_GE(shots, 30);
}

TEST(TourScript, TypedTextKeepsItsSpacesAndGoesInWholeCharacters) {
  std::string error;
  const auto steps = app::ParseTour("type  tells a joke. \ntype x\n", &error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].argument, " tells a joke. ");

  // 40 two-byte letters and a four-byte one: no piece over 31 bytes, none cut in a character.
  std::string text;
  for (int i = 0; i < 40; ++i) text += "\xC3\xA9";  // é
  text += "\xF0\x9F\x8E\x89";                       // a party popper
  std::string joined;
  for (const std::string& piece : app::TextInputPieces(text)) {
    EXPECT_LE(piece.size(), 31u);
    EXPECT_NE(static_cast<unsigned char>(piece.front()) & 0xC0, 0x80) << "starts inside a letter";
    joined += piece;
  }
  EXPECT_EQ(joined, text);
}

TEST(TourScript, StepArgumentsAreChecked) {
  struct Case {
    const char* script;
    bool good;
  };
  const Case cases[] = {{"serve nothing", true},
                        {"serve tree", true},
                        {R"(serve config {"A": 1})", true},
                        {"serve config", false},
                        {"serve everything", false},
                        {"shot-if PlayPause game-card-timed", true},
                        {"shot-if PlayPause", false},
                        {"tap-if Skip", true},
                        {"wait-node Done|PlayPause 30", true}};
  for (const Case& c : cases) {
    std::string error;
    app::ParseTour(c.script, &error);
    EXPECT_EQ(error.empty(), c.good) << c.script << ": " << error;
  }
}

}  // namespace
}  // namespace quillora::testing
