// quillora-content-assemble: builds the served content tree from the authored content folder.
//   quillora-content-assemble <content folder> <output folder> <build number>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/content-tools/content_assembler.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <content folder> <output folder> <build number>\n", argv[0]);
    return 2;
  }
  quillora::contenttools::AssembleOptions options;
  options.sourceDir = argv[1];
  options.outDir = argv[2];
  char* end = nullptr;
  options.buildNumber = static_cast<int>(std::strtol(argv[3], &end, 10));
  if (end == argv[3] || *end != '\0') {
    std::fprintf(stderr, "content: build number \"%s\" is not a number\n", argv[3]);
    return 2;
  }
  std::string error;
  if (!quillora::contenttools::AssembleContent(options, error)) {
    std::fprintf(stderr, "content: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
