#include "tools/content-server/content_server.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>

#include "tools/content-server/connection_drop.h"
#include "tools/content-server/content_paths.h"
#include "tools/content-server/content_router.h"
#include "tools/content-server/request_reply.h"
#include "tools/content-server/server_database.h"

namespace quillora::content_server {
namespace fs = std::filesystem;
namespace {

// Requests beyond these get 414 / 431 before any route sees them. The HTTP library itself
// refuses request lines and header lines longer than 8 KiB.
constexpr std::size_t kMaxPathBytes = 2048;
constexpr std::size_t kMaxHeaderCount = 64;
constexpr std::size_t kMaxHeaderBytes = 16 * 1024;
// How much of an oversized request body is read and dropped before the connection is given up.
constexpr std::size_t kDrainBytes = 16 * 1024 * 1024;
// Idle keep-alive connections hold a worker until this runs out, Stop included.
constexpr time_t kKeepAliveSeconds = 2;

// What the request log adds for the request this thread is answering.
struct RequestNote {
  std::string fault;
  bool dropped = false;
};
thread_local RequestNote t_note;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Request text goes to the log with anything unprintable spelled out, so a request cannot
// forge log lines or send terminal controls.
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

bool IsAdminPath(const std::string& path) {
  return path == "/admin" || path.rfind("/admin/", 0) == 0;
}

bool IsLoopback(const std::string& address) {
  return address.rfind("127.", 0) == 0 || address == "::1" || address.rfind("::ffff:127.", 0) == 0;
}

// Bytes that no JSON reader and no image decoder accepts.
std::string Garbage(std::size_t size) {
  static constexpr std::string_view kPattern = "}{\x01\xfe<not json, not an image>\x00\xff ";
  std::string out;
  out.reserve(size);
  while (out.size() < size) out += kPattern.substr(0, std::min(kPattern.size(), size - out.size()));
  return out;
}

std::string StatusText(int status) {
  switch (status) {
    case 400:
      return "bad request";
    case 404:
      return "not found";
    case 413:
      return "the request body is too large";
    case 414:
      return "the request target is too long";
    case 431:
      return "the request headers are too large";
    default:
      return "request failed with status " + std::to_string(status);
  }
}

void Emit(Reply reply, httplib::Response& res) {
  res.status = reply.status;
  for (const auto& [name, value] : reply.headers) res.set_header(name, value);
  res.set_content(std::move(reply.body), reply.contentType);
}

// Advertises the whole body but sends only its first `bytes`, then makes the library close
// the connection (a provider that answers false aborts the reply).
void EmitTruncated(Reply reply, std::size_t bytes, httplib::Response& res) {
  auto body = std::make_shared<const std::string>(std::move(reply.body));
  const std::size_t sent = std::min(bytes, body->size());
  const std::size_t advertised = std::max(body->size(), sent + 1);
  res.status = reply.status;
  for (const auto& [name, value] : reply.headers) res.set_header(name, value);
  res.set_content_provider(advertised, reply.contentType,
                           [body, sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                             if (offset >= sent) return false;
                             sink.write(body->data() + offset, sent - offset);
                             return true;
                           });
}

Incoming ToIncoming(const httplib::Request& req, std::vector<std::string> segments,
                    std::string body) {
  Incoming in;
  in.method = req.method == "HEAD" ? "GET" : req.method;
  in.path = req.path.substr(1);
  in.segments = std::move(segments);
  for (const auto& [name, value] : req.headers) in.headers.emplace(Lower(name), value);
  for (const auto& [key, value] : req.params) in.query.emplace(key, value);
  in.body = std::move(body);
  in.remoteAddress = req.remote_addr;
  return in;
}

}  // namespace

std::string DefaultDatabasePath() {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  return (base / "quillora-content-server" / "content-server.db").string();
}

ContentServer::ContentServer(ServerOptions options) : _options(std::move(options)) {}

ContentServer::~ContentServer() {
  Stop();
}

std::string ContentServer::BaseUrl() const {
  const bool v6 = _options.host.find(':') != std::string::npos;
  return "http://" + (v6 ? "[" + _options.host + "]" : _options.host) + ":" + std::to_string(_port);
}

bool ContentServer::AddFault(std::string_view text, std::string* error) {
  auto fault = ParseFault(text, error);
  if (!fault) return false;
  _faults.Set(std::move(*fault));
  return true;
}

bool ContentServer::Start(std::string* error) {
  if (Running()) {
    if (error) *error = "the server is already running";
    return false;
  }
  auto fail = [&](std::string message) {
    if (error) *error = std::move(message);
    _router.reset();
    _db.reset();
    _http.reset();
    return false;
  };
  for (const auto& text : _options.faults) {
    std::string why;
    if (!AddFault(text, &why)) return fail("bad fault '" + text + "': " + why);
  }

  std::error_code ec;
  fs::path root = fs::canonical(_options.root, ec);
  if (ec || !fs::is_directory(root, ec))
    return fail("no content folder at '" + _options.root + "'");
  std::string why;
  _db =
      ServerDatabase::Open(_options.dbPath.empty() ? DefaultDatabasePath() : _options.dbPath, &why);
  if (!_db) return fail(why);
  _router = std::make_unique<ContentRouter>(_options, root, *_db);

  _http = std::make_unique<httplib::Server>();
  _http->set_payload_max_length(_options.maxBody);
  _http->set_keep_alive_timeout(kKeepAliveSeconds);
  // The library's default also sets SO_REUSEPORT, which lets a second server bind a port that
  // is in use and take a share of its requests; a busy port must be an error instead.
  _http->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  auto handler = [this](const httplib::Request& req, httplib::Response& res) {
    Handle(req, std::string(), res);
  };
  auto withBody = [this](const httplib::Request& req, httplib::Response& res,
                         const httplib::ContentReader& reader) {
    HandleWithBody(req, res, reader);
  };
  // The library picks the body-reading form whenever a request has a body; the plain form
  // answers the rest (a DELETE without one, for instance).
  _http->Get(".*", handler);
  _http->Options(".*", handler);
  _http->Post(".*", withBody).Post(".*", handler);
  _http->Put(".*", withBody).Put(".*", handler);
  _http->Patch(".*", withBody).Patch(".*", handler);
  _http->Delete(".*", withBody).Delete(".*", handler);
  // Replies the library makes itself (413, 414, ...) get the same JSON error body as ours.
  _http->set_error_handler(
      httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty() || res.content_length_ > 0) {
          return httplib::Server::HandlerResponse::Unhandled;
        }
        Emit(ErrorReply(res.status, StatusText(res.status)), res);
        return httplib::Server::HandlerResponse::Handled;
      }));
  _http->set_logger(
      [this](const httplib::Request& req, const httplib::Response& res) { LogRequest(req, res); });

  if (_options.port == 0) {
    _port = _http->bind_to_any_port(_options.host);
    if (_port < 0) return fail("cannot listen on " + _options.host);
  } else {
    if (!_http->bind_to_port(_options.host, _options.port)) {
      return fail("cannot listen on " + _options.host + ":" + std::to_string(_options.port));
    }
    _port = _options.port;
  }
  {
    std::lock_guard lock(_stopMutex);
    _stopping = false;
  }
  _thread = std::thread([this] { _http->listen_after_bind(); });
  // Stop only reaches a server that is already listening, so wait for that here.
  for (int i = 0; i < 5000 && !_http->is_running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!_http->is_running()) {
    Stop();
    return fail("the server did not start listening");
  }
  return true;
}

