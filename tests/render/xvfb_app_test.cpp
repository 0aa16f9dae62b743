// End to end under Xvfb: the real app in a real X window, a real click from xdotool, and the
// result read back from the app's own report of what is on screen. Skipped (with the reason)
// when Xvfb or xdotool is not installed.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_context.h"

extern char** environ;

namespace quillora::testing {
namespace {

using Clock = std::chrono::steady_clock;

bool Executable(const char* path) {
  return access(path, X_OK) == 0;
}

// A child process we started, ended when the object goes.
struct Child {
  pid_t pid = -1;
  int out = -1;  // its stdout, when piped
  ~Child() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      int status = 0;
      for (int i = 0; i < 50 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(20000);
      if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
      }
    }
    if (out >= 0) close(out);
  }
};

bool Start(Child& child, const std::vector<std::string>& args,
           const std::vector<std::string>& extraEnv, int stdoutFd) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    // The child picks its own display and driver.
    if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("SDL_VIDEODRIVER=", 0) == 0) continue;
    env.push_back(entry);
  }
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
  int rc = posix_spawn(&child.pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) child.pid = -1;
  return rc == 0;
}

// Lines from a pipe, waiting at most until `deadline`.
bool ReadLine(int fd, std::string& buffer, std::string& line, Clock::time_point deadline) {
  for (;;) {
    if (auto nl = buffer.find('\n'); nl != std::string::npos) {
      line = buffer.substr(0, nl);
      buffer.erase(0, nl + 1);
      return true;
    }
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, int(left)) <= 0) return false;
    char chunk[4096];
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer.append(chunk, size_t(n));
  }
}

std::string RunOut(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char chunk[256];
    while (fgets(chunk, sizeof chunk, p)) out += chunk;
    pclose(p);
  }
  return out;
}

class XvfbAppTest : public ContextTest {
 protected:
  static constexpr int kWindowWidth = 540, kWindowHeight = 960;
};

TEST_F(XvfbAppTest, ARealClickOnARealButtonChangesWhatTheAppShows) {
  if (!Executable("/usr/bin/Xvfb"))
    GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs xvfb)";
  if (!Executable("/usr/bin/xdotool"))
    GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";

  // Xvfb picks a free display itself and writes its number to us.
  int displayPipe[2];
  ASSERT_EQ(pipe(displayPipe), 0);
  Child xvfb;
  ASSERT_TRUE(Start(xvfb,
                    {"/usr/bin/Xvfb", "-displayfd", std::to_string(displayPipe[1]), "-screen", "0",
                     "800x1000x24", "-nolisten", "tcp"},
                    {}, -1));
  close(displayPipe[1]);
  std::string buffer, number;
  ASSERT_TRUE(ReadLine(displayPipe[0], buffer, number, Clock::now() + std::chrono::seconds(20)))
      << "Xvfb did not start";
  close(displayPipe[0]);
  const std::string display = ":" + number;

  int appPipe[2];
  ASSERT_EQ(pipe(appPipe), 0);
  Child app;
  ASSERT_TRUE(Start(app,
                    {QUILLORA_APP_BINARY, "--window",
                     std::to_string(kWindowWidth) + "x" + std::to_string(kWindowHeight),
                     "--report-state", "--no-sound", "--data-dir", dataDir() + "/app"},
                    {"DISPLAY=" + display, "LP_NUM_THREADS=2"}, appPipe[1]));
  close(appPipe[1]);
  app.out = appPipe[0];

  // The app reports each change of what it shows: "screen: STATE", then "button: NAME X Y"
  // lines.
  struct Report {
    std::string state;
    std::vector<std::pair<std::string, std::pair<int, int>>> buttons;
  };
  Report report, pending;
  std::string line;
  buffer.clear();
  auto take = [&](const std::string& text) {
    if (text.rfind("screen: ", 0) == 0) {
      report = pending;
      pending = {text.substr(8), {}};
      return;
    }
    std::istringstream words(text);
    std::string tag, name;
    int bx = 0, by = 0;
    if (words >> tag >> name >> bx >> by && tag == "button:")
      pending.buttons.push_back({name, {bx, by}});
  };
  auto deadline = Clock::now() + std::chrono::seconds(90);
  // The report changes on every frame in which a button moves, so the screen's opening
  // animation is over once a screen with buttons, all of them inside the window, has gone
  // half a second without a new line.
  auto inWindow = [](const Report& r) {
    for (const auto& b : r.buttons)
      if (b.second.first < 0 || b.second.first >= kWindowWidth || b.second.second < 0 ||
          b.second.second >= kWindowHeight)
        return false;
    return true;
  };
  Clock::time_point lastLine = Clock::now();
  bool settled = false;
  while (!settled && Clock::now() < deadline) {
    if (ReadLine(app.out, buffer, line, Clock::now() + std::chrono::milliseconds(100))) {
      take(line);
      lastLine = Clock::now();
    }
    settled = pending.state != "" && !pending.buttons.empty() && inWindow(pending) &&
              Clock::now() - lastLine > std::chrono::milliseconds(500);
  }
  report = pending;
  ASSERT_TRUE(settled) << "no screen with buttons came up (last state: " << report.state << ")";
  // The settings gear when the screen has one; else (a first start opens on the onboarding's
  // choices) the first button that is not Back.
  auto target = report.buttons.front();
  for (const auto& b : report.buttons)
    if (b.first == "Settings" || (target.first == "Back" && b.first != "Back")) target = b;
  const int x = target.second.first, y = target.second.second;

  std::string window =
      RunOut("DISPLAY=" + display +
             " /usr/bin/xdotool search --sync --onlyvisible --name '^Quillora$' 2>/dev/null");
  ASSERT_FALSE(window.empty()) << "no Quillora window on " << display;
  window = window.substr(0, window.find('\n'));
  for (char c : window) ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(c))) << window;
  std::string click = "DISPLAY=" + display + " /usr/bin/xdotool mousemove --window " + window +
                      " " + std::to_string(x) + " " + std::to_string(y) + " click 1";
  ASSERT_EQ(std::system(click.c_str()), 0);

  // The app says what it shows now: with the gear, the settings panel over the same screen;
  // with another button, another screen or another set of buttons (the next onboarding page).
  const Report before = report;
  auto names = [](const Report& r) {
    std::set<std::string> set;
    for (const auto& b : r.buttons) set.insert(b.first);
    return set;
  };
  bool changed = false;
  deadline = Clock::now() + std::chrono::seconds(30);
  while (!changed && ReadLine(app.out, buffer, line, deadline)) {
    take(line);
    if (target.first == "Settings")
      changed = pending.state.find("Settings") != std::string::npos;
    else
      changed = pending.state != before.state || [&] {
        // A button that was not there before: the next page came up.
        for (const auto& name : names(pending))
          if (!names(before).count(name)) return true;
        return false;
      }();
  }
  std::string after;
  for (const auto& name : names(pending)) after += " " + name;
  std::printf("clicked %s on %s; the app shows %s with buttons:%s\n", target.first.c_str(),
              before.state.c_str(), pending.state.c_str(), after.c_str());
  EXPECT_TRUE(changed) << "clicked " << target.first << " on " << before.state << "; the app shows "
                       << pending.state;
}

}  // namespace
}  // namespace quillora::testing
