#include "tools/content-server/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace quillora::content_server {
namespace {

using Clock = std::chrono::steady_clock;

// How long Stop lets replies in flight finish.
constexpr std::chrono::seconds kStopGrace{5};

// Makes text from the client fit for one log line: a line feed becomes \x0a and cannot start a new
// line. The backslash is escaped as well, so an escape in the log cannot be mistaken for text the
// client sent. The unsigned char keeps bytes from 0x80 up from turning into negative table
// indexes.
std::string Printable(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      static const char* kHex = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    }
  }
  return out;
}

std::string AddressText(const sockaddr* addr) {
  char text[INET6_ADDRSTRLEN] = {};
  if (!addr) return {};
  if (addr->sa_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(addr)->sin_addr, text, sizeof text);
  } else if (addr->sa_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(addr)->sin6_addr, text, sizeof text);
  }
  return text;
}

// The request head as it came, from the bytes the library parsed in place. The library reads
// a head into one buffer and, while parsing, writes NUL over each line's CR LF (or lone LF),
// over the spaces of the request line and over each header's colon; the head is the
// `headSize` bytes from the method on. Undoing that gives back every byte the strict reader
// must see: a NUL or a bare CR inside a value, a folded line, a lone LF. The request line is
// rebuilt from the method, the target as sent and the version, since the library also cuts the
// query apart in place.
std::optional<std::string> OriginalHead(const char* method, std::size_t headSize,
                                        const std::string& target, const char* version) {
  const std::string_view bytes(method, headSize);
  const std::string_view verb(method);
  const std::string_view ver(version);
  const std::size_t lineEnd = verb.size() + 1 + target.size() + 1 + ver.size();
  if (bytes.size() < lineEnd + 4 || bytes[verb.size()] != '\0' ||
      bytes.substr(verb.size() + 1 + target.size(), 1) != std::string_view("\0", 1) ||
      bytes.substr(lineEnd - ver.size(), ver.size()) != ver ||
      bytes.substr(lineEnd, 2) != std::string_view("\0\0", 2)) {
    return std::nullopt;
  }
  std::string out = std::string(verb) + " " + target + " " + std::string(ver) + "\r\n";
  std::string_view rest = bytes.substr(lineEnd + 2);
  static constexpr std::string_view kLineEnd("\0\0", 2);
  while (true) {
    const std::size_t end = rest.find(kLineEnd);
    if (end == std::string_view::npos) return std::nullopt;
    std::string line(rest.substr(0, end));
    rest.remove_prefix(end + 2);
    if (line.empty()) break;  // the blank line
    // The first NUL is the colon; the library refused lines without one and names with a NUL.
    if (const std::size_t colon = line.find('\0'); colon != std::string::npos) line[colon] = ':';
    out += line + "\r\n";
  }
  if (!rest.empty()) return std::nullopt;
  return out + "\r\n";
}

}  // namespace

// Deadlines and held replies: one thread sleeps until the nearest one and runs it.
class HttpServer::Timers {
 public:
  Timers() : _thread([this] { Run(); }) {}
  ~Timers() {
    {
      std::lock_guard lock(_mutex);
      _stop = true;
    }
    _changed.notify_all();
    _thread.join();
  }
  std::uint64_t Add(Clock::time_point when, std::function<void()> action) {
    std::lock_guard lock(_mutex);
    const std::uint64_t id = ++_next;
    _due.emplace(when, id);
    _actions.emplace(id, std::move(action));
    _changed.notify_all();
    return id;
  }
  void Cancel(std::uint64_t id) {
    std::lock_guard lock(_mutex);
    _actions.erase(id);
  }

 private:
  void Run() {
    std::unique_lock lock(_mutex);
    while (!_stop) {
      if (_due.empty()) {
        _changed.wait(lock);
        continue;
      }
      auto first = _due.begin();
      if (first->first > Clock::now()) {
        _changed.wait_until(lock, first->first);
        continue;
      }
      const std::uint64_t id = first->second;
      _due.erase(first);
      auto action = _actions.find(id);
      if (action == _actions.end()) continue;  // cancelled
      std::function<void()> run = std::move(action->second);
      _actions.erase(action);
      lock.unlock();
      run();
      lock.lock();
    }
  }

