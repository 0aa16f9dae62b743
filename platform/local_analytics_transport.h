#pragma once
// The delivery transport used when no collector is configured: the "delivered events" file in
// the data folder, an append-only log with one event's JSON per line. A delivery appends the
// batch's new lines with one write on an append-only descriptor and flushes it to disk before
// it reports success, so its cost does not depend on how large the file has grown.
//
// Events whose id the file already holds are skipped, so a batch sent again after a crash is
// taken once. The ids are read from the file once, on the first delivery of a run, and kept in
// memory; lines another instance of the app appended since are read before each delivery. A
// line torn by a crash is not an event: it is skipped when the file is read and the next
// append starts on a fresh line. A file that has grown past a size limit is moved aside to
// "<name>.1" (replacing the previous one), whose ids still count as delivered.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/analytics_service.h"

namespace quillora {

class FileSystem;
class Log;

class LocalAnalyticsTransport final : public AnalyticsTransport {
 public:
  static constexpr const char* kFileName = "delivered_events.jsonl";
  static constexpr size_t kRotateBytes = 2 * 1024 * 1024;

  LocalAnalyticsTransport(FileSystem& files, std::string path, Log* log = nullptr,
                          size_t rotateBytes = kRotateBytes);
  ~LocalAnalyticsTransport() override;
  LocalAnalyticsTransport(const LocalAnalyticsTransport&) = delete;
  LocalAnalyticsTransport& operator=(const LocalAnalyticsTransport&) = delete;

  // Completes before it returns. Fails at once, without waiting, while another instance of the
  // app is appending to the same file; the queue keeps the batch for its next flush.
  void Deliver(std::vector<QueuedEvent> batch, std::function<void(bool delivered)> done) override;

  const std::string& Path() const { return _path; }

  // The ids of the events in `fileText`: every line that is a whole JSON object with an "id"
  // text. Torn lines (a crash in the middle of a write) hold no event.
  static std::unordered_set<std::string> IdsIn(std::string_view fileText);

 private:
  bool Append(const std::vector<QueuedEvent>& batch);
  bool OpenFile();
  bool LockCurrentFile();
  bool ReadNewLines();
  bool Rotate();
  void Forget();
  void Fail(const std::string& why);

  FileSystem& _files;
  std::string _path;
  Log* _log;
  size_t _rotateBytes;

  // The open file (append-only), which file it is, and how much of it has been read for ids.
  int _fd = -1;
  dev_t _device = 0;
  ino_t _inode = 0;
  off_t _read = 0;
  // False when the file ends in the middle of a line, which the next append must not extend.
  bool _atLineStart = true;
  // Ids held by the file and by the one moved aside before it.
  std::unordered_set<std::string> _ids, _olderIds;
};

}  // namespace quillora
