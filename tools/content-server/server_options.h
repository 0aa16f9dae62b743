#pragma once
// Everything that shapes one run of the reference content server: the content tree it serves,
// where it listens, its database, the names it checks and the limits it puts on requests.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillora::content_server {

struct ServerOptions {
  std::string root;  // the content tree; every static reply is a file below it
  std::string host = "127.0.0.1";
  int port = 8470;     // 0 picks a free port; ContentServer::Port() reports it
  std::string dbPath;  // SQLite file for review counts and analytics; empty: DefaultDatabasePath()
  std::string appName = "Quillora";
  std::string methodOverrideHeader = "X-HTTP-Method-Override";
  std::size_t maxBody = 1024 * 1024;  // larger request bodies get 413
  // A request head must arrive whole this long after its request line, or it gets 408.
  int headTimeoutMs = 10000;
  // Fold stored review counts into the liked/disliked fields of served challenge lists.
  // Off by default so that every static reply is the file's bytes exactly.
  bool mergeReviewCounts = false;
  std::vector<std::string> faults;  // fault rules in the text form of ParseFault
  // Receives one line per request; empty means silent.
  std::function<void(std::string_view)> log;
};

// "$XDG_STATE_HOME/quillora-content-server/content-server.db", with ~/.local/state when that
// is not set (or not an absolute path).
std::string DefaultDatabasePath();

}  // namespace quillora::content_server