  std::mutex _mutex;
  std::condition_variable _changed;
  bool _stop = false;
  std::uint64_t _next = 0;
  std::multimap<Clock::time_point, std::uint64_t> _due;
  std::map<std::uint64_t, std::function<void()>> _actions;
  std::thread _thread;
};

// One client connection, shared by the library's thread that serves it and the timer thread.
struct HttpServer::Connection {
  std::mutex mutex;
  int fd = -1;
  std::string remoteAddress;
  bool closed = false;
  bool reading = true;  // a head or a body is on its way: a deadline answers 408
  bool expired = false;
  std::uint64_t deadline = 0;  // the timer armed for it, or 0
  std::string target;          // of the request being read, for the log
};

// One request, from its request line to its reply.
struct HttpServer::Request {
  std::shared_ptr<Connection> connection;
  MHD_Connection* mhd = nullptr;
  std::string target;  // as sent
  std::string method;
  bool started = false;     // the head was read
  bool counted = false;     // in _inFlight
  bool dispatched = false;  // the handler saw it
  ServerRequest request;
  std::size_t received = 0;  // body bytes, kept or not
  bool dropping = false;     // the body is over the limit: read and thrown away
  std::shared_ptr<HeldReply> hold;
  bool resumed = false;
  bool stoppingOnResume = false;
  int status = 0;
  bool dropped = false;
  std::string logNote;
};

// The library's callbacks, as plain functions with its signatures.
struct Glue {
  static HttpServer::Connection* ConnectionOf(MHD_Connection* mhd) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(mhd, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    if (!info || !info->socket_context) return nullptr;
    return static_cast<std::shared_ptr<HttpServer::Connection>*>(info->socket_context)->get();
  }

  static void OnConnection(void* self, MHD_Connection* mhd, void** socketContext,
                           MHD_ConnectionNotificationCode what) {
    auto& server = *static_cast<HttpServer*>(self);
    if (what == MHD_CONNECTION_NOTIFY_STARTED) {
      auto c = std::make_shared<HttpServer::Connection>();
      if (const auto* info = MHD_get_connection_info(mhd, MHD_CONNECTION_INFO_CONNECTION_FD))
        c->fd = info->connect_fd;
      if (const auto* info = MHD_get_connection_info(mhd, MHD_CONNECTION_INFO_CLIENT_ADDRESS))
        c->remoteAddress = AddressText(info->client_addr);
      *socketContext = new std::shared_ptr<HttpServer::Connection>(c);
      // A request line must begin before the library's silence limit, and end a head's time
      // after that, however slowly its bytes come.
      server.ArmDeadline(c, server._limits.idleTimeout + server._limits.headTimeout);
      return;
    }
    auto* held = static_cast<std::shared_ptr<HttpServer::Connection>*>(*socketContext);
    if (!held) return;
    {
      std::lock_guard lock((*held)->mutex);
      (*held)->closed = true;
      if ((*held)->deadline) server._timers->Cancel((*held)->deadline);
      (*held)->deadline = 0;
    }
    delete held;
    *socketContext = nullptr;
    server.ConnectionClosed();
  }

