#pragma once
// The desktop's analytics queue: the rows live in an SQLite file in the data folder (WAL
// journal, synchronous=NORMAL), each recorded event one committed row, so it survives a crash
// or a restart until a flush has handed it to the transport. Two instances of the app may share
// the file.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/analytics_queue.h"

namespace quillora {

class SqliteAnalyticsQueue final : public AnalyticsQueue {
 public:
  // The file name the app uses inside its data folder.
  static constexpr const char* kFileName = "analytics_queue.sqlite";
  // How long a statement waits for another instance of the app holding the file.
  static constexpr int kDefaultBusyTimeoutMs = 2000;

  // Opens (or creates) the queue at `path`. A file that is not a database (or fails its quick
  // check) is moved aside to "<path>.broken" (logged) and a new queue is created. A file that
  // cannot be opened for any other reason, such as another process holding it locked, is left
  // as it is: this run keeps its events in memory (logged), and they last for this run only.
  SqliteAnalyticsQueue(const std::string& path, std::unique_ptr<AnalyticsTransport> transport,
                       Log* log = nullptr, int64_t maxEvents = kDefaultMaxEvents,
                       int busyTimeoutMs = kDefaultBusyTimeoutMs);
};

}  // namespace quillora
