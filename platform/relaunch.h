#pragma once
// Starting the program again in place of this process, after it has shut down (a language
// change takes effect at the next start, and a desktop player should not have to start the
// game by hand). The same executable gets the same arguments; no shell is involved.

#include <string>
#include <vector>

namespace quillora {

// The program's own executable: /proc/self/exe when the system offers it, else `argv0`
// resolved to an absolute path (searched in PATH when it has no "/"). Empty when neither works.
std::string OwnExecutable(const std::string& argv0);

// Replaces this process with `executable` run with `args` (args[0] included) and the current
// environment. Returns only when that failed, with the reason in `error`.
bool RelaunchSelf(const std::string& executable, const std::vector<std::string>& args,
                  std::string* error);

}  // namespace quillora
