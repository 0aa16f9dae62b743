#include "platform/local_analytics_transport.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/file_system.h"
#include "platform/json_depth.h"
#include "platform/log.h"

namespace quillora {
namespace {

// The start of every line this transport writes (EventJson puts the id first).
constexpr std::string_view kHead = "{\"id\":\"";

// True when `line` is exactly one JSON object. A line cut short by a crash never closes its
// outermost brace, whatever text it was cut in.
bool IsWholeObject(std::string_view line) {
  if (line.empty() || line.front() != '{') return false;
  int depth = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      // Jump to the quote that closes the text: one not escaped by an odd run of backslashes.
      do {
        i = line.find('"', i + 1);
        if (i == std::string_view::npos) return false;
        size_t backslashes = 0;
        while (line[i - 1 - backslashes] == '\\') ++backslashes;
        if (backslashes % 2 == 0) break;
      } while (true);
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if ((c == '}' || c == ']') && --depth == 0) {
      return i + 1 == line.size();
    }
  }
  return false;
}

void AddIdsIn(std::string_view text, std::unordered_set<std::string>& ids) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    // Lines this transport wrote are read without a full parse: a first run reads megabytes.
    if (line.starts_with(kHead) && IsWholeObject(line)) {
      const size_t close = line.find('"', kHead.size());
      const std::string_view id = line.substr(kHead.size(), close - kHead.size());
      if (id.find('\\') == std::string_view::npos) {
        ids.emplace(id);
        continue;
      }
    }
    if (!JsonNestingWithin(line)) continue;
    auto json = nlohmann::json::parse(line, nullptr, false);
    if (json.is_object() && json.contains("id") && json["id"].is_string())
      ids.insert(json["id"].get<std::string>());
  }
}

bool SameFile(const struct stat& st, dev_t device, ino_t inode) {
  return st.st_dev == device && st.st_ino == inode;
}

// Makes a file created (or renamed) in the folder of `path` survive a power cut.
void SyncFolderOf(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

LocalAnalyticsTransport::LocalAnalyticsTransport(FileSystem& files, std::string path, Log* log,
                                                 size_t rotateBytes)
    : _files(files), _path(std::move(path)), _log(log), _rotateBytes(rotateBytes) {}

LocalAnalyticsTransport::~LocalAnalyticsTransport() {
  Forget();
}

std::unordered_set<std::string> LocalAnalyticsTransport::IdsIn(std::string_view fileText) {
  std::unordered_set<std::string> ids;
  AddIdsIn(fileText, ids);
  return ids;
}

void LocalAnalyticsTransport::Deliver(std::vector<QueuedEvent> batch,
                                      std::function<void(bool delivered)> done) {
  const bool delivered = Append(batch);
  // Whatever the outcome, no other instance waits on this one.
  if (_fd >= 0) ::flock(_fd, LOCK_UN);
  done(delivered);
}

bool LocalAnalyticsTransport::Append(const std::vector<QueuedEvent>& batch) {
  if (_fd < 0) {
    // The first delivery of a run (or the first after a failure) learns what is delivered.
    if (!OpenFile()) return false;
    _olderIds = IdsIn(_files.ReadText(_path + ".1").value_or(""));
  }
  if (!LockCurrentFile() || !ReadNewLines()) return false;
  if (static_cast<size_t>(_read) >= _rotateBytes && !Rotate()) return false;

  std::string text;
  if (!_atLineStart) text += '\n';  // never extend a torn line
  bool added = false;
  for (const auto& event : batch) {
    if (_olderIds.contains(event.id) || !_ids.insert(event.id).second) continue;
    text += event.json;
    text += '\n';
    added = true;
  }
  if (!added) return true;
  ssize_t written;
  do written = ::write(_fd, text.data(), text.size());
  while (written < 0 && errno == EINTR);
  if (written != static_cast<ssize_t>(text.size()) || ::fdatasync(_fd) != 0) {
    // Part of the batch may be in the file: read it all again before the next delivery.
    Fail("cannot write " + _path);
    return false;
  }
  _read += written;
  _atLineStart = true;
  return true;
}

bool LocalAnalyticsTransport::OpenFile() {
  const int fd = ::open(_path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    if (fd >= 0) ::close(fd);
    if (_log) _log->Write("Analytics batch not delivered: cannot open " + _path);
    return false;
  }
  if (st.st_size == 0) SyncFolderOf(_path);  // a new file, or the one a rotation just made
  _fd = fd;
  _device = st.st_dev;
  _inode = st.st_ino;
  _read = 0;
  _atLineStart = true;
  _ids.clear();
  return true;
}

bool LocalAnalyticsTransport::LockCurrentFile() {
  // Another instance may have moved the file aside (or someone removed it) since the last
  // delivery; then the file now at the path is the one to append to. Twice is enough: a file
  // created and rotated again within one delivery would need a megabyte written meanwhile.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (::flock(_fd, LOCK_EX | LOCK_NB) != 0) {
      if (_log) _log->Write("Analytics batch not delivered: " + _path + " is busy");
      return false;
    }
    struct stat st {};
    if (::stat(_path.c_str(), &st) == 0 && SameFile(st, _device, _inode)) return true;
    // Moved aside: it is the older file now, with everything appended to it before the move.
    struct stat older {};
    const bool movedAside =
        ::stat((_path + ".1").c_str(), &older) == 0 && SameFile(older, _device, _inode);
    if (movedAside && !ReadNewLines()) return false;
    std::unordered_set<std::string> ids = std::move(_ids);
    ::close(_fd);
    _fd = -1;
    if (!OpenFile()) return false;
    _olderIds = movedAside ? std::move(ids) : IdsIn(_files.ReadText(_path + ".1").value_or(""));
  }
  if (_log) _log->Write("Analytics batch not delivered: " + _path + " keeps changing");
  return false;
}