  static void* OnRequestLine(void* self, const char* uri, MHD_Connection* mhd) {
    auto& server = *static_cast<HttpServer*>(self);
    auto* r = new HttpServer::Request;
    r->target = uri ? uri : "";
    r->mhd = mhd;
    if (const MHD_ConnectionInfo* info =
            MHD_get_connection_info(mhd, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        info && info->socket_context) {
      r->connection = *static_cast<std::shared_ptr<HttpServer::Connection>*>(info->socket_context);
      {
        std::lock_guard lock(r->connection->mutex);
        r->connection->target = r->target;
        r->connection->reading = true;
      }
      server.ArmDeadline(r->connection, server._limits.headTimeout);
    }
    return r;
  }

  static MHD_Result OnAccess(void* self, MHD_Connection* mhd, const char* /*url*/,
                             const char* method, const char* version, const char* upload,
                             std::size_t* uploadSize, void** requestContext) {
    auto& server = *static_cast<HttpServer*>(self);
    auto* r = static_cast<HttpServer::Request*>(*requestContext);
    if (!r) return MHD_NO;  // every request line makes one; without it nothing is known
    return server.Access(mhd, *r, method, version, upload, uploadSize) ? MHD_YES : MHD_NO;
  }

  static void OnCompleted(void* self, MHD_Connection* mhd, void** requestContext,
                          MHD_RequestTerminationCode why) {
    auto& server = *static_cast<HttpServer*>(self);
    auto* r = static_cast<HttpServer::Request*>(*requestContext);
    if (!r) return;
    *requestContext = nullptr;
    std::string status;
    if (r->dropped) {
      status = "dropped";
    } else if (r->status) {
      status = std::to_string(r->status);
    } else if (const auto* info = MHD_get_connection_info(mhd, MHD_CONNECTION_INFO_HTTP_STATUS);
               info && info->http_status) {
      status = std::to_string(info->http_status);
    } else {
      status = "closed";
    }
    const bool expired = r->connection && [&] {
      std::lock_guard lock(r->connection->mutex);
      return r->connection->expired;
    }();
    // A request that timed out was logged when its 408 went out.
    if (server._log && !expired) {
      server._log(Printable(r->method.empty() ? "-" : r->method) + " " + Printable(r->target) +
                  " " + status + r->logNote);
    }
    if (r->connection && why == MHD_REQUEST_TERMINATED_COMPLETED_OK) {
      // The connection waits for its next request.
      {
        std::lock_guard lock(r->connection->mutex);
        r->connection->reading = true;
        r->connection->target.clear();
      }
      server.ArmDeadline(r->connection, server._limits.idleTimeout + server._limits.headTimeout);
    }
    if (r->counted) {
      std::lock_guard lock(server._mutex);
      --server._inFlight;
      server._changed.notify_all();
    }
    delete r;
  }

  static std::size_t KeepEscapes(void*, MHD_Connection*, char* text) {
    // Targets and query values are decoded by the request reader, once.
    return std::strlen(text);
  }

  struct Body {
    std::string bytes;
    std::size_t send = 0;  // bytes given before the reply is cut short
    std::function<std::string()> stream;
    std::string piece;  // of a stream, not yet given
    std::size_t at = 0;
  };

  static ssize_t ReadCut(void* cls, uint64_t pos, char* buffer, std::size_t max) {
    auto& body = *static_cast<Body*>(cls);
    if (pos >= body.send) return MHD_CONTENT_READER_END_WITH_ERROR;
    const std::size_t n = std::min<std::size_t>(max, body.send - pos);
    std::memcpy(buffer, body.bytes.data() + pos, n);
    return static_cast<ssize_t>(n);
  }

  static ssize_t ReadStream(void* cls, uint64_t, char* buffer, std::size_t max) {
    auto& body = *static_cast<Body*>(cls);
    if (body.at == body.piece.size()) {
      try {
        body.piece = body.stream();
      } catch (const std::exception&) {
        return MHD_CONTENT_READER_END_WITH_ERROR;
      }
      body.at = 0;
      if (body.piece.empty()) return MHD_CONTENT_READER_END_OF_STREAM;
    }
    const std::size_t n = std::min(max, body.piece.size() - body.at);
    std::memcpy(buffer, body.piece.data() + body.at, n);
    body.at += n;
    return static_cast<ssize_t>(n);
  }

  static void FreeBody(void* cls) { delete static_cast<Body*>(cls); }
};

HttpServer::HttpServer(HttpServerLimits limits, Handler handler, Refusal refusal, Logger log)
    : _limits(std::move(limits)),
      _handler(std::move(handler)),
      _refusal(std::move(refusal)),
      _log(std::move(log)) {}

HttpServer::~HttpServer() {
  Stop();
  // Stop does nothing if the loop was never started, so a socket that only got as far as Listen is
  // closed here.
  if (_listenFd >= 0) close(_listenFd);
}

bool HttpServer::Listen(const std::string& host, int port, std::string* error) {
  const std::string where = (host.find(':') != std::string::npos ? "[" + host + "]" : host) +
                            (port ? ":" + std::to_string(port) : std::string());
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
    if (error) *error = "cannot listen on " + where + ": " + gai_strerror(rc);
    return false;
  }
  std::string why = "no address";
  for (addrinfo* a = found; a; a = a->ai_next) {
    int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
    if (fd < 0) {
      why = std::strerror(errno);
      continue;
    }
    // SO_REUSEADDR only: a busy port must be an error, not a second server sharing it.
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (bind(fd, a->ai_addr, a->ai_addrlen) == 0 && listen(fd, SOMAXCONN) == 0) {
      _listenFd = fd;
      break;
    }
    why = std::strerror(errno);
    close(fd);
  }
  freeaddrinfo(found);
  if (_listenFd < 0) {
    if (error) *error = "cannot listen on " + where + ": " + why;
    return false;
  }
  sockaddr_storage addr{};
  socklen_t size = sizeof addr;
  getsockname(_listenFd, reinterpret_cast<sockaddr*>(&addr), &size);
  _port = addr.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6&>(addr).sin6_port)
                                     : ntohs(reinterpret_cast<sockaddr_in&>(addr).sin_port);
  return true;
}

