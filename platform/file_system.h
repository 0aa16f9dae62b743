#pragma once
// Files in the app's data folder. Paths are full paths as text (callers build them from
// DataFolder() + "/" + name, as the app always has). Every write is atomic: the bytes go to a
// temporary file beside the target, are flushed to disk, and the temporary file is renamed over
// the target, so a crash leaves either the old file or the new one, never a torn one. A
// temporary file that a crash left behind goes with the next write of the same file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillora {

class FileSystem {
 public:
  explicit FileSystem(std::string dataFolder);

  // The app's persistent data folder, without a trailing "/". Created when missing.
  const std::string& DataFolder() const { return _dataFolder; }

  std::optional<std::string> ReadText(const std::string& path) const;
  std::optional<std::vector<uint8_t>> ReadBytes(const std::string& path) const;
  bool WriteText(const std::string& path, std::string_view text);
  bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
  bool Exists(const std::string& path) const;
  bool Delete(const std::string& path);
  // Creates the folder and any missing parents; true when it exists afterwards.
  bool CreateFolder(const std::string& path);
  bool FolderExists(const std::string& path) const;

 private:
  bool WriteAtomic(const std::string& path, const void* data, size_t size);
  std::string _dataFolder;
};

}  // namespace quillora
