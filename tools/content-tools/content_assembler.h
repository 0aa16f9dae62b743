#pragma once
// Turns the authored content folder (data/catalogue.json, data/packs/*.json, the pack
// icons and the remote configuration files) into the tree the content server serves: one
// catalogue per language and platform, one challenge file per pack and language, the icons and
// the configuration, at the exact paths the app requests.

#include <filesystem>
#include <string>

namespace quillora::contenttools {

struct AssembleOptions {
  std::filesystem::path sourceDir;  // the authored data/ folder
  std::filesystem::path outDir;     // the served tree
  int buildNumber = 0;              // the build number in the catalogue path
};

// Writes the served tree. On failure returns false with a message naming the file at fault;
// the tree may then be incomplete (the build stops on the failure).
bool AssembleContent(const AssembleOptions& options, std::string& error);

}  // namespace quillora::contenttools
