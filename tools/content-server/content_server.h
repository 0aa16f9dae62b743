#pragma once
// The reference content server: serves the content tree, takes card reviews and analytics
// batches, and misbehaves on request (see fault_rules.h). It runs on its own thread, so
// tests can start one in their own process on 127.0.0.1 with an ephemeral port.
//
// It also remembers the requests it was sent (method, path, headers), so a test can check
// what a client asked for, or that it asked for nothing.
//
// Paths answered besides the content routes, only to loopback clients, never faulted and not
// remembered: "admin/faults": GET lists the rules, POST adds the rules given one per line in
// the body, DELETE removes all rules or, with "?pattern=P", the one rule with that pattern;
// "admin/requests": GET lists the remembered requests, DELETE forgets them.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "tools/content-server/fault_rules.h"
#include "tools/content-server/server_options.h"

namespace quillora::content_server {

class ContentRouter;
class HttpServer;
class ServerDatabase;
struct Incoming;
struct Reply;
struct RequestHead;
struct ServerReply;
struct ServerRequest;

// One request as the server received it.
struct SeenRequest {
  std::string method;
  std::string path;                            // decoded, without the leading "/"
  std::string query;                           // as sent, without the "?"
  std::map<std::string, std::string> headers;  // lower-case names
};

class ContentServer {
 public:
  explicit ContentServer(ServerOptions options);
  ~ContentServer();
  ContentServer(const ContentServer&) = delete;
  ContentServer& operator=(const ContentServer&) = delete;

  // Opens the database, binds and starts serving; false (with the reason) when any step fails
  // or the server already runs. The rules of ServerOptions::faults are (re)added each time.
  bool Start(std::string* error = nullptr);
  // Stops listening, ends waits of delay faults, finishes the requests in flight and closes
  // the database. Start may be called again afterwards.
  void Stop();
  bool Running() const { return _running; }
  int Port() const { return _port; }
  std::string BaseUrl() const;

  // Faults, live while the server runs and kept across Stop and Start.
  bool AddFault(std::string_view text, std::string* error = nullptr);
  void AddFault(Fault fault) { _faults.Set(std::move(fault)); }
  bool RemoveFault(std::string_view pattern) { return _faults.Remove(pattern); }
  void ClearFaults() { _faults.Clear(); }
  std::vector<std::string> Faults() const { return _faults.Describe(); }
  // Ends the waits of delay faults now: each waiting request goes on as if its delay had run
  // out. A test holds replies back with a long delay until it has seen what the client did
  // meanwhile, instead of guessing how long that takes.
  void ReleaseDelays();

  // The requests received since the start or the last ForgetRequests, oldest first (at most
  // the latest kSeenRequestLimit).
  std::vector<SeenRequest> SeenRequests() const;
  void ForgetRequests();
  static constexpr std::size_t kSeenRequestLimit = 10000;

 private:
  // Runs on the transport's threads, with the whole request read; a delay fault answers a
  // held reply, which the transport completes later without a thread waiting for it.
  ServerReply Handle(ServerRequest& req);
  Reply Admin(const Incoming& request);
  Reply AdminFaults(const Incoming& request);
  Reply AdminRequests(const Incoming& request);
  void Remember(const RequestHead& head);

  ServerOptions _options;
  FaultTable _faults;
  std::unique_ptr<ServerDatabase> _db;
  std::unique_ptr<ContentRouter> _router;
  std::unique_ptr<HttpServer> _http;
  bool _running = false;
  int _port = 0;

  std::mutex _logMutex;
  mutable std::mutex _seenMutex;
  std::deque<SeenRequest> _seen;
};

}  // namespace quillora::content_server
