// The program itself, started headless the way a user starts it: for each case its exit code and
// every line it writes to stderr (the cause of each problem: the path, the address, the reason
// from the operating system or the network), and what the start's summary says.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "platform/localization_table.h"
#include "platform/sqlite_preference_store.h"
#include "tests/support/test_context.h"
#include "tests/support/test_files.h"

namespace quillora::testing {
namespace {
namespace fs = std::filesystem;

// Runs the built program as a child process and holds its exit code and output against a table of
// cases. RunProgram sends both streams of the child into files and reads them back into an Outcome
// once it has ended. The test makes a scratch folder, puts it into the state the case asks for,
// runs the program and clears the folder away. Paths and the port are known only at run time, so
// the table holds placeholders such as "{data}", and Filled puts the same values into arguments
// and expected texts.
struct Outcome {
  // Stays -1 when the fork fails or a signal ends the child, a value no case expects.
  int exitCode = -1;
  std::string out, err;
};

// The program and its assets copied below `folder` as an installed app lays them out
// (bin/quillora and its assets folder beside it): a user who cannot enter the checkout, such
// as a clone in a private temporary folder, can still run the copy. Returns the program.
std::string InstalledCopy(const std::string& folder) {
  const fs::path bin = fs::path(folder) / "bin", program = bin / "quillora";
  fs::create_directories(bin);
  std::error_code linked;
  fs::create_hard_link(QUILLORA_APP_BINARY, program, linked);
  if (linked) fs::copy_file(QUILLORA_APP_BINARY, program);
  // The build's assets folder links to the sources and the assembled tree: copied, the links
  // are followed.
  const fs::path assets = (bin / QUILLORA_ASSETS_FROM_BIN).lexically_normal();
  fs::create_directories(assets.parent_path());
  fs::copy(QUILLORA_ASSETS_DIR, assets, fs::copy_options::recursive);
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    fs::permissions(entry.path(),
                    fs::perms::group_read | fs::perms::others_read |
                        (entry.is_directory() ? fs::perms::group_exec | fs::perms::others_exec
                                              : fs::perms::none),
                    fs::perm_options::add);
  return program.string();
}

// Runs `program` with `args`, its output into files of `scratch`; with `asNobody` (when this
// process is root, which no file permission stops) as the unprivileged user.
Outcome RunProgram(const std::vector<std::string>& args, const std::string& scratch,
                   bool asNobody = false, const std::string& program = QUILLORA_APP_BINARY) {
  const std::string outPath = scratch + "/stdout", errPath = scratch + "/stderr";
  const pid_t child = fork();
  if (child == 0) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) _exit(125);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    if (asNobody && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(125);
    // Only the arguments decide: no setting of the environment this test runs in.
    for (char** env = environ; *env;)
      if (std::string_view(*env).rfind("QUILLORA_", 0) == 0) {
        const std::string name(*env, std::string_view(*env).find('='));
        ::unsetenv(name.c_str());
      } else {
        ++env;
      }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    _exit(126);
  }
  Outcome run;
  int status = 0;
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
    run.exitCode = WEXITSTATUS(status);
  run.out = ReadFile(outPath);
  run.err = ReadFile(errPath);
  return run;
}

// A port on 127.0.0.1 where nothing listens: bound, read and closed again.
int DeadPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port is left at zero, which lets the system choose a free one at bind; getsockname then
  // tells which.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  // The address holds the port in network byte order.
  return ntohs(address.sin_port);
}

// A newline at the end adds no empty line: "a\nb\n" gives two lines and an empty text none, so a
// silent run compares equal to an empty list.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Replaces every "{name}" of `text` by its value.
std::string Filled(std::string text, const std::map<std::string, std::string>& values) {
  // The search starts over after each replacement, so a value must not contain its own
  // placeholder, or the loop would not end. The 2 covers the braces: "{data}" is 4 + 2 characters.
  for (const auto& [name, value] : values)
    for (size_t at; (at = text.find("{" + name + "}")) != std::string::npos;)
      text.replace(at, name.size() + 2, value);
  return text;
}

// What a case finds before the program starts.
enum class Before { Nothing, EarlierStart, ReadOnlyFolder, RememberedFrench, BrokenSettings };

struct ProgramCase {
  // Becomes part of the test's name in GoogleTest, so it has to be unique and made of letters,
  // digits and underscores.
  std::string name;  // the test's name
  std::string what;  // what the case shows
  Before before;
  // May hold placeholders. "--echo-log" has to come last, because the test recognises that case by
  // its final argument.
  std::vector<std::string> args;
  int exitCode;
  // Every line of stderr, in order; each line starts with its text here.
  std::vector<std::string> err;
  // A line the start's summary on stdout holds (empty: none checked).
  std::string out;
};

