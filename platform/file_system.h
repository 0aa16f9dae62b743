#pragma once
// Files in the app's data folder. Paths are full paths as text (callers build them from
// DataFolder() + "/" + name, as the app always has). Every write is atomic: the bytes go to a
// temporary file beside the target, are flushed to disk, and the temporary file is renamed over
// the target, so a crash leaves either the old file or the new one, never a torn one. A
// temporary file that a crash left behind goes with the next write of the same file.
// In the web edition the data folder's files are also kept in the page's storage, written
// before each write returns (platform/web/browser_files.h), so the same promise holds there.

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

  // Why the data folder cannot keep files (it is a file, it cannot be made, it is read-only),
  // in the operating system's words; nullopt when it is a folder this process can write in.
  std::optional<std::string> DataFolderProblem() const;
  // The operating system's reason for the last write or folder creation that failed.
  const std::string& LastError() const { return _lastError; }

 private:
  bool WriteAtomic(const std::string& path, const void* data, size_t size);
  bool Failed(const std::string& what, int error);
  std::string _dataFolder;
  std::string _lastError;
  // Why the data folder could not be made, when it could not.
  std::string _folderError;
};

}  // namespace quillora