bool LocalAnalyticsTransport::ReadNewLines() {
  struct stat st {};
  if (::fstat(_fd, &st) != 0) return false;
  if (st.st_size < _read) {  // cut short behind our back: read it from the start
    _ids.clear();
    _read = 0;
    _atLineStart = true;
  }
  std::string text(static_cast<size_t>(st.st_size - _read), '\0');
  size_t got = 0;
  while (got < text.size()) {
    const ssize_t n =
        ::pread(_fd, text.data() + got, text.size() - got, _read + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Fail("cannot read " + _path);
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  text.resize(got);
  AddIdsIn(text, _ids);
  _read += static_cast<off_t>(got);
  if (got > 0) _atLineStart = text.back() == '\n';
  return true;
}

bool LocalAnalyticsTransport::Rotate() {
  // The full file becomes the older one, replacing the one before: a rename, whatever the size.
  if (::rename(_path.c_str(), (_path + ".1").c_str()) != 0) {
    if (_log) _log->Write("Analytics batch not delivered: cannot rotate " + _path);
    return false;
  }
  const int full = _fd;
  std::unordered_set<std::string> ids = std::move(_ids);
  _fd = -1;
  const bool opened = OpenFile();
  // Locked before the full file is let go, so another instance that finds the file moved
  // aside waits for this delivery.
  const bool locked = opened && ::flock(_fd, LOCK_EX | LOCK_NB) == 0;
  ::close(full);
  _olderIds = std::move(ids);
  if (opened && !locked && _log)
    _log->Write("Analytics batch not delivered: " + _path + " is busy");
  return locked;
}

void LocalAnalyticsTransport::Forget() {
  if (_fd >= 0) ::close(_fd);
  _fd = -1;
  _read = 0;
  _atLineStart = true;
  _ids.clear();
  _olderIds.clear();
}

void LocalAnalyticsTransport::Fail(const std::string& why) {
  if (_log) _log->Write("Analytics batch not delivered: " + why);
  Forget();
}

}  // namespace quillora
