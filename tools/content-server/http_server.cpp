/*
 * Runs a small HTTP/1.1 server with one epoll thread for the sockets and a pool of workers for the
 * handler. Listen must come before Start; the loop reads a request, Dispatch queues it as a job, a
 * worker queues the reply as Done, and Wake brings the loop back to write it. Connections belong
 * to the loop thread, so they need no lock; the two queues between the threads have one each. Stop
 * ends the loop first and the workers after it, and closes the listening socket, so another Start
 * needs another Listen.
 */
#include "tools/content-server/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace quillora::content_server {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kReadChunk = 64 * 1024;
// Most bytes ReadBody lets pile up while it waits for the line end of a chunk size or trailer
// line.
constexpr std::size_t kMaxChunkLine = 1024;
// How long a closing connection is drained, so a client still sending does not get a reset
// that would throw away the reply it has not read yet.
constexpr std::chrono::milliseconds kLingerTime{1000};
// How long Stop lets replies in flight finish.
constexpr std::chrono::seconds kStopGrace{5};

const char* Reason(int status) {
  switch (status) {
    case 100:
      return "Continue";
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 304:
      return "Not Modified";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 411:
      return "Length Required";
    case 413:
      return "Payload Too Large";
    case 414:
      return "URI Too Long";
    case 415:
      return "Unsupported Media Type";
    case 417:
      return "Expectation Failed";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    case 505:
      return "HTTP Version Not Supported";
    default:
      // Any status can be sent, so codes outside the table need a phrase too: 299 reads "OK" and
      // 418 reads "Error".
      return status < 400 ? "OK" : "Error";
  }
}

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

void SetNonBlocking(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
}

void PeerOf(int fd, std::string& address, int& port, int& localPort) {
  sockaddr_storage addr{};
  socklen_t size = sizeof addr;
  char text[INET6_ADDRSTRLEN] = {};
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &size) == 0) {
    if (addr.ss_family == AF_INET) {
      const auto& v4 = reinterpret_cast<const sockaddr_in&>(addr);
      inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
      port = ntohs(v4.sin_port);
    } else if (addr.ss_family == AF_INET6) {
      const auto& v6 = reinterpret_cast<const sockaddr_in6&>(addr);
      inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
      port = ntohs(v6.sin6_port);
    }
  }
  address = text;
  // The first call wrote the length it used into size, so it is set back to the full buffer.
  size = sizeof addr;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) == 0) {
    localPort = addr.ss_family == AF_INET6
                    ? ntohs(reinterpret_cast<const sockaddr_in6&>(addr).sin6_port)
                    : ntohs(reinterpret_cast<const sockaddr_in&>(addr).sin_port);
  }
}

}  // namespace

// One client connection, touched by the loop thread while the server runs; workers get a Job with
// the id and never see this object. A request goes through Head, Body (if it has one), Handling
// and Writing, then back to Head for the next request or on to Lingering.
struct HttpServer::Connection {
  enum class State { Head, Body, Handling, Writing, Lingering };
  // Jobs, replies and epoll events name a connection by this id, not by pointer or descriptor,
  // because it may be closed before they are looked at.
  uint64_t id = 0;
  int fd = -1;
  std::string remoteAddress;
  int remotePort = 0;
  int localPort = 0;
  State state = State::Head;
  // When the loop gives up on the current state. It is ignored while Handling, so a slow handler
  // does not cost the client its connection.
  Clock::time_point deadline;
  std::string in;  // received and not yet consumed
  // The request being read.
  RequestHead head;
  // True while `head` describes the request being read, so a timeout can name that request in its
  // refusal and log line.
  bool haveHead = false;
  std::string body;
  std::size_t bodyLeft = 0;   // Content-Length bodies: bytes still to come
  std::size_t dropped = 0;    // body bytes past the limit, read and thrown away
  std::size_t chunkLeft = 0;  // chunked bodies: bytes left of the current chunk
  enum class Chunk { Size, Data, DataEnd, Trailer } chunk = Chunk::Size;
  // The reply being written.
  std::string out;
  std::size_t sent = 0;
  bool closeAfter = false;
  std::string logLine;
  // Interest last given to epoll.
  bool watchRead = false;
  bool watchWrite = false;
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
  // The first address that can be bound wins and the rest are not tried, so a name with both an
  // IPv4 and an IPv6 address listens on one of them.
  for (addrinfo* a = found; a; a = a->ai_next) {
    int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      why = std::strerror(errno);
      continue;
    }
    // SO_REUSEADDR only: a busy port must be an error, not a second server sharing it.
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (bind(fd, a->ai_addr, a->ai_addrlen) == 0 && listen(fd, 512) == 0) {
      _listenFd = fd;
      break;
    }
    // errno must be read before close, which may overwrite it.
    why = std::strerror(errno);
    close(fd);
  }
  freeaddrinfo(found);
  if (_listenFd < 0) {
    if (error) *error = "cannot listen on " + where + ": " + why;
    return false;
  }
  // Accept calls accept4 until it fails, and on a blocking socket that last call would hang the
  // loop.
  SetNonBlocking(_listenFd);
  // Port 0 lets the kernel choose, so the real number has to be asked for.
  sockaddr_storage addr{};
  socklen_t size = sizeof addr;
  getsockname(_listenFd, reinterpret_cast<sockaddr*>(&addr), &size);
  _port = addr.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6&>(addr).sin6_port)
                                     : ntohs(reinterpret_cast<sockaddr_in&>(addr).sin_port);
  return true;
}