void ContentServer::Stop() {
  if (!_thread.joinable()) return;
  {
    std::lock_guard lock(_stopMutex);
    _stopping = true;
  }
  _stopSignal.notify_all();
  _http->stop();
  _thread.join();
  _http.reset();
  _router.reset();
  _db.reset();
}

bool ContentServer::Sleep(int ms) {
  std::unique_lock lock(_stopMutex);
  return !_stopSignal.wait_for(lock, std::chrono::milliseconds(ms), [this] { return _stopping; });
}

void ContentServer::HandleWithBody(const httplib::Request& req, httplib::Response& res,
                                   const httplib::ContentReader& reader) {
  auto refuse = [&](int status, const char* message, bool inSync) {
    if (!IsAdminPath(req.path)) Remember(req);
    Emit(ErrorReply(status, message), res);
    // Unread body bytes would be taken for the next request on this connection.
    if (!inSync) res.set_header("Connection", "close");
  };
  if (req.is_multipart_form_data())
    return refuse(415, "multipart bodies are not taken here", false);
  // A body over the limit is read on and thrown away, so the connection stays usable for the
  // next request; only past kDrainBytes does the server give up on it.
  std::string body;
  std::size_t total = 0;
  const bool read = reader([&](const char* data, std::size_t size) {
    total += size;
    if (total > kDrainBytes) return false;
    if (total <= _options.maxBody) body.append(data, size);
    return true;
  });
  // The library answers 413 itself for a declared Content-Length over the limit.
  if (res.status == 413) return refuse(413, "the request body is too large", true);
  if (total > _options.maxBody) return refuse(413, "the request body is too large", read);
  if (!read) return refuse(400, "the request body could not be read", false);
  Handle(req, std::move(body), res);
}

