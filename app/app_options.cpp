#include "app/app_options.h"

#include <cstdio>

namespace quillora::app {

AppOptions TakeAppOptions(std::vector<std::string>& args, std::string* error) {
  AppOptions options;
  std::vector<std::string> rest;
  auto value = [&](size_t& i, const std::string& flag) -> std::string {
    // "--flag value" or "--flag=value"
    const std::string& arg = args[i];
    if (arg.size() > flag.size() && arg[flag.size()] == '=') return arg.substr(flag.size() + 1);
    if (i + 1 < args.size()) return args[++i];
    if (error) *error = flag + " needs a value";
    return "";
  };
  auto is = [](const std::string& arg, const std::string& flag) {
    return arg == flag || (arg.rfind(flag + "=", 0) == 0);
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string arg = args[i];
    if (is(arg, "--window")) {
      std::string v = value(i, "--window");
      int w = 0, h = 0;
      char x = 0, extra = 0;
      if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') ||
          w < 64 || h < 64 || w > 16384 || h > 16384) {
        if (error) *error = "--window wants WIDTHxHEIGHT, for example 540x960, not \"" + v + "\"";
      } else {
        options.window.width = w;
        options.window.height = h;
      }
    } else if (arg == "--fullscreen") {
      options.window.fullscreen = true;
    } else if (is(arg, "--tour")) {
      options.tourDir = value(i, "--tour");
    } else if (is(arg, "--tour-script")) {
      options.tourScript = value(i, "--tour-script");
    } else if (arg == "--frame-report") {
      options.frameReport = true;
    } else if (is(arg, "--report-frames")) {
      std::string v = value(i, "--report-frames");
      int n = std::atoi(v.c_str());
      if (n <= 0) {
        if (error) *error = "--report-frames wants a positive number";
      } else {
        options.reportFrames = n;
      }
    } else if (is(arg, "--msaa")) {
      std::string v = value(i, "--msaa");
      options.window.samples = std::atoi(v.c_str());
      options.msaaGiven = true;
      if (options.window.samples < 0 || options.window.samples > 16) {
        if (error) *error = "--msaa wants a sample count from 0 to 16";
      }
    } else if (arg == "--report-state") {
      options.reportState = true;
    } else if (arg == "--no-sound") {
      options.sound = false;
    } else {
      rest.push_back(arg);
    }
  }
  args = std::move(rest);
  return options;
}

}  // namespace quillora::app