void HttpServer::Start() {
  // Both flags are still set from an earlier Stop and would end the new threads at once.
  _stop = false;
  _queueClosed = false;
  _epollFd = epoll_create1(EPOLL_CLOEXEC);
  _wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = 0;  // 0: the listening socket
  epoll_ctl(_epollFd, EPOLL_CTL_ADD, _listenFd, &ev);
  ev.data.u64 = UINT64_MAX;  // the wake-up
  epoll_ctl(_epollFd, EPOLL_CTL_ADD, _wakeFd, &ev);
  // At least one worker, or queued requests would never be answered.
  for (int i = 0; i < std::max(1, _limits.workers); ++i) _workers.emplace_back([this] { Work(); });
  _loop = std::thread([this] { Loop(); });
}

void HttpServer::Stop() {
  // Not started or already stopped: there are no threads to join.
  if (!_loop.joinable()) return;
  _stop = true;
  Wake();
  // The workers stay up until the loop has ended, because the loop may still be waiting for their
  // replies. Work then empties the job queue before it returns, so Stop also waits for handlers
  // that outlast kStopGrace; their replies are thrown away below.
  _loop.join();
  {
    std::lock_guard lock(_queueMutex);
    _queueClosed = true;
  }
  _queueSignal.notify_all();
  for (auto& worker : _workers) worker.join();
  _workers.clear();
  _jobs.clear();
  _done.clear();
  for (auto& [id, c] : _connections) close(c->fd);
  _connections.clear();
  // Closed only after the joins, as the loop waits on one and workers write to the other through
  // Wake.
  close(_epollFd);
  close(_wakeFd);
  _epollFd = _wakeFd = -1;
  if (_listenFd >= 0) close(_listenFd);
  _listenFd = -1;
}

// Callable from any thread. Several wakes before the loop reads simply add up to one event, and a
// write that fails because the counter is full does no harm, as the descriptor is then readable
// already.
void HttpServer::Wake() {
  uint64_t one = 1;
  if (_wakeFd >= 0) [[maybe_unused]]
    auto n = write(_wakeFd, &one, sizeof one);
}

// epoll is level-triggered here, so watching for something nobody handles would make the loop
// spin. With both off, epoll still reports errors and hang-ups.
void HttpServer::Watch(Connection& c, bool read, bool write) {
  if (c.watchRead == read && c.watchWrite == write) return;
  epoll_event ev{};
  ev.events = (read ? EPOLLIN : 0u) | (write ? EPOLLOUT : 0u);
  ev.data.u64 = c.id;
  epoll_ctl(_epollFd, EPOLL_CTL_MOD, c.fd, &ev);
  c.watchRead = read;
  c.watchWrite = write;
}

