// quillora-icon-gen: paints the icon of every pack in the content folder.
//   quillora-icon-gen <content folder>     paints the icons that are missing or out of date
//   quillora-icon-gen --list-emblems        prints the emblem names, one a line
// Each pack file names its icon ("image"), its colours ("color", "color_main") and its
// "emblem"; the icons are written to <content folder>/icons/ and committed with the content.
// An icon whose file already holds what would be painted is left untouched, so a run after no
// change writes nothing.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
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
    std::string known;
    for (const std::string& emblem : EmblemNames()) known += (known.empty() ? "" : ", ") + emblem;
    std::fprintf(stderr, "icons: %s has an unknown emblem \"%s\" (one of %s)\n", name.c_str(),
                 style.emblem.c_str(), known.c_str());
    return false;
  }
  const fs::path out = iconsDir / pack.value("image", "");
  std::string png;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<size_t>(size));
      },
      &png, kIconSize, kIconSize, 4, pixels.data(), kIconSize * 4);
  std::ifstream existing(out, std::ios::binary);
  std::stringstream old;
  old << existing.rdbuf();
  if (existing && old.str() == png) return true;
  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  file << png;
  if (png.empty() || !file) {
    std::fprintf(stderr, "icons: cannot write %s\n", out.string().c_str());
    return false;
  }
  std::printf("icons: painted %s (%s, emblem \"%s\")\n", out.string().c_str(), name.c_str(),
              style.emblem.c_str());
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--list-emblems") {
    for (const std::string& emblem : EmblemNames()) std::printf("%s\n", emblem.c_str());
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <content folder> | --list-emblems\n", argv[0]);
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
