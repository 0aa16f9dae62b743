// The quillora-content-server program itself, run as a child process.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>

#include "tests/content_server/server_fixture.h"

// POSIX leaves the declaration of this variable to the program. Spawn passes it on, so the child
// runs with the test's own environment.
extern char** environ;

namespace quillora::content_server::testing {
namespace {

// A running child with its stdout (and, unless kept, stderr) on a pipe.
struct Child {
  pid_t pid = -1;
  FILE* out = nullptr;

  // Starts the server binary with `args` after the program name. With `mergeStderr` false the
  // child's error output goes wherever the test's own goes, so what is read from `out` is stdout
  // alone. The caller ends with Wait, which reaps the child and closes the pipe.
  static Child Spawn(std::vector<std::string> args, bool mergeStderr) {
    args.insert(args.begin(), QUILLORA_CONTENT_SERVER_BINARY);
    // argv borrows the characters of the strings in `args`, so `args` must not change between here
    // and posix_spawn. The null pointer marks the end of the list.
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    EXPECT_EQ(pipe(pipeFds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    if (mergeStderr) posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    Child child;
    EXPECT_EQ(posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its write end: a read reports end of file once no write end is open,
    // and Rest would otherwise block after the child had exited.
    close(pipeFds[1]);
    child.out = fdopen(pipeFds[0], "r");
    return child;
  }

  // Blocks until the child has written a line. An empty string means end of output, as a blank
  // line still holds its newline; a line over 4095 bytes comes back in pieces.
  std::string Line() {
    char buffer[4096];
    return fgets(buffer, sizeof buffer, out) ? std::string(buffer) : std::string();
  }
  std::string Rest() {
    std::string text;
    for (std::string line = Line(); !line.empty(); line = Line()) text += line;
    return text;
  }
  // Gives the exit code, or -1 when a signal ended the child. Call it last, since it closes `out`,
  // and read long output first: a child blocked on a full pipe would not exit.
  int Wait() {
    int status = 0;
    waitpid(pid, &status, 0);
    fclose(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST(ContentServerProgram, HelpPrintsUsageAndExitsZero) {
  Child child = Child::Spawn({"--help"}, false);
  std::string usage = child.Rest();
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_EQ(usage.rfind("usage: quillora-content-server --root DIR", 0), 0u) << usage;
  for (const char* flag : {"--root", "--host", "--port", "--db", "--app-name",
                           "--method-override-header", "--max-body", "--fault", "--quiet"}) {
    EXPECT_NE(usage.find(flag), std::string::npos) << flag;
  }
  // The README gives the exit status as the help does.
  const size_t exits = usage.find("exit status:\n");
  ASSERT_NE(exits, std::string::npos) << usage;
  std::ifstream readme(std::string(QUILLORA_SOURCE_DIR) + "/README.md");
  const std::string text{std::istreambuf_iterator<char>(readme), {}};
  EXPECT_NE(text.find(usage.substr(exits)), std::string::npos) << usage.substr(exits);
}

// Stderr is merged here because the reason may be printed there. Exit code 2 sets a bad command
// line apart from the 1 that a failed listen gives below.
TEST(ContentServerProgram, BadArgumentsExitTwoWithTheReason) {
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  const Case cases[] = {
      {{}, "--root is required"},
      {{"--root", "/tmp", "--port", "70000"}, "--port"},
      {{"--root", "/tmp", "--fault", "x=explode"}, "unknown fault action"},
      {{"--root", "/tmp", "--max-body", "0"}, "--max-body"},
      {{"--root", "/tmp", "--bogus"}, "unknown argument '--bogus'"},
  };
  for (const auto& c : cases) {
    Child child = Child::Spawn(c.args, true);
    std::string text = child.Rest();
    EXPECT_EQ(child.Wait(), 2) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
  }
}

TEST(ContentServerProgram, VersionPrintsTheNameAndVersion) {
  Child child = Child::Spawn({"--version"}, false);
  std::string text = child.Rest();
  EXPECT_EQ(child.Wait(), 0);
  // regex_match has to cover the whole text, so one line with its newline is all that may be
  // printed.
  EXPECT_TRUE(
      std::regex_match(text, std::regex("quillora-content-server [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << text;
}

// GoogleTest does not let TEST and TEST_F share a suite name, so the program tests that need the
// fixture's folder have a suite of their own.
class ContentServerProgramRun : public ServerTest {};

TEST_F(ContentServerProgramRun, AFailedListenSaysWhy) {
  // A port this process already holds.
  ServerOptions held = options;
  // The options carry port 0, so the system picks a free port, which stays taken while `first`
  // lives. The child gets a database file of its own, leaving the port as the one thing in
  // conflict.
  ContentServer first(held);
  ASSERT_TRUE(first.Start());
  Child child = Child::Spawn({"--root", Root(), "--port", std::to_string(first.Port()), "--db",
                              folder->Path() + "/p.db", "--quiet"},
                             true);
  std::string text = child.Rest();
  EXPECT_EQ(child.Wait(), 1);
  EXPECT_NE(text.find("cannot listen on 127.0.0.1:" + std::to_string(first.Port()) +
                      ": Address already in use"),
            std::string::npos)
      << text;
}

TEST(ContentServerDefaults, TheDatabaseLivesInTheUsersStateFolder) {
  const char* savedState = std::getenv("XDG_STATE_HOME");
  // The value is copied because a later setenv may invalidate what getenv returned. The pointer is
  // still needed for its null check, which tells an unset variable from an empty one when
  // restoring.
  const std::string keepState = savedState ? savedState : "";
  const char* savedHome = std::getenv("HOME");
  const std::string keepHome = savedHome ? savedHome : "";
  setenv("XDG_STATE_HOME", "/var/tmp/state-of-user", 1);
  EXPECT_EQ(DefaultDatabasePath(),
            "/var/tmp/state-of-user/quillora-content-server/content-server.db");
  unsetenv("XDG_STATE_HOME");
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(DefaultDatabasePath(),
            "/home/someone/.local/state/quillora-content-server/content-server.db");
  // A relative state folder is not one (the base directory rules ignore it).
  setenv("XDG_STATE_HOME", "relative/state", 1);
  EXPECT_EQ(DefaultDatabasePath(),
            "/home/someone/.local/state/quillora-content-server/content-server.db");
  // The checks above are EXPECTs, which carry on after a failure, so the environment is put back
  // for later tests in this process.
  if (savedState)
    setenv("XDG_STATE_HOME", keepState.c_str(), 1);
  else
    unsetenv("XDG_STATE_HOME");
  if (savedHome)
    setenv("HOME", keepHome.c_str(), 1);
  else
    unsetenv("HOME");
}

TEST_F(ContentServerProgramRun, ServesWithFaultsFromTheCommandLineAndStopsOnSigterm) {
  WriteContent("config/production.json", "{\"Soft\":true}");
  WriteContent("config/staging.json", "{\"Soft\":false}");
  Child child = Child::Spawn({"--root", Root(), "--port", "0", "--db", folder->Path() + "/p.db",
                              "--quiet", "--fault", "config/staging.json=status:503"},
                             false);
  std::smatch found;
  // Port 0 lets the child take a free port, and its first line tells which. Reading that line also
  // waits until the child has got that far. `found` points into `banner`, so the string must
  // outlive the match.
  const std::string banner = child.Line();
  ASSERT_TRUE(std::regex_search(banner, found, std::regex("http://127\\.0\\.0\\.1:([0-9]+)")))
      << banner;
  httplib::Client client("127.0.0.1", std::stoi(found[1]));
  auto res = client.Get("/config/production.json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, "{\"Soft\":true}");
  EXPECT_EQ(client.Get("/config/staging.json")->status, 503);
  kill(child.pid, SIGTERM);
  // Zero means the child ended by itself after SIGTERM; death by the signal's default action would
  // give -1 here.
  EXPECT_EQ(child.Wait(), 0);
}

}  // namespace
}  // namespace quillora::content_server::testing