// Each pass deals with a stop request, sleeps, handles socket events, queues finished replies and
// then checks deadlines. Closing erases from _connections, so the scans over the map collect ids
// first and close afterwards.
void HttpServer::Loop() {
  std::vector<epoll_event> events(256);
  bool stopping = false;
  Clock::time_point stopBy;
  while (true) {
    // Runs once, on the first pass after Stop. Half-read requests are dropped along with idle
    // connections; those being handled or written may go on until stopBy.
    if (_stop && !stopping) {
      stopping = true;
      stopBy = Clock::now() + kStopGrace;
      epoll_ctl(_epollFd, EPOLL_CTL_DEL, _listenFd, nullptr);
      close(_listenFd);
      _listenFd = -1;
      std::vector<uint64_t> idle;
      for (auto& [id, c] : _connections) {
        if (c->state != Connection::State::Handling && c->state != Connection::State::Writing)
          idle.push_back(id);
      }
      for (uint64_t id : idle) Close(id);
    }
    if (stopping) {
      // A connection in Lingering no longer counts as busy, since its reply has already been
      // handed to the kernel.
      bool busy = std::any_of(_connections.begin(), _connections.end(), [](const auto& entry) {
        return entry.second->state == Connection::State::Handling ||
               entry.second->state == Connection::State::Writing;
      });
      if (!busy || Clock::now() >= stopBy) break;
    }

    // Sleep until the nearest deadline.
    Clock::time_point now = Clock::now();
    // The sleep is capped at one second even if no deadline is near.
    Clock::time_point next = now + std::chrono::seconds(1);
    for (auto& [id, c] : _connections) {
      if (c->state != Connection::State::Handling) next = std::min(next, c->deadline);
    }
    if (stopping) next = std::min(next, stopBy);
    // The cast rounds down, so 1 is added: with 0.4 ms left the wait would be 0 and the loop would
    // spin until the deadline, while 2.7 ms gives 3. A deadline already past gives 0.
    int waitMs = static_cast<int>(std::max<int64_t>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1));
    int count = epoll_wait(_epollFd, events.data(), static_cast<int>(events.size()), waitMs);
    for (int i = 0; i < count; ++i) {
      const uint64_t key = events[i].data.u64;
      if (key == 0) {
        if (!stopping) Accept();
        continue;
      }
      if (key == UINT64_MAX) {
        uint64_t value;
        // Reading sets the counter back to zero; otherwise epoll would report it again at once.
        // The replies themselves are picked up further down on every pass.
        [[maybe_unused]] auto n = read(_wakeFd, &value, sizeof value);
        continue;
      }
      // An earlier event of the same batch may have closed this connection.
      auto it = _connections.find(key);
      if (it == _connections.end()) continue;
      Connection& c = *it->second;
      const uint32_t happened = events[i].events;
      if (c.state == Connection::State::Handling) {
        // Only a reset or a hang-up is reported while nothing is watched: the client is gone.
        if (happened & (EPOLLHUP | EPOLLERR)) Close(key);
        continue;
      }
      if (happened & (EPOLLOUT | EPOLLERR | EPOLLHUP)) {
        OnWritable(c);
        // OnWritable may have closed the connection, which frees what `c` refers to.
        if (!_connections.count(key)) continue;
      }
      if (happened & (EPOLLIN | EPOLLHUP | EPOLLERR)) OnReadable(c);
    }

    // Replies the workers finished.
    std::vector<Done> done;
    {
      std::lock_guard lock(_doneMutex);
      // The swap keeps the lock short, so workers are not held up while replies are written.
      done.swap(_done);
    }
    for (Done& d : done) {
      auto it = _connections.find(d.connection);
      if (it == _connections.end()) {
        // The client went away while its request was being answered.
        if (_log)
          _log(Printable(d.method) + " " + Printable(d.target) + " " +
               std::to_string(d.reply.status) + d.reply.logNote);
        continue;
      }
      // Once stopping, the reply tells the client that the connection closes, whatever the request
      // asked for.
      QueueReply(*it->second, d.method, d.target, std::move(d.reply), d.keepAlive && !stopping);
    }

    // Deadlines.
    now = Clock::now();
    std::vector<uint64_t> expired;
    for (auto& [id, c] : _connections) {
      if (c->state != Connection::State::Handling && now >= c->deadline) expired.push_back(id);
    }
    for (uint64_t id : expired) {
      auto it = _connections.find(id);
      if (it == _connections.end()) continue;
      Connection& c = *it->second;
      // Only a request that has begun to arrive gets a 408. An idle connection, a stalled write
      // and a finished linger are closed without a word.
      if ((c.state == Connection::State::Head && !c.in.empty()) ||
          c.state == Connection::State::Body) {
        Refuse(c, 408, "the request did not arrive in time", c.haveHead);
      } else {
        Close(id);
      }
    }
  }
}

