#pragma once
// A pack's places outside its own file, which the game needs as much as its cards: its wheel
// colours (one entry per pack in every colour list of the remote configurations and of the
// built-in wheel data) and its place in the personalised pack order (every combo lists every
// pack of the catalogue, and the built-in copy and both environments carry the same combos).
// The README's "A new pack, end to end" says how to add a pack to them.

#include <filesystem>
#include <string>
#include <vector>

namespace quillora::contenttools {

struct PackPlace {
  int mainCategory = 0;
  std::string name;    // in the first language, for the messages
  bool listed = true;  // in the catalogues (combos list only these)
};

// One line per fault, each naming the file and the list: "config/production.json:
// \"WheelColorSetting\" has no entry for pack 105 \"Night Owls\"; ...". Files of the content
// folder that are absent are not checked here (the assembler asks for the configurations).
std::vector<std::string> PackPlaceFaults(const std::filesystem::path& contentDir,
                                         const std::vector<PackPlace>& packs);

}  // namespace quillora::contenttools
