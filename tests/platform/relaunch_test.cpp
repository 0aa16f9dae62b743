// Starting the program again in place of this process: the same executable with the same
// arguments, each passed as it is (no shell reads them). The test runs this test program
// again in a child process, filtered to a probe that writes down the arguments it got.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/relaunch.h"
#include "tests/support/test_context.h"

namespace quillora {
namespace {

constexpr const char* kProbeVariable = "QUILLORA_RELAUNCH_PROBE";

// Runs only in the relaunched program: writes its command line, NUL-separated, to the file
// the variable names.
TEST(RelaunchProbe, WritesItsArguments) {
  const char* out = std::getenv(kProbeVariable);
  if (!out) GTEST_SKIP() << "runs only when started by the relaunch test";
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  std::stringstream all;
  all << cmdline.rdbuf();
  std::ofstream(out, std::ios::binary) << all.str();
}

TEST(Relaunch, TheSameExecutableStartsAgainWithTheSameArguments) {
  const std::string self = OwnExecutable("");
  ASSERT_FALSE(self.empty());
  EXPECT_EQ(self.front(), '/');
  testing::TempFolder folder;
  const std::string written = folder.Path() + "/args";
  const std::vector<std::string> args = {"test_platform", "--gtest_filter=RelaunchProbe.*",
                                         "two words", "$(touch " + folder.Path() + "/owned)",
                                         "; echo no"};
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv(kProbeVariable, written.c_str(), 1);
    std::string error;
    RelaunchSelf(self, args, &error);
    _exit(3);  // only reached when the exec failed
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(written, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  std::string expected;
  for (const std::string& arg : args) expected += arg + '\0';
  EXPECT_EQ(got.str(), expected);
  // Nothing ran the arguments as commands.
  EXPECT_FALSE(std::ifstream(folder.Path() + "/owned").good());
}

TEST(Relaunch, AMissingExecutableIsReportedNotRun) {
  std::string error;
  EXPECT_FALSE(RelaunchSelf("", {"x"}, &error));
  EXPECT_FALSE(error.empty());
  error.clear();
  EXPECT_FALSE(RelaunchSelf("/nonexistent/quillora", {"x"}, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace quillora
