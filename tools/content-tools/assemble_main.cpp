// quillora-content-assemble: checks the authored content folder against the authoring rules and
// builds the served content tree from it.
//   quillora-content-assemble [--check] [--summary] <content folder> <output folder> <build number>
// Every fault is listed on stderr, one line each naming the file, the pack and the card; a
// folder with faults writes nothing and exits with 1. --check only checks; --summary prints the
// cards of each kind per pack.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/content-tools/content_assembler.h"

int main(int argc, char** argv) {
  quillora::contenttools::AssembleOptions options;
  bool summary = false;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--check") {
      options.checkOnly = true;
    } else if (arg == "--summary") {
      summary = true;
    } else if (arg.rfind("--", 0) == 0) {
      std::fprintf(stderr, "content: unknown option %s\n", arg.c_str());
      return 2;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 3) {
    std::fprintf(stderr,
                 "usage: %s [--check] [--summary] <content folder> <output folder> <build "
                 "number>\n",
                 argv[0]);
    return 2;
  }
  options.sourceDir = positional[0];
  options.outDir = positional[1];
  char* end = nullptr;
  options.buildNumber = static_cast<int>(std::strtol(positional[2].c_str(), &end, 10));
  if (end == positional[2].c_str() || *end != '\0') {
    std::fprintf(stderr, "content: build number \"%s\" is not a number\n", positional[2].c_str());
    return 2;
  }
  const auto result = quillora::contenttools::AssembleContent(options);
  if (summary) std::fputs(quillora::contenttools::SummaryTable(result.packs).c_str(), stdout);
  for (const std::string& fault : result.faults)
    std::fprintf(stderr, "content: %s\n", fault.c_str());
  if (!result.Ok()) {
    std::fprintf(stderr, "content: %zu fault(s) in %s; nothing written\n", result.faults.size(),
                 options.sourceDir.string().c_str());
    return 1;
  }
  if (!options.checkOnly)
    std::printf("content: %zu packs assembled into %s\n", result.packs.size(),
                options.outDir.string().c_str());
  return 0;
}
