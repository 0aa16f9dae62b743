#pragma once
// The content server's HTTP/1.1 transport: one thread owns every connection and reads
// request heads and bodies without blocking, within size limits and deadlines; a small pool
// of workers only ever sees complete requests. So a client that sends slowly, sends nothing
// or never reads its reply holds a few bytes of buffer and no worker, and is cut off when its
// deadline passes; a few of them cannot starve everyone else.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tools/content-server/request_head.h"

namespace quillora::content_server {

struct HttpServerLimits : HeadLimits {
  std::size_t maxBody = 1024 * 1024;  // larger bodies get 413
  // A declared body over maxBody but within this much is read and dropped so the connection
  // stays usable; past it the connection is closed after the 413.
  std::size_t drainBytes = 16 * 1024 * 1024;
  std::chrono::milliseconds headTimeout{10000};   // from a head's first byte to its blank line
  std::chrono::milliseconds bodyTimeout{30000};   // from the head's end to the body's last byte
  std::chrono::milliseconds idleTimeout{2000};    // an open connection with no request begun
  std::chrono::milliseconds writeTimeout{10000};  // with no byte of a reply taken by the client
  std::size_t maxConnections = 512;               // more are accepted and closed at once
  int workers = 8;
};

// A complete request as the workers see it.
struct ServerRequest {
  RequestHead head;
  std::string body;
  std::string remoteAddress;
  int remotePort = 0;
  int localPort = 0;
};

// What a worker decided. The transport adds Content-Length and Connection itself.
struct ServerReply {
  int status = 200;
  std::string contentType;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  // Advertise the whole body but send only this many of its bytes, then close.
  std::optional<std::size_t> truncateAfter;
  bool drop = false;    // close the connection without any reply
  std::string logNote;  // appended to the request's log line
};

class HttpServer {
 public:
  using Handler = std::function<ServerReply(ServerRequest&)>;
  // The reply to a request the transport refuses itself (status 400, 408, 413, 414, 431,
  // 501, 505 ...); `head` is set once the head was read.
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
  // Starts the connection thread and the workers.
  void Start();
  // Stops taking connections, lets the requests in flight finish and write their replies
  // (for a few seconds at most), then closes everything.
  void Stop();

 private:
  struct Connection;
  struct Job {
    uint64_t connection;
    ServerRequest request;
  };
  struct Done {
    uint64_t connection;
    std::string method;
    std::string target;
    ServerReply reply;
    bool keepAlive;
  };

  void Loop();
  void Work();
  void Accept();
  void OnReadable(Connection& c);
  void OnWritable(Connection& c);
  // Moves a connection on with the bytes it has; false when it was closed.
  bool Advance(Connection& c);
  bool ReadBody(Connection& c);
  void Dispatch(Connection& c);
  void Refuse(Connection& c, int status, const std::string& why, bool haveHead);
  void QueueReply(Connection& c, const std::string& method, const std::string& target,
                  ServerReply reply, bool keepAlive);
  void FinishWrite(Connection& c);
  void BeginLingeringClose(Connection& c);
  void Close(uint64_t id);
  void Watch(Connection& c, bool read, bool write);
  void Wake();

  HttpServerLimits _limits;
  Handler _handler;
  Refusal _refusal;
  Logger _log;
  int _listenFd = -1;
  int _epollFd = -1;
  int _wakeFd = -1;
  int _port = 0;
  std::atomic<bool> _stop{false};
  std::thread _loop;
  std::vector<std::thread> _workers;

  uint64_t _nextId = 1;
  std::unordered_map<uint64_t, std::unique_ptr<Connection>> _connections;

  std::mutex _queueMutex;
  std::condition_variable _queueSignal;
  std::deque<Job> _jobs;
  bool _queueClosed = false;
  std::mutex _doneMutex;
  std::vector<Done> _done;
};

}  // namespace quillora::content_server
