#pragma once
// The content server's HTTP/1.1 transport, on libmicrohttpd: a small pool of threads, each
// polling its own connections, owns every connection. The library keeps each connection within a
// fixed memory pool, caps the connections per client address, and closes connections that
// stay silent. One thread accepts, and pauses while the process is out of descriptors. On top
// of the library this layer keeps what the content server promises its clients and its tests:
// - request heads are read strictly (see request_head.h): header names are tokens, no bare CR,
//   no NUL, no folded lines, one Content-Length;
// - a head must arrive whole within a deadline from its start, and a body within a deadline
//   from the head's end, however slowly it trickles (408 otherwise);
// - bodies over the limit are read and dropped up to a bound, so the connection stays usable;
// - a reply may be held back (a delay fault) without holding a thread: the connection is
//   suspended and a timer resumes it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tools/content-server/request_head.h"

struct MHD_Daemon;
struct MHD_Connection;

namespace quillora::content_server {

struct HttpServerLimits : HeadLimits {
  std::size_t maxBody = 1024 * 1024;  // larger bodies get 413
  // A declared body over maxBody but within this much is read and dropped so the connection
  // stays usable; past it the connection is closed after the 413.
  std::size_t drainBytes = 16 * 1024 * 1024;
  // From a request line to its blank line; and, with idleTimeout, from a connection's start
  // (or its last reply) to the end of its next request line.
  std::chrono::milliseconds headTimeout{10000};
  std::chrono::milliseconds bodyTimeout{30000};  // from the head's end to the body's last byte
  // A connection silent this long is closed: no request begun, or a reply not taken.
  std::chrono::seconds idleTimeout{10};
  // Connections from one client address; more from it are accepted and closed at once.
  std::size_t maxConnectionsPerAddress = 512;
  // Each connection's buffers (its head, the reply's head) live in a pool of this size.
  std::size_t connectionMemory = 64 * 1024;
  int threads = 4;
};

// A complete request as the handler sees it.
struct ServerRequest {
  RequestHead head;
  std::string body;
  std::string remoteAddress;
};

struct ServerReply;

// A reply held back: after `ms` (or a release, see HttpServer::ReleaseHolds), `then` gives
// the reply, told whether the server is stopping meanwhile.
struct HeldReply {
  int ms = 0;
  std::uint64_t releasesBefore = 0;  // HttpServer::Releases() read before the hold was decided
  std::function<ServerReply(bool stopping)> then;
};

// What the handler decided. The transport adds Content-Length and Connection itself.
struct ServerReply {
  int status = 200;
  std::string contentType;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  // A body of unknown length, sent in chunks: each call gives the next piece, an empty
  // one ends the body. Used instead of `body` when set.
  std::function<std::string()> stream;
  // Advertise the whole body but send only this many of its bytes, then close.
  std::optional<std::size_t> truncateAfter;
  bool drop = false;                // close the connection without any reply
  std::string logNote;              // appended to the request's log line
  std::shared_ptr<HeldReply> hold;  // when set, nothing else counts yet
};

class HttpServer {
 public:
  using Handler = std::function<ServerReply(ServerRequest&)>;
  // The reply to a request the transport refuses itself (status 400, 408, 413, 414, 431,
  // 501 ...); `head` is set once the head was read.
  using Refusal =
      std::function<ServerReply(int status, const std::string& why, const RequestHead* head)>;
  // One line per request once its reply went out (or the connection was dropped).
  using Logger = std::function<void(const std::string& line)>;

  HttpServer(HttpServerLimits limits, Handler handler, Refusal refusal, Logger log);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds and listens; port 0 picks a free one. False with the reason (the system's text).
  bool Listen(const std::string& host, int port, std::string* error);
  int Port() const { return _port; }
  // Starts serving on the socket Listen opened; false with the reason.
  bool Start(std::string* error);
  // Stops taking connections, answers held replies as stopping, lets the requests in flight
  // finish (for a few seconds at most), then closes everything.
  void Stop();

  // Ends every hold under way now; a hold whose `releasesBefore` is older than the latest
  // release ends as soon as it begins.
  void ReleaseHolds();
  std::uint64_t Releases();

  struct Request;
  struct Connection;

 private:
  class Timers;
  friend struct Glue;

  int Access(MHD_Connection* mhd, Request& r, const char* method, const char* version,
             const char* upload, std::size_t* uploadSize);
  int Queue(MHD_Connection* mhd, Request& r, ServerReply reply, bool close);
  int Refuse(MHD_Connection* mhd, Request& r, int status, const std::string& why);
  void Hold(MHD_Connection* mhd, Request& r, std::shared_ptr<HeldReply> hold);
  void Resume(Request& r);
  // Answers 408 on a connection whose head or body is late, and stops its reading.
  void Expire(const std::shared_ptr<Connection>& c);
  void ArmDeadline(const std::shared_ptr<Connection>& c, std::chrono::milliseconds after);
  std::size_t ConnectionLimit() const;
  // How many connections may be open at once: the descriptor limit less a reserve.
  std::size_t ConnectionBudget() const;
  void AcceptLoop();
  bool AbandonedBeforeAccept(int fd);
  void ConnectionClosed();

  HttpServerLimits _limits;
  Handler _handler;
  Refusal _refusal;
  Logger _log;
  int _listenFd = -1;
  int _port = 0;
  MHD_Daemon* _daemon = nullptr;
  std::unique_ptr<Timers> _timers;
  std::thread _acceptor;
  std::mutex _acceptMutex;
  std::condition_variable _acceptWake;
  bool _accepting = false;
  std::uint64_t _closedConnections = 0;

  // Held replies and the requests being answered.
  std::mutex _mutex;
  std::condition_variable _changed;
  std::uint64_t _releases = 0;
  bool _stopping = false;
  std::size_t _inFlight = 0;                // heads read whose reply has not gone out yet
  std::map<Request*, std::uint64_t> _held;  // request -> its timer
};

}  // namespace quillora::content_server
