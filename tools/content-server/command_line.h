#pragma once
// The quillora-content-server command line: its flags, their checks and the usage text.

#include <string>

#include "tools/content-server/server_options.h"

namespace quillora::content_server {

struct CommandLine {
  ServerOptions options;
  bool help = false;
  bool version = false;
  bool quiet = false;
  std::string error;  // non-empty: the arguments were refused
};

CommandLine ParseCommandLine(int argc, const char* const* argv);
std::string UsageText();
// "quillora-content-server 1.0.0".
std::string VersionText();

}  // namespace quillora::content_server