void HttpServer::Accept() {
  while (true) {
    int fd = accept4(_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    // Accepted and closed at once: left in the backlog, it would keep the listening socket
    // readable and wake the loop again and again.
    if (_connections.size() >= _limits.maxConnections) {
      close(fd);
      continue;
    }
    int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    auto c = std::make_unique<Connection>();
    c->id = _nextId++;
    c->fd = fd;
    PeerOf(fd, c->remoteAddress, c->remotePort, c->localPort);
    c->deadline = Clock::now() + _limits.idleTimeout;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = c->id;
    // Must mirror the events given to epoll just above, because Watch skips the call when it sees
    // no change.
    c->watchRead = true;
    if (epoll_ctl(_epollFd, EPOLL_CTL_ADD, fd, &ev) != 0) {
      close(fd);
      continue;
    }
    _connections.emplace(c->id, std::move(c));
  }
}

// Frees the Connection, so a caller holding a reference must return or look the id up again. An
// unknown id does nothing.
void HttpServer::Close(uint64_t id) {
  auto it = _connections.find(id);
  if (it == _connections.end()) return;
  epoll_ctl(_epollFd, EPOLL_CTL_DEL, it->second->fd, nullptr);
  close(it->second->fd);
  _connections.erase(it);
}

void HttpServer::OnReadable(Connection& c) {
  const uint64_t id = c.id;
  char buffer[kReadChunk];
  // Read only what the current step may hold: a head is never buffered past its limit.
  while (true) {
    // Once a request is dispatched, later bytes stay in the kernel until its reply is written, so
    // a connection has one request in work at a time.
    if (c.state == Connection::State::Handling || c.state == Connection::State::Writing) return;
    ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      if (c.state == Connection::State::Lingering) continue;
      const bool idle = c.state == Connection::State::Head && c.in.empty();
      c.in.append(buffer, static_cast<std::size_t>(n));
      // The head timeout starts at the first byte and later bytes do not renew it, so a client
      // sending byte by byte gets no extra time.
      if (idle) c.deadline = Clock::now() + _limits.headTimeout;
      if (!Advance(c)) return;
      if (!_connections.count(id)) return;
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n < 0 && errno == EINTR) continue;
    // End of stream or an error: nothing more will come.
    Close(id);
    return;
  }
}

// Takes the buffered bytes as far as they go. True means the connection still exists: it waits for
// more bytes, was dispatched or has its reply queued. False means it was refused or closed, and
// `c` may already be freed.
bool HttpServer::Advance(Connection& c) {
  while (true) {
    if (c.state == Connection::State::Head) {
      auto end = FindHeadEnd(c.in);
      if (!end) {
        if (c.in.size() > _limits.MaxHeadBytes()) {
          Refuse(c, OversizedHeadStatus(c.in, _limits), "the request head is too large", false);
          return false;
        }
        return true;
      }
      HeadProblem problem;
      auto head = ParseRequestHead(std::string_view(c.in).substr(0, *end), _limits, &problem);
      if (!head) {
        Refuse(c, problem.status, problem.why, false);
        return false;
      }
      // What follows the head stays in the buffer: the start of the body, or the next request.
      c.in.erase(0, *end);
      c.head = std::move(*head);
      c.haveHead = true;
      c.body.clear();
      c.dropped = 0;
      // One timeout for the whole body; arriving data does not extend it.
      c.deadline = Clock::now() + _limits.bodyTimeout;
      if (c.head.chunked) {
        c.state = Connection::State::Body;
        c.chunk = Connection::Chunk::Size;
      } else if (c.head.contentLength.value_or(0) > 0) {
        const std::size_t length = *c.head.contentLength;
        // With maxBody 100 and drainBytes 1000, a length of 500 is read to its end and answered
        // 413 with the connection kept if the client wants that, while 2000 is refused here and
        // the connection closed.
        if (length > _limits.drainBytes) {
          Refuse(c, 413, "the request body is too large", true);
          return false;
        }
        c.bodyLeft = length;
        c.state = Connection::State::Body;
      } else {
        Dispatch(c);
        return true;
      }
      // The client holds its body back until it sees this line. Sending past `out` cannot mix with
      // a reply, because the previous one is fully written before the state returns to Head. A
      // chunked body has no length to check, so it is let through and measured as it arrives.
      if (c.head.expectContinue && c.head.contentLength.value_or(0) <= _limits.maxBody) {
        static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
        [[maybe_unused]] auto n = send(c.fd, kContinue.data(), kContinue.size(), MSG_NOSIGNAL);
      } else if (c.head.expectContinue) {
        Refuse(c, 413, "the request body is too large", true);
        return false;
      }
    }
    if (c.state == Connection::State::Body) {
      if (!ReadBody(c)) return false;
      if (c.state == Connection::State::Body) return true;
    }
    return true;
  }
}