std::size_t HttpServer::ConnectionLimit() const {
  // Connections are bounded by the descriptors the process may open (see AcceptLoop). The
  // library's own count limit, shared out among the pool's threads, is set past that on
  // purpose: in 0.9.75 a pool thread that meets its share leaves connections it had taken
  // unserved and unclosed, so no thread may ever meet it.
  const std::size_t threads = static_cast<std::size_t>(std::max(1, _limits.threads));
  rlimit limit{};
  std::size_t descriptors = 1u << 20;
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    descriptors = std::min<std::size_t>(descriptors, limit.rlim_cur);
  return std::min<std::size_t>(descriptors * threads, UINT32_MAX / 2);
}

std::size_t HttpServer::ConnectionBudget() const {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1u << 20;
  const std::size_t descriptors = limit.rlim_cur;
  const std::size_t threads = static_cast<std::size_t>(std::max(1, _limits.threads));
  // The listening socket, each pool thread's wake-up pair, the database's files,
  // and a file open per thread while a reply is read: an eighth of the limit, 16 at least.
  const std::size_t reserve = std::max<std::size_t>({16, 4 * threads + 8, descriptors / 8});
  return descriptors > reserve ? descriptors - reserve : 1;
}

bool HttpServer::Start(std::string* error) {
  {
    std::lock_guard lock(_mutex);
    _stopping = false;
    _inFlight = 0;
  }
  _timers = std::make_unique<Timers>();
  const unsigned threads = static_cast<unsigned>(std::max(1, _limits.threads));
  // Pool threads poll (level-triggered): with the library's epoll (edge-triggered), a
  // connection handed over from the acceptor while its request was already waiting was now
  // and then never read, and closed unanswered at its idle time-out.
  _daemon = MHD_start_daemon(
      MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_POLL | MHD_ALLOW_SUSPEND_RESUME |
          MHD_USE_NO_LISTEN_SOCKET | MHD_USE_ITC,
      0, nullptr, nullptr, &Glue::OnAccess, this, MHD_OPTION_THREAD_POOL_SIZE, threads,
      MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned>(ConnectionLimit()),
      MHD_OPTION_PER_IP_CONNECTION_LIMIT, static_cast<unsigned>(_limits.maxConnectionsPerAddress),
      MHD_OPTION_CONNECTION_MEMORY_LIMIT, _limits.connectionMemory, MHD_OPTION_CONNECTION_TIMEOUT,
      static_cast<unsigned>(_limits.idleTimeout.count()), MHD_OPTION_NOTIFY_CONNECTION,
      &Glue::OnConnection, this, MHD_OPTION_URI_LOG_CALLBACK, &Glue::OnRequestLine, this,
      MHD_OPTION_NOTIFY_COMPLETED, &Glue::OnCompleted, this, MHD_OPTION_UNESCAPE_CALLBACK,
      &Glue::KeepEscapes, this, MHD_OPTION_END);
  if (!_daemon) {
    if (error) *error = "cannot start the HTTP server";
    _timers.reset();
    return false;
  }
  _accepting = true;
  _acceptor = std::thread([this] { AcceptLoop(); });
  return true;
}

