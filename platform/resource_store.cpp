/*
 * Reads files below the content root. Text, Icon and File each check the name first, then build a
 * path and hand it to ReadWhole, so a refused name and a missing file look the same to the caller:
 * nullopt.
 */
#include "platform/resource_store.h"

#include <filesystem>
#include <fstream>
#include <type_traits>

#include "platform/read_stream.h"

namespace quillora {
namespace {
namespace fs = std::filesystem;

// Resource names can come from downloaded content (a pack's icon name), so a name may only
// reach files below the content root: no absolute paths, no "..", no embedded NUL.
bool IsSafeRelative(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return false;
  fs::path p{std::string(name)};
  if (p.is_absolute() || p.has_root_name()) return false;
  // Compared part by part, so "a..b.png" passes while "x/../y" is refused.
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

template <class Out>
std::optional<Out> ReadWhole(const fs::path& path) {
  // With an error code passed in, a failed lookup gives false instead of throwing.
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes = ReadRest(in);
  if constexpr (std::is_same_v<Out, std::string>)
    return bytes;
  else
    return Out(bytes.begin(), bytes.end());
}
}  // namespace

std::optional<std::string> ResourceStore::Text(std::string_view name) const {
  if (!IsSafeRelative(name)) return std::nullopt;
  const fs::path base = fs::path(_root) / "resources" / std::string(name);
  for (const char* suffix : {"", ".json", ".txt"}) {
    fs::path candidate = base;
    // Appends to the file name without a separator, so "RemoteConfig" becomes "RemoteConfig.json";
    // /= would add a folder level.
    candidate += suffix;
    if (auto text = ReadWhole<std::string>(candidate)) return text;
  }
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> ResourceStore::Icon(std::string_view name) const {
  if (!IsSafeRelative(name)) return std::nullopt;
  fs::path path = fs::path(_root) / "icons" / std::string(name);
  // Whatever follows the last dot counts as an extension: "pack" becomes "pack.png", but "pack.v2"
  // is left as it is.
  if (!fs::path(std::string(name)).has_extension()) path += ".png";
  return ReadWhole<std::vector<uint8_t>>(path);
}

std::optional<std::string> ResourceStore::File(std::string_view relativePath) const {
  if (!IsSafeRelative(relativePath)) return std::nullopt;
  return ReadWhole<std::string>(fs::path(_root) / std::string(relativePath));
}

}  // namespace quillora