// Moves body bytes from `in` to `body` and dispatches the request once complete. It returns true
// and false in the same sense as Advance, and can be called again with more data at any point.
bool HttpServer::ReadBody(Connection& c) {
  auto keep = [&](std::string_view bytes) {
    // After the first dropped piece everything later is dropped too, so a short piece that would
    // still fit cannot leave a gap in the body.
    if (c.body.size() + bytes.size() <= _limits.maxBody && c.dropped == 0) {
      c.body.append(bytes);
    } else {
      c.dropped += bytes.size();
    }
  };
  if (!c.head.chunked) {
    // With 10 bytes to come and 14 buffered, 10 are taken and the other 4 stay as the start of the
    // next request.
    const std::size_t take = std::min(c.bodyLeft, c.in.size());
    keep(std::string_view(c.in).substr(0, take));
    c.in.erase(0, take);
    c.bodyLeft -= take;
    if (c.bodyLeft > 0) return true;
  } else {
    // The steps go Size, Data, DataEnd and back to Size; a size of 0 leads to Trailer, and an
    // empty line ends the body. `chunk` keeps the step between calls, so a body may be split
    // anywhere.
    while (true) {
      if (c.chunk == Connection::Chunk::Size || c.chunk == Connection::Chunk::Trailer ||
          c.chunk == Connection::Chunk::DataEnd) {
        std::size_t lineEnd = c.in.find("\r\n");
        if (lineEnd == std::string::npos) {
          if (c.in.size() > kMaxChunkLine) {
            Refuse(c, 400, "malformed chunked body", true);
            return false;
          }
          return true;
        }
        std::string line = c.in.substr(0, lineEnd);
        c.in.erase(0, lineEnd + 2);
        if (c.chunk == Connection::Chunk::DataEnd) {
          if (!line.empty()) {
            Refuse(c, 400, "malformed chunked body", true);
            return false;
          }
          c.chunk = Connection::Chunk::Size;
          continue;
        }
        if (c.chunk == Connection::Chunk::Trailer) {
          if (line.empty()) break;  // the body is complete
          continue;
        }
        // Chunk extensions are ignored: "1a;x=y" is read as "1a", which is 1 * 16 + 10 = 26 bytes.
        std::string size = line.substr(0, line.find(';'));
        while (!size.empty() && (size.back() == ' ' || size.back() == '\t')) size.pop_back();
        std::size_t value = 0;
        // Twelve hex digits are 48 bits, so an accepted size cannot overflow a 64-bit size_t.
        bool ok = !size.empty() && size.size() <= 12;
        for (char ch : size) {
          int digit =
              std::isxdigit(static_cast<unsigned char>(ch))
                  ? (std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0'
                                                                  : (std::tolower(ch) - 'a' + 10))
                  : -1;
          if (digit < 0) ok = false;
          value = value * 16 + static_cast<std::size_t>(std::max(digit, 0));
        }
        if (!ok) {
          Refuse(c, 400, "malformed chunked body", true);
          return false;
        }
        if (value == 0) {
          c.chunk = Connection::Chunk::Trailer;
          continue;
        }
        c.chunkLeft = value;
        c.chunk = Connection::Chunk::Data;
      }
      if (c.chunk == Connection::Chunk::Data) {
        const std::size_t take = std::min(c.chunkLeft, c.in.size());
        keep(std::string_view(c.in).substr(0, take));
        c.in.erase(0, take);
        c.chunkLeft -= take;
        // A chunked body has no length up front, so one over the limit ends the connection.
        if (c.dropped > 0) {
          Refuse(c, 413, "the request body is too large", true);
          return false;
        }
        if (c.chunkLeft > 0) return true;
        c.chunk = Connection::Chunk::DataEnd;
      }
    }
  }
  if (c.dropped > 0) {
    // Read to its end, so the connection is still in step for the next request.
    const uint64_t id = c.id;
    c.haveHead = false;
    ServerReply reply = _refusal(413, "the request body is too large", &c.head);
    QueueReply(c, c.head.method, c.head.target, std::move(reply), c.head.keepAlive);
    return _connections.count(id) > 0;
  }
  Dispatch(c);
  return true;
}