void HttpServer::AcceptLoop() {
  // Connections are taken here and handed to the library's pool. They never take the last
  // descriptors: a request needs one more for the file it serves, and the database and the
  // pool need theirs, so a server full of idle connections still answers the ones it has.
  // Descriptors are handed out lowest first, so a connection's number tells how few are
  // left: past the budget, and when accept fails for want of a descriptor, taking waits
  // until a connection closes, or a quarter second at most (the listening socket stays
  // readable, so retrying at once would spin).
  const auto budget = static_cast<int>(std::min<std::size_t>(ConnectionBudget(), INT_MAX));
  auto waitForAClose = [this] {
    std::unique_lock lock(_acceptMutex);
    const std::uint64_t closedBefore = _closedConnections;
    _acceptWake.wait_for(lock, std::chrono::milliseconds(250),
                         [&] { return !_accepting || _closedConnections != closedBefore; });
  };
  while (true) {
    {
      std::lock_guard lock(_acceptMutex);
      if (!_accepting) return;
    }
    pollfd wanted{_listenFd, POLLIN, 0};
    if (poll(&wanted, 1, -1) < 0 && errno != EINTR) return;
    while (true) {
      sockaddr_storage addr{};
      socklen_t size = sizeof addr;
      const int fd = accept4(_listenFd, reinterpret_cast<sockaddr*>(&addr), &size,
                             SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd >= 0) {
        if (AbandonedBeforeAccept(fd)) {
          close(fd);
          continue;
        }
        // Refused by the library (past an address's share) means closed by it.
        MHD_add_connection(_daemon, fd, reinterpret_cast<sockaddr*>(&addr), size);
        if (fd < budget) continue;
        waitForAClose();
        break;
      }
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
        waitForAClose();
      break;  // EAGAIN, a pause, or the socket shut down by Stop
    }
  }
}

bool HttpServer::AbandonedBeforeAccept(int fd) {
  // A client that sent part of a head and closed while its connection waited to be accepted
  // can never be answered. The library would read those bytes and wait for the rest until the
  // connection's time-out, holding a descriptor all that while (which matters most when
  // descriptors are short).
  pollfd state{fd, POLLRDHUP, 0};
  if (poll(&state, 1, 0) != 1 || !(state.revents & (POLLRDHUP | POLLHUP | POLLERR))) return false;
  std::string pending(static_cast<std::size_t>(_limits.connectionMemory), '\0');
  const ssize_t n = recv(fd, pending.data(), pending.size(), MSG_PEEK | MSG_DONTWAIT);
  if (n <= 0) return true;
  return std::string_view(pending.data(), static_cast<std::size_t>(n)).find("\r\n\r\n") ==
         std::string_view::npos;
}

void HttpServer::ConnectionClosed() {
  {
    std::lock_guard lock(_acceptMutex);
    ++_closedConnections;
  }
  _acceptWake.notify_all();
}

void HttpServer::Stop() {
  if (!_daemon) return;
  // No new connections: shutting the listening socket down wakes the acceptor.
  {
    std::lock_guard lock(_acceptMutex);
    _accepting = false;
  }
  _acceptWake.notify_all();
  shutdown(_listenFd, SHUT_RDWR);
  _acceptor.join();
  close(_listenFd);
  _listenFd = -1;
  std::vector<Request*> resume;
  {
    std::unique_lock lock(_mutex);
    _stopping = true;
    for (auto& [r, timer] : _held) {
      _timers->Cancel(timer);
      r->resumed = true;
      r->stoppingOnResume = true;
      resume.push_back(r);
    }
    _held.clear();
  }
  for (Request* r : resume) MHD_resume_connection(r->mhd);
  {
    std::unique_lock lock(_mutex);
    _changed.wait_for(lock, kStopGrace, [this] { return _inFlight == 0 && _held.empty(); });
  }
  MHD_stop_daemon(_daemon);
  _daemon = nullptr;
  _timers.reset();
}

std::uint64_t HttpServer::Releases() {
  std::lock_guard lock(_mutex);
  return _releases;
}

