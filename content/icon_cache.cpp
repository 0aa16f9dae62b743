/*
 * Judges an icon name by its text alone, and builds a cache path only for a name that passed.
 */
#include "content/icon_cache.h"

#include "storage/special.h"

namespace quillora::IconCache {

bool IsSafeFileName(std::string_view name) {
  if (name.empty() || name == ".") return false;
  // The explicit length 1 keeps the NUL; the plain literal would give an empty view, which is
  // found in every name.
  for (std::string_view bad : {std::string_view("/"), std::string_view("\\"),
                               std::string_view(".."), std::string_view("\0", 1)})
    if (name.find(bad) != std::string_view::npos) return false;
  return true;
}

std::optional<std::string> CachePath(std::string_view image) {
  if (!IsSafeFileName(image)) return std::nullopt;
  return Special::FolderPath(kFolderName) + std::string(image);
}

}  // namespace quillora::IconCache