// Moves the head and body into the job, so `c.head` must not be used again until the next head is
// parsed.
void HttpServer::Dispatch(Connection& c) {
  c.state = Connection::State::Handling;
  Watch(c, false, false);
  Job job{c.id, {}};
  job.request.head = std::move(c.head);
  job.request.body = std::move(c.body);
  job.request.remoteAddress = c.remoteAddress;
  job.request.remotePort = c.remotePort;
  job.request.localPort = c.localPort;
  c.haveHead = false;
  {
    std::lock_guard lock(_queueMutex);
    _jobs.push_back(std::move(job));
  }
  _queueSignal.notify_one();
}

void HttpServer::Work() {
  while (true) {
    Job job;
    {
      std::unique_lock lock(_queueMutex);
      _queueSignal.wait(lock, [this] { return _queueClosed || !_jobs.empty(); });
      // Reached with an empty queue only after it was closed, so jobs queued before Stop are still
      // run.
      if (_jobs.empty()) return;
      job = std::move(_jobs.front());
      _jobs.pop_front();
    }
    // The connection may be gone by the time the reply is ready, so what the log line needs
    // travels with it.
    Done done{job.connection,
              job.request.head.method,
              job.request.head.target,
              {},
              job.request.head.keepAlive};
    // An exception leaving a thread function would end the process, so one derived from
    // std::exception becomes a 500 reply.
    try {
      done.reply = _handler(job.request);
    } catch (const std::exception&) {
      done.reply = _refusal(500, "the request could not be answered", &job.request.head);
    }
    {
      std::lock_guard lock(_doneMutex);
      _done.push_back(std::move(done));
    }
    // Comes after the push, so the loop finds the reply when it wakes. Without it the reply could
    // lie there until the loop's sleep ran out.
    Wake();
  }
}

// Answers with an error and ends the connection. `c` may be freed on return, as the reply is sent
// at once if the socket takes it.
void HttpServer::Refuse(Connection& c, int status, const std::string& why, bool haveHead) {
  ServerReply reply = _refusal(status, why, haveHead ? &c.head : nullptr);
  std::string method = haveHead ? c.head.method : std::string();
  std::string target = haveHead ? c.head.target : std::string();
  if (!haveHead) {
    // The log still names what the request line seemed to ask for (cut short).
    std::string_view line = std::string_view(c.in).substr(0, c.in.find("\r\n"));
    line = line.substr(0, 300);
    std::size_t space = line.find(' ');
    method = std::string(line.substr(0, space));
    if (space != std::string_view::npos) {
      std::string_view rest = line.substr(space + 1);
      // Cuts at the last space, so a target with a space in it stays whole: "GET /a b HTTP/1.1"
      // gives "/a b".
      target = std::string(rest.substr(0, rest.rfind(' ')));
    }
  }
  // The bytes after a refused head cannot be trusted to start the next request.
  QueueReply(c, method, target, std::move(reply), false);
}

