/*
 * Mirrors files of the data folder into browser storage and writes them back into the file system
 * on request. Keeping and forgetting a file build the same key from its normalised path, and
 * restoring strips the prefix from that key to get the path again. All three ignore paths outside
 * the folder.
 */
#include "platform/web/browser_files.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/web/browser_storage.h"

namespace quillora::web {
namespace {
namespace fs = std::filesystem;

// True when `path` names something inside `folder`.
bool Inside(const std::string& folder, const std::string& path) {
  // Normalising can leave a trailing slash, which the loop drops so that the separator test below
  // looks at the right character.
  std::string base = fs::path(folder).lexically_normal().string();
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  const std::string full = fs::path(path).lexically_normal().string();
  // For the folder "/data", "/data/a.txt" passes; "/database/a.txt" fails on the slash test and
  // "/data" itself on the length test.
  return full.size() > base.size() + 1 && full.compare(0, base.size(), base) == 0 &&
         full[base.size()] == '/';
}

std::string FileKey(const std::string& path) {
  return std::string(kFileKeyPrefix) + fs::path(path).lexically_normal().string();
}

}  // namespace

int RestoreDataFolder(const std::string& folder) {
  int restored = 0;
  for (const std::string& key : StorageKeys(kFileKeyPrefix)) {
    const std::string path = key.substr(kFileKeyPrefix.size());
    // Only this folder's files, and only names a write into it could have made.
    if (!Inside(folder, path) || fs::path(path).lexically_normal().string() != path) continue;
    std::optional<std::string> bytes = StorageGet(key);
    if (!bytes) continue;
    // An error in creating the folder is not reported here: the file then fails to open and is
    // left out of the count.
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    if (out) ++restored;
  }
  return restored;
}

bool KeepFile(const std::string& folder, const std::string& path, std::string_view bytes,
              std::string* error) {
  if (!Inside(folder, path)) return true;
  return StoragePut(FileKey(path), bytes, error);
}

bool ForgetFile(const std::string& folder, const std::string& path, std::string* error) {
  if (!Inside(folder, path)) return true;
  return StorageRemove(FileKey(path), error);
}

}  // namespace quillora::web
