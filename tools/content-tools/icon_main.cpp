// quillora-icon-gen: paints the icon of every pack in the content folder.
//   quillora-icon-gen <content folder>
// Each pack file names its icon ("image"), its colours ("color", "color_main") and its
// "emblem"; the icons are written to <content folder>/icons/ and committed with the content.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <stb_image_write.h>
#include <nlohmann/json.hpp>

#include "tools/content-tools/icon_painter.h"

namespace fs = std::filesystem;
using namespace quillora::contenttools;

namespace {
constexpr int kIconSize = 256;

bool PaintPack(const fs::path& packFile, const fs::path& iconsDir) {
  std::ifstream in(packFile, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const auto pack = nlohmann::json::parse(text.str(), nullptr, false);
  const std::string name = packFile.filename().string();
  if (pack.is_discarded() || !pack.is_object()) {
    std::fprintf(stderr, "icons: %s does not parse\n", name.c_str());
    return false;
  }
  if (!pack.contains("image")) return true;  // a pack outside the catalogue has no icon
  IconStyle style;
  style.emblem = pack.value("emblem", "");
  if (!ParseHexColor(pack.value("color", ""), style.background) ||
      !ParseHexColor(pack.value("color_main", ""), style.shadow)) {
    std::fprintf(stderr, "icons: %s needs \"color\" and \"color_main\" as six hex digits\n",
                 name.c_str());
    return false;
  }
  const std::vector<uint8_t> pixels = PaintIcon(style, kIconSize);
  if (pixels.empty()) {
    std::fprintf(stderr, "icons: %s has an unknown emblem \"%s\"\n", name.c_str(),
                 style.emblem.c_str());
    return false;
  }
  const fs::path out = iconsDir / pack.value("image", "");
  if (!stbi_write_png(out.string().c_str(), kIconSize, kIconSize, 4, pixels.data(),
                      kIconSize * 4)) {
    std::fprintf(stderr, "icons: cannot write %s\n", out.string().c_str());
    return false;
  }
  std::printf("icons: %s\n", out.string().c_str());
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <content folder>\n", argv[0]);
    return 2;
  }
  const fs::path content = argv[1];
  fs::create_directories(content / "icons");
  std::vector<fs::path> packs;
  for (const auto& entry : fs::directory_iterator(content / "packs"))
    if (entry.path().extension() == ".json") packs.push_back(entry.path());
  std::sort(packs.begin(), packs.end());
  bool ok = true;
  for (const fs::path& pack : packs) ok = PaintPack(pack, content / "icons") && ok;
  return ok ? 0 : 1;
}