void ContentServer::Handle(const httplib::Request& req, std::string body, httplib::Response& res) {
  t_note = {};
  if (!IsAdminPath(req.path)) Remember(req);
  std::size_t headerBytes = 0;
  for (const auto& [name, value] : req.headers) headerBytes += name.size() + value.size() + 4;
  if (req.path.size() > kMaxPathBytes) return Emit(ErrorReply(414, "the path is too long"), res);
  if (req.headers.size() > kMaxHeaderCount || headerBytes > kMaxHeaderBytes) {
    return Emit(ErrorReply(431, "the request headers are too large"), res);
  }
  std::string why;
  auto segments = SplitRequestPath(req.path, req.target, &why);
  if (!segments) return Emit(ErrorReply(400, "bad path: " + why), res);
  Incoming in = ToIncoming(req, std::move(*segments), std::move(body));
  if (IsAdminPath(req.path)) return Emit(Admin(in), res);

  auto fault = _faults.Take(in.path);
  if (!fault) return Emit(_router->Route(in), res);

  std::string description = DescribeFault(*fault);
  t_note.fault = description.substr(description.rfind('=') + 1);
  if (fault->delayMs > 0 && !Sleep(fault->delayMs)) {
    return Emit(ErrorReply(503, "the server is stopping"), res);
  }
  switch (fault->kind) {
    case FaultKind::Status:
      return Emit(ErrorReply(fault->status, "injected fault"), res);
    case FaultKind::Drop:
      if (DropConnection(req.local_port, req.remote_addr, req.remote_port)) {
        // The library still runs its reply (and its request log) into the closed socket.
        t_note.dropped = true;
        res.status = 500;
        return;
      }
      return Emit(ErrorReply(500, "the connection could not be dropped"), res);
    case FaultKind::Truncate:
      return EmitTruncated(_router->Route(in), fault->bytes, res);
    case FaultKind::Garbage: {
      Reply real = _router->Route(in);
      Reply reply;
      reply.contentType = real.contentType.empty() ? "application/json" : real.contentType;
      reply.body = Garbage(fault->bytes);
      return Emit(std::move(reply), res);
    }
    case FaultKind::None:
      return Emit(_router->Route(in), res);
  }
}

Reply ContentServer::Admin(const Incoming& request) {
  if (!IsLoopback(request.remoteAddress))
    return ErrorReply(403, "admin is for loopback clients only");
  if (request.segments.size() == 2 && request.segments[1] == "faults") return AdminFaults(request);
  if (request.segments.size() == 2 && request.segments[1] == "requests")
    return AdminRequests(request);
  return ErrorReply(404, "not found");
}

Reply ContentServer::AdminRequests(const Incoming& request) {
  if (request.method == "DELETE") ForgetRequests();
  if (request.method != "GET" && request.method != "DELETE") {
    Reply reply = ErrorReply(405, "use GET or DELETE");
    reply.headers.emplace_back("Allow", "GET, DELETE");
    return reply;
  }
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& seen : SeenRequests()) {
    list.push_back({{"method", seen.method},
                    {"path", seen.path},
                    {"query", seen.query},
                    {"headers", seen.headers}});
  }
  return JsonReply(200, {{"requests", list}});
}

Reply ContentServer::AdminFaults(const Incoming& request) {
  auto list = [this] { return JsonReply(200, {{"faults", _faults.Describe()}}); };
  if (request.method == "GET") return list();
  if (request.method == "POST") {
    std::vector<Fault> parsed;
    FieldErrors errors;
    std::string_view body = request.body;
    while (!body.empty()) {
      std::size_t newline = body.find('\n');
      std::string line(body.substr(0, newline));
      body = newline == std::string_view::npos ? std::string_view() : body.substr(newline + 1);
      line.erase(0, line.find_first_not_of(" \t\r"));
      line.erase(line.find_last_not_of(" \t\r") + 1);
      if (line.empty()) continue;
      std::string why;
      if (auto fault = ParseFault(line, &why)) {
        parsed.push_back(std::move(*fault));
      } else {
        errors.emplace_back(line, why);
      }
    }
    if (!errors.empty()) return ErrorReply(400, "bad fault rules; none were added", errors);
    for (auto& fault : parsed) _faults.Set(std::move(fault));
    return list();
  }
  if (request.method == "DELETE") {
    auto pattern = request.query.find("pattern");
    if (pattern == request.query.end()) {
      _faults.Clear();
    } else if (!_faults.Remove(pattern->second)) {
      return ErrorReply(404, "no fault rule with that pattern");
    }
    return list();
  }
  Reply reply = ErrorReply(405, "use GET, POST or DELETE");
  reply.headers.emplace_back("Allow", "GET, POST, DELETE");
  return reply;
}

void ContentServer::Remember(const httplib::Request& req) {
  SeenRequest seen;
  seen.method = req.method;
  seen.path = req.path.substr(1);
  std::size_t question = req.target.find('?');
  if (question != std::string::npos) seen.query = req.target.substr(question + 1);
  for (const auto& [name, value] : req.headers) seen.headers.emplace(Lower(name), value);
  std::lock_guard lock(_seenMutex);
  _seen.push_back(std::move(seen));
  if (_seen.size() > kSeenRequestLimit) _seen.pop_front();
}

std::vector<SeenRequest> ContentServer::SeenRequests() const {
  std::lock_guard lock(_seenMutex);
  return {_seen.begin(), _seen.end()};
}

void ContentServer::ForgetRequests() {
  std::lock_guard lock(_seenMutex);
  _seen.clear();
}

void ContentServer::LogRequest(const httplib::Request& req, const httplib::Response& res) {
  if (!_options.log) return;
  std::string line = Printable(req.method) + " " + Printable(req.target) + " " +
                     (t_note.dropped ? std::string("dropped") : std::to_string(res.status));
  if (!t_note.fault.empty()) line += " fault=" + t_note.fault;
  t_note = {};
  std::lock_guard lock(_logMutex);
  _options.log(line);
}

}  // namespace quillora::content_server
