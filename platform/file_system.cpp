#include "platform/file_system.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/read_stream.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/browser_files.h"
#endif

namespace quillora {
namespace fs = std::filesystem;

FileSystem::FileSystem(std::string dataFolder) : _dataFolder(std::move(dataFolder)) {
  while (_dataFolder.size() > 1 && _dataFolder.back() == '/') _dataFolder.pop_back();
  std::error_code ec;
  fs::create_directories(_dataFolder, ec);
  if (ec) _folderError = ec.message();
#ifdef __EMSCRIPTEN__
  web::RestoreDataFolder(_dataFolder);
#endif
}

namespace {
// An ifstream opens a folder without complaint and then reads nothing; only files are read.
bool IsFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}
}  // namespace

std::optional<std::string> FileSystem::ReadText(const std::string& path) const {
  if (!IsFile(path)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return ReadRest(in);
}

std::optional<std::vector<uint8_t>> FileSystem::ReadBytes(const std::string& path) const {
  if (!IsFile(path)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string bytes = ReadRest(in);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool FileSystem::WriteText(const std::string& path, std::string_view text) {
  return WriteAtomic(path, text.data(), text.size());
}

bool FileSystem::WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  return WriteAtomic(path, bytes.data(), bytes.size());
}

namespace {
bool WriteAll(int fd, const char* p, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void SyncFolderOf(const std::string& path) {
  fs::path parent = fs::path(path).parent_path();
  if (parent.empty()) parent = ".";
  int dfd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

// A writer killed between creating its temporary file and the rename leaves that file behind.
// Each write of a file removes the temporary files of that file ("<name>.tmp<pid>") whose
// writer no longer runs; one whose writer still runs (another instance) is left alone.
void RemoveStaleTemporaries(const std::string& path) {
  const fs::path target(path);
  const std::string prefix = target.filename().string() + ".tmp";
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    pid_t pid = 0;
    const char* digits = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    auto [stop, parsed] = std::from_chars(digits, last, pid);
    if (parsed != std::errc() || stop != last || pid <= 0) continue;
    if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    fs::remove(it->path(), ignored);
  }
}
}  // namespace

bool FileSystem::Failed(const std::string& what, int error) {
  _lastError = what + ": " + std::strerror(error);
  return false;
}

bool FileSystem::WriteAtomic(const std::string& path, const void* data, size_t size) {
  // The temporary name carries the process id so two processes never share one.
  const std::string temp = path + ".tmp" + std::to_string(::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Failed("cannot write " + path, errno);
  bool ok = WriteAll(fd, static_cast<const char*>(data), size) && ::fsync(fd) == 0;
  int error = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) ok = false, error = errno;
#ifdef __EMSCRIPTEN__
  // The page's storage takes the bytes once the file could be written, and before it replaces
  // the old one: a write it refuses changes nothing, in this run or at the next start.
  std::string why;
  if (ok && !web::KeepFile(_dataFolder, path,
                           std::string_view(static_cast<const char*>(data), size), &why)) {
    ::unlink(temp.c_str());
    _lastError = "cannot write " + path + ": " + why;
    return false;
  }
#endif
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false, error = errno;
  if (!ok) {
    ::unlink(temp.c_str());
    return Failed("cannot write " + path, error);
  }
  RemoveStaleTemporaries(path);
  SyncFolderOf(path);
  return true;
}

bool FileSystem::Exists(const std::string& path) const {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool FileSystem::Delete(const std::string& path) {
#ifdef __EMSCRIPTEN__
  std::string why;
  if (!web::ForgetFile(_dataFolder, path, &why)) {
    _lastError = "cannot delete " + path + ": " + why;
    return false;
  }
#endif
  std::error_code ec;
  return fs::remove(path, ec);
}

bool FileSystem::CreateFolder(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (fs::is_directory(path, ec)) return true;
  // A file where the folder (or one of its parents) should be reads as "File exists" or "Not a
  // directory"; say which.
  if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
  _lastError = "cannot make the folder " + path + ": " + ec.message();
  return false;
}

std::optional<std::string> FileSystem::DataFolderProblem() const {
  if (!FolderExists(_dataFolder))
    return _folderError.empty() ? std::strerror(ENOTDIR) : _folderError;
  if (::access(_dataFolder.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
  return std::nullopt;
}

bool FileSystem::FolderExists(const std::string& path) const {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

}  // namespace quillora
