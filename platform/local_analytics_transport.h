#pragma once
// The delivery transport used when no collector is configured: each delivered batch is
// appended to the "delivered events" file in the data folder, one event's JSON per line. The
// file is rewritten atomically (temporary file, flush, rename), so a crash leaves it either
// without the batch or with all of it. Events whose id the file already holds are skipped, so
// a batch sent again after a crash is taken once. A file that has grown past a size limit is
// moved aside to "<name>.1" (replacing the previous one), so it never grows without end.

#include <memory>
#include <string>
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

  // Completes before it returns.
  void Deliver(std::vector<QueuedEvent> batch, std::function<void(bool delivered)> done) override;

  const std::string& Path() const { return _path; }

  // The ids of every event line in `fileText`.
  static std::unordered_set<std::string> IdsIn(const std::string& fileText);

 private:
  FileSystem& _files;
  std::string _path;
  Log* _log;
  size_t _rotateBytes;
};

}  // namespace quillora