// Each case runs the program on its own, in a test of its own.
const ProgramCase kCases[] = {
    {"PlainStart",
     "a plain start says nothing on stderr",
     Before::Nothing,
     {"--headless", "--data-dir", "{data}"},
     0,
     {},
     "Catalogue live from file://"},
    {"DataFolderIsAFile",
     "a data folder that is a file",
     Before::Nothing,
     {"--headless", "--data-dir", "{file}"},
     0,
     {"quillora: the data folder {file} cannot be used (Not a directory): preferences, cached "
      "content and analytics last only for this run",
      "quillora: Preference store {file}/preferences.sqlite could not be used (",
      "quillora: could not keep the catalogue (cannot write {file}/Content.json: Not a "
      "directory): the next start without a connection has none"},
     "Catalogue live from file://"},
    {"ReadOnlyDataFolder",
     "a read-only data folder",
     Before::ReadOnlyFolder,
     {"--headless", "--data-dir", "{data}"},
     0,
     {"quillora: the data folder {data} cannot be used (Permission denied): preferences, "
      "cached content and analytics last only for this run",
      "quillora: Preference store {data}/preferences.sqlite could not be used (",
      "quillora: could not keep the catalogue (cannot write {data}/Content.json: Permission "
      "denied): the next start without a connection has none"},
     "Catalogue live from file://"},
    {"MissingContentRoot",
     "a content root that does not exist",
     Before::Nothing,
     {"--headless", "--data-dir", "{data}", "--content-root", "file:///nonexistent/root"},
     1,
     {"quillora: no catalogue: the content server failed at "
      "file:///nonexistent/root/v2/categories/kv/English/16/android/",
      "quillora: No catalogue could be had from the content server or the cache."},
     ""},
    {"SilentContentServer",
     "a content server that does not answer",
     Before::Nothing,
     {"--headless", "--data-dir", "{data}", "--content-root", "{dead}"},
     1,
     {"quillora: no catalogue: the content server failed at {dead}/v2/categories/kv/English/",
      "quillora: No catalogue could be had from the content server or the cache."},
     ""},
    {"StartFromTheCache",
     "a start from the cache says so",
     Before::EarlierStart,
     {"--headless", "--data-dir", "{data}", "--content-root", "{dead}"},
     0,
     {"quillora: the content server failed at {dead}/v2/categories/kv/English/16/android/"},
     "Catalogue from the cache {data}/Content.json (the content server failed: "},
    {"FrameLimit",
     "the frame limit ends the start first",
     Before::Nothing,
     {"--headless", "--data-dir", "{data}", "--frames", "5"},
     3,
     {"quillora: The startup did not finish within 5 frames."},
     ""},
    {"VersionBelowTheMinimum",
     "a version below the configuration's minimum",
     Before::Nothing,
     {"--headless", "--data-dir", "{data}", "--app-version", "0.5"},
     4,
     {"quillora: This version is too old: the update is required (version 0.5, the content "
      "server asks for 1.0 or newer)."},
     ""},
    {"UnknownPack",
     "a pack number the catalogue does not have stops the simulation as a bad argument",
     Before::Nothing,
     {"--simulate", "1", "--packs", "50,999", "--data-dir", "{data}"},
     2,
     {"quillora: option '--packs': pack 999 is not in the catalogue, whose packs are 50, "},
     ""},
    {"EchoLog",
     "the debug log only with --echo-log",
     Before::Nothing,
     {"--headless", "--data-dir", "{data}", "--echo-log"},
     0,
     {},  // see below: the log's own lines
     "Catalogue live from file://"},
    {"BrokenSettingsFile",
     "a broken settings file names the file and the place",
     Before::BrokenSettings,
     {"--headless", "--data-dir", "{data}", "--content-dir", "{content}"},
     0,
     {"quillora: settings file {content}/settings.json not used: not valid JSON: line 3, "
      "column 15: syntax error while parsing object separator"},
     "Catalogue live from file://"},
    {"AskedLanguageWins",
     "the language asked for wins over the remembered one",
     Before::RememberedFrench,
     {"--headless", "--data-dir", "{data}", "--language", "russian"},
     0,
     {},
     "Catalogue (Russian): "},
    {"LanguageWithoutPacks",
     "a language the packs are not written in yet",
     Before::Nothing,
     {"--headless", "--data-dir", "{data}", "--language", "Italian"},
     0,
     {},
     "Catalogue (English, none written in Italian yet): "},
    {"RememberedLanguage",
     "the remembered language without one asked for",
     Before::RememberedFrench,
     {"--headless", "--data-dir", "{data}"},
     0,
     {},
     "Catalogue (French): "},
};

