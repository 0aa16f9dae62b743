#include "platform/web/browser_files.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/web/browser_storage.h"

namespace quillora::web {
namespace {
namespace fs = std::filesystem;

// The path inside `folder` that `path` names, if it is inside it.
std::optional<std::string> Inside(const std::string& folder, const std::string& path) {
  const std::string base = fs::path(folder).lexically_normal().string();
  const std::string full = fs::path(path).lexically_normal().string();
  if (full.size() <= base.size() + 1 || full.compare(0, base.size(), base) != 0 ||
      full[base.size()] != '/')
    return std::nullopt;
  return full.substr(base.size() + 1);
}

}  // namespace

int RestoreDataFolder(const std::string& folder) {
  int restored = 0;
  for (const std::string& key : StorageKeys(kFileKeyPrefix)) {
    const std::string relative = key.substr(kFileKeyPrefix.size());
    const fs::path target = fs::path(folder) / relative;
    // Only names a write of this folder could have made.
    if (relative.empty() || !Inside(folder, target.string())) continue;
    std::optional<std::string> bytes = StorageGet(key);
    if (!bytes) continue;
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    if (out) ++restored;
  }
  return restored;
}

bool KeepFile(const std::string& folder, const std::string& path, std::string_view bytes,
              std::string* error) {
  const std::optional<std::string> relative = Inside(folder, path);
  if (!relative) return true;
  return StoragePut(std::string(kFileKeyPrefix) + *relative, bytes, error);
}

bool ForgetFile(const std::string& folder, const std::string& path, std::string* error) {
  const std::optional<std::string> relative = Inside(folder, path);
  if (!relative) return true;
  return StorageRemove(std::string(kFileKeyPrefix) + *relative, error);
}

}  // namespace quillora::web