// Builds the reply and starts sending it. On return the connection may be writing, lingering,
// freed or already busy with its next request, so callers that go on look it up again by id.
void HttpServer::QueueReply(Connection& c, const std::string& method, const std::string& target,
                            ServerReply reply, bool keepAlive) {
  c.logLine = Printable(method) + " " + Printable(target) + " " +
              (reply.drop ? std::string("dropped") : std::to_string(reply.status)) + reply.logNote;
  if (reply.drop) {
    if (_log) _log(c.logLine);
    Close(c.id);
    return;
  }
  const bool head = method == "HEAD";
  const std::size_t sent =
      std::min(reply.truncateAfter.value_or(reply.body.size()), reply.body.size());
  // A truncated reply must fall short of its Content-Length. Cutting a 100-byte body after 30
  // sends 30 and announces 100; cutting after 500 sends all 100 and announces 101.
  const std::size_t advertised =
      reply.truncateAfter ? std::max(reply.body.size(), sent + 1) : reply.body.size();
  // After a truncated body the client would take the next reply for the missing bytes, so the
  // connection cannot be reused.
  c.closeAfter = !keepAlive || reply.truncateAfter.has_value();
  std::string out =
      "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\n";
  for (const auto& [name, value] : reply.headers) out += name + ": " + value + "\r\n";
  if (!reply.contentType.empty()) out += "Content-Type: " + reply.contentType + "\r\n";
  out += "Content-Length: " + std::to_string(advertised) + "\r\n";
  out += c.closeAfter ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
  out += "\r\n";
  // A HEAD reply announces the length of the body but must not carry it.
  if (!head) out.append(reply.body, 0, sent);
  c.out = std::move(out);
  c.sent = 0;
  c.state = Connection::State::Writing;
  c.deadline = Clock::now() + _limits.writeTimeout;
  Watch(c, false, true);
  // Tries at once instead of waiting for epoll; a short reply usually goes out whole here. The
  // state must be Writing by now, or the call would return without sending.
  OnWritable(c);
}

void HttpServer::OnWritable(Connection& c) {
  if (c.state != Connection::State::Writing) return;
  while (c.sent < c.out.size()) {
    // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise SIGPIPE and
    // by default end the process.
    ssize_t n = send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
    if (n > 0) {
      c.sent += static_cast<std::size_t>(n);
      // Renewed whenever bytes go out, so the timeout limits a stall and not the length of a large
      // download.
      c.deadline = Clock::now() + _limits.writeTimeout;
      continue;
    }
    // The kernel's buffer is full; `sent` keeps the place until epoll reports room again.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n < 0 && errno == EINTR) continue;
    if (_log) _log(c.logLine);
    Close(c.id);
    return;
  }
  FinishWrite(c);
}

void HttpServer::FinishWrite(Connection& c) {
  if (_log) _log(c.logLine);
  c.out.clear();
  // clear alone keeps the memory, and a kept connection would hold on to the size of its last
  // reply while idle.
  c.out.shrink_to_fit();
  if (c.closeAfter || _stop) {
    BeginLingeringClose(c);
    return;
  }
  c.state = Connection::State::Head;
  c.deadline = Clock::now() + (c.in.empty() ? _limits.idleTimeout : _limits.headTimeout);
  // Comes before Advance, which may dispatch the next request and turn watching off again.
  Watch(c, true, false);
  // A request that came right behind this one (pipelined) is already buffered.
  if (!c.in.empty()) {
    const uint64_t id = c.id;
    // epoll reports only bytes still in the socket, so a request already in `in` would otherwise
    // wait until the client sent more. OnReadable then fetches what the kernel held back
    // meanwhile.
    if (Advance(c) && _connections.count(id)) OnReadable(c);
  }
}

void HttpServer::BeginLingeringClose(Connection& c) {
  // Closes the sending side only: the client sees the end of the stream after the reply, while
  // OnReadable goes on reading and discarding until the client closes too or the deadline passes.
  shutdown(c.fd, SHUT_WR);
  c.in.clear();
  c.state = Connection::State::Lingering;
  c.deadline = Clock::now() + kLingerTime;
  Watch(c, true, false);
}

}  // namespace quillora::content_server