class HeadlessProgram : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(HeadlessProgram, ExitCodesAndTheCauseOfEveryProblemOnStderr) {
  const ProgramCase& c = GetParam();
  SCOPED_TRACE(c.what);
  const std::string dead = "http://127.0.0.1:" + std::to_string(DeadPort());
  const bool root = ::geteuid() == 0;
  // World-readable, so the unprivileged user of the read-only case reaches it.
  const std::string scratch = [] {
    std::string pattern = (fs::temp_directory_path() / "quillora-program-XXXXXX").string();
    return std::string(::mkdtemp(pattern.data()));
  }();
  fs::permissions(scratch, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  const std::string data = scratch + "/data", file = scratch + "/plain-file",
                    content = scratch + "/content";
  std::ofstream(file) << "not a folder";
  const std::map<std::string, std::string> values = {
      {"data", data}, {"file", file}, {"dead", dead}, {"content", content}};
  bool asNobody = false;
  switch (c.before) {
    case Before::Nothing:
      break;
    case Before::EarlierStart:
    case Before::ReadOnlyFolder:
      ASSERT_EQ(RunProgram({"--headless", "--data-dir", data}, scratch).exitCode, 0);
      if (c.before == Before::ReadOnlyFolder) {
        for (const auto& entry : fs::recursive_directory_iterator(data))
          fs::permissions(entry.path(), fs::perms::owner_write | fs::perms::group_write,
                          fs::perm_options::remove);
        fs::permissions(data, fs::perms::owner_write, fs::perm_options::remove);
        asNobody = root;
      }
      break;
    case Before::RememberedFrench:
      fs::create_directories(data);
      SqlitePreferenceStore(data + "/" + SqlitePreferenceStore::kFileName)
          .SetString(LocalizationTable::kLanguageKey, "French");
      break;
    case Before::BrokenSettings:
      fs::copy(QUILLORA_CONTENT_DIR, content, fs::copy_options::recursive);
      std::ofstream(content + "/settings.json", std::ios::trunc)
          << "{\n  \"seed\": 4,\n  \"storePage\" 3\n}\n";
      break;
  }
  std::vector<std::string> args;
  for (const auto& a : c.args) args.push_back(Filled(a, values));
  // The unprivileged user runs a copy in the scratch folder: the checkout may live where that
  // user cannot go.
  const std::string program = asNobody ? InstalledCopy(scratch + "/install") : QUILLORA_APP_BINARY;
  const Outcome run = RunProgram(args, scratch, asNobody, program);
  if (asNobody && run.exitCode == 126) {
    ADD_FAILURE() << "the unprivileged user cannot run " << program;
  } else {
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    const std::vector<std::string> lines = Lines(run.err);
    if (c.args.back() == "--echo-log") {
      // The debug log, and nothing said as a warning.
      EXPECT_GT(lines.size(), 5u);
      EXPECT_NE(run.err.find("\nContent loaded successfully.\n"), std::string::npos) << run.err;
      EXPECT_EQ(run.err.find("quillora: "), std::string::npos) << run.err;
    } else {
      EXPECT_EQ(lines.size(), c.err.size()) << run.err;
      for (size_t i = 0; i < std::min(lines.size(), c.err.size()); ++i)
        EXPECT_EQ(lines[i].rfind(Filled(c.err[i], values), 0), 0u)
            << "line " << i << ": " << lines[i];
    }
    if (!c.out.empty()) {
      EXPECT_NE(run.out.find("\n" + Filled(c.out, values)), std::string::npos) << run.out;
    }
    // Failures are never reported on stdout.
    EXPECT_EQ(run.out.find("No catalogue"), std::string::npos) << run.out;
  }
  std::error_code ec;
  if (c.before == Before::ReadOnlyFolder) {
    fs::permissions(data, fs::perms::owner_all, fs::perm_options::add, ec);
    for (const auto& entry : fs::recursive_directory_iterator(data, ec))
      fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ec);
  }
  fs::remove_all(scratch, ec);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeadlessProgram, ::testing::ValuesIn(kCases),
                         [](const auto& c) { return c.param.name; });

}  // namespace
}  // namespace quillora::testing