void HttpServer::ReleaseHolds() {
  std::vector<Request*> resume;
  {
    std::lock_guard lock(_mutex);
    ++_releases;
    for (auto& [r, timer] : _held) {
      _timers->Cancel(timer);
      r->resumed = true;
      resume.push_back(r);
    }
    _held.clear();
  }
  for (Request* r : resume) MHD_resume_connection(r->mhd);
}

void HttpServer::ArmDeadline(const std::shared_ptr<Connection>& c,
                             std::chrono::milliseconds after) {
  std::weak_ptr<Connection> weak = c;
  std::lock_guard lock(c->mutex);
  if (c->closed || !_timers) return;
  if (c->deadline) _timers->Cancel(c->deadline);
  c->deadline = _timers->Add(Clock::now() + after, [this, weak] {
    if (auto connection = weak.lock()) Expire(connection);
  });
}

void HttpServer::Expire(const std::shared_ptr<Connection>& c) {
  std::string target;
  {
    std::lock_guard lock(c->mutex);
    c->deadline = 0;
    if (c->closed || !c->reading || c->expired) return;
    c->expired = true;
    target = c->target;
  }
  ServerReply reply = _refusal(408, "the request did not arrive in time", nullptr);
  std::string out = "HTTP/1.1 408 Request Timeout\r\n";
  if (!reply.contentType.empty()) out += "Content-Type: " + reply.contentType + "\r\n";
  out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
  out += reply.body;
  {
    std::lock_guard lock(c->mutex);
    if (c->closed) return;
    // The library sends nothing while a request is still arriving, so the reply goes out on
    // the socket directly. Shutting the socket down ends the exchange for the client and shows
    // the library the end of the stream, so it closes the connection at once.
    [[maybe_unused]] auto n = send(c->fd, out.data(), out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    shutdown(c->fd, SHUT_RDWR);
  }
  if (_log) _log("- " + Printable(target.empty() ? "-" : target) + " 408");
}

int HttpServer::Access(MHD_Connection* mhd, Request& r, const char* method, const char* version,
                       const char* upload, std::size_t* uploadSize) {
  Connection* c = r.connection.get();
  auto timedOut = [&] {
    if (!c) return false;
    std::lock_guard lock(c->mutex);
    return c->expired;
  };

  if (r.hold) {
    if (!r.resumed) return 1;
    auto hold = std::move(r.hold);
    ServerReply reply;
    try {
      reply = hold->then(r.stoppingOnResume);
    } catch (const std::exception&) {
      reply = _refusal(500, "the request could not be answered", &r.request.head);
    }
    return Queue(mhd, r, std::move(reply), false);
  }

  if (!r.started) {
    r.started = true;
    r.mhd = mhd;
    r.method = method ? method : "";
    if (timedOut()) return 0;
    {
      std::lock_guard lock(_mutex);
      ++_inFlight;
      r.counted = true;
    }
    const MHD_ConnectionInfo* size =
        MHD_get_connection_info(mhd, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE);
    auto original = size && method && version
                        ? OriginalHead(method, size->header_size, r.target, version)
                        : std::nullopt;
    if (!original) return Refuse(mhd, r, 400, "malformed request head");
    HeadProblem problem;
    auto head = ParseRequestHead(*original, _limits, &problem);
    if (!head) return Refuse(mhd, r, problem.status, problem.why);
    r.request.head = std::move(*head);
    r.request.remoteAddress = c ? c->remoteAddress : std::string();
    const auto& h = r.request.head;
    const std::size_t length = h.contentLength.value_or(0);
    if (length > _limits.drainBytes || (h.expectContinue && length > _limits.maxBody)) {
      return Refuse(mhd, r, 413, "the request body is too large");
    }
    // The library reads the body, if any (answering 100-continue first when asked), hands it
    // over in pieces and then calls once more with none: the request is answered then. A
    // reply queued before that would make the library close the connection after it.
    if (c && (h.chunked || length > 0)) ArmDeadline(r.connection, _limits.bodyTimeout);
    return 1;
  } else if (*uploadSize > 0) {
    if (timedOut()) return 0;
    const std::size_t n = *uploadSize;
    *uploadSize = 0;
    r.received += n;
    if (!r.dropping && r.request.body.size() + n <= _limits.maxBody) {
      r.request.body.append(upload, n);
    } else {
      r.dropping = true;
      r.request.body.clear();
    }
    if (r.received > _limits.drainBytes)
      return Refuse(mhd, r, 413, "the request body is too large");
    return 1;
  } else if (r.dispatched) {
    return 1;  // answered already
  }

  // The whole request is here.
  if (c) {
    std::lock_guard lock(c->mutex);
    if (c->expired) return 0;
    c->reading = false;
    if (c->deadline) _timers->Cancel(c->deadline);
    c->deadline = 0;
  }
  r.dispatched = true;
  if (r.dropping) {
    // Read to its end, so the connection is still in step for the next request.
    return Queue(mhd, r, _refusal(413, "the request body is too large", &r.request.head), false);
  }
  ServerReply reply;
  try {
    reply = _handler(r.request);
  } catch (const std::exception&) {
    reply = _refusal(500, "the request could not be answered", &r.request.head);
  }
  if (reply.hold) {
    Hold(mhd, r, std::move(reply.hold));
    return 1;
  }
  return Queue(mhd, r, std::move(reply), false);
}

int HttpServer::Refuse(MHD_Connection* mhd, Request& r, int status, const std::string& why) {
  const RequestHead* head = r.request.head.method.empty() ? nullptr : &r.request.head;
  // The bytes after a refused head cannot be trusted to start the next request.
  return Queue(mhd, r, _refusal(status, why, head), true);
}

void HttpServer::Hold(MHD_Connection* mhd, Request& r, std::shared_ptr<HeldReply> hold) {
  MHD_suspend_connection(mhd);
  r.hold = std::move(hold);
  bool now = false;
  {
    std::lock_guard lock(_mutex);
    if (_stopping || r.hold->releasesBefore != _releases || r.hold->ms <= 0) {
      now = true;
      r.resumed = true;
      r.stoppingOnResume = _stopping;
    } else {
      Request* held = &r;
      _held[held] =
          _timers->Add(Clock::now() + std::chrono::milliseconds(r.hold->ms), [this, held] {
            {
              std::lock_guard inner(_mutex);
              if (!_held.erase(held)) return;  // released or stopped meanwhile
              held->resumed = true;
            }
            MHD_resume_connection(held->mhd);
          });
    }
  }
  if (now) MHD_resume_connection(mhd);
}

int HttpServer::Queue(MHD_Connection* mhd, Request& r, ServerReply reply, bool close) {
  if (Connection* c = r.connection.get()) {
    std::lock_guard lock(c->mutex);
    c->reading = false;
    if (c->deadline) _timers->Cancel(c->deadline);
    c->deadline = 0;
  }
  r.status = reply.status;
  r.logNote = reply.logNote;
  if (reply.drop) {
    r.dropped = true;
    return 0;
  }
  MHD_Response* response = nullptr;
  if (reply.stream) {
    auto* body = new Glue::Body;
    body->stream = std::move(reply.stream);
    response = MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, 64 * 1024, &Glue::ReadStream,
                                                 body, &Glue::FreeBody);
    if (!response) delete body;
  } else if (reply.truncateAfter) {
    auto* body = new Glue::Body;
    body->send = std::min(*reply.truncateAfter, reply.body.size());
    const std::size_t advertised = std::max(reply.body.size(), body->send + 1);
    body->bytes = std::move(reply.body);
    response = MHD_create_response_from_callback(advertised, 64 * 1024, &Glue::ReadCut, body,
                                                 &Glue::FreeBody);
    if (!response) delete body;
    close = true;
  } else {
    response = MHD_create_response_from_buffer(reply.body.size(), reply.body.data(),
                                               MHD_RESPMEM_MUST_COPY);
  }
  if (!response) return 0;
  for (const auto& [name, value] : reply.headers)
    MHD_add_response_header(response, name.c_str(), value.c_str());
  if (!reply.contentType.empty())
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, reply.contentType.c_str());
  if (close) MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
  const MHD_Result queued = MHD_queue_response(mhd, static_cast<unsigned>(reply.status), response);
  MHD_destroy_response(response);
  return queued == MHD_YES ? 1 : 0;
}

}  // namespace quillora::content_server
