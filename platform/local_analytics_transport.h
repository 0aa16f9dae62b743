#pragma once
// The delivery transport used when no collector is configured: each delivered batch is
// appended to the "delivered events" file in the data folder, one event's JSON per line. The
// file is rewritten atomically (temporary file, flush, rename), so a crash leaves it either
// without the batch or with all of it. Events whose id the file already holds are skipped, so
// a batch sent again after a crash is taken once.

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

  LocalAnalyticsTransport(FileSystem& files, std::string path, Log* log = nullptr);

  // Completes before it returns.
  void Deliver(std::vector<QueuedEvent> batch, std::function<void(bool delivered)> done) override;

  const std::string& Path() const { return _path; }

  // The ids of every event line in `fileText`.
  static std::unordered_set<std::string> IdsIn(const std::string& fileText);

 private:
  FileSystem& _files;
  std::string _path;
  Log* _log;
};

}  // namespace quillora
