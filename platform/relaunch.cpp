/*
 * Finds the path of the running program and replaces the process with a new run of it.
 * OwnExecutable tries the system's link, then argv0 as a path, then the PATH folders; RelaunchSelf
 * reports its empty result as an error.
 */
#include "platform/relaunch.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quillora {
namespace {

// Follows symbolic links and gives an absolute path. A path that does not resolve gives an empty
// string, which IsExecutableFile rejects.
std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (!::realpath(path.c_str(), resolved)) return {};
  return resolved;
}

bool IsExecutableFile(const std::string& path) {
  return !path.empty() && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string OwnExecutable(const std::string& argv0) {
  // The running image itself, even when it was started through a relative path from a
  // folder it has since left.
  std::string self = RealPath("/proc/self/exe");
  if (IsExecutableFile(self)) return self;
  if (argv0.empty()) return {};
  if (argv0.find('/') != std::string::npos) {
    std::string path = RealPath(argv0);
    return IsExecutableFile(path) ? path : std::string();
  }
  const char* searchPath = ::getenv("PATH");
  if (!searchPath) return {};
  std::string paths(searchPath);
  size_t start = 0;
  // For "/bin" the first pass ends at 4 and sets start to 5, past the size, so the loop stops.
  // Empty entries are skipped.
  while (start <= paths.size()) {
    size_t end = paths.find(':', start);
    if (end == std::string::npos) end = paths.size();
    std::string folder = paths.substr(start, end - start);
    if (!folder.empty()) {
      std::string path = RealPath(folder + "/" + argv0);
      if (IsExecutableFile(path)) return path;
    }
    start = end + 1;
  }
  return {};
}

bool RelaunchSelf(const std::string& executable, const std::vector<std::string>& args,
                  std::string* error) {
  if (executable.empty()) {
    if (error) *error = "the program's own executable is not known";
    return false;
  }
  std::vector<std::string> owned = args.empty() ? std::vector<std::string>{executable} : args;
  std::vector<char*> argv;
  argv.reserve(owned.size() + 1);
  // These pointers lead into owned, which must stay unchanged until execv; the null added after
  // them marks the end of the list.
  for (std::string& arg : owned) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // Output still buffered in this process would be lost with it.
  std::fflush(nullptr);
  ::execv(executable.c_str(), argv.data());
  if (error) *error = std::strerror(errno);
  return false;
}

}  // namespace quillora
