/*
 * Runs the server's life cycle and answers each complete request that the HTTP transport hands
 * over. Start builds the database, then the router that refers to it, then the transport whose
 * threads call Handle; Stop takes them down in the reverse order. Handle records the request,
 * checks its path, sends admin paths to the admin handlers, and lets the other paths meet the
 * fault table before the router. The fault table and the request record outlive a Stop. The record
 * and the log are used from several threads, so each has its own mutex.
 */
#include "tools/content-server/content_server.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "tools/content-server/content_paths.h"
#include "tools/content-server/content_router.h"
#include "tools/content-server/http_server.h"
#include "tools/content-server/request_reply.h"
#include "tools/content-server/server_database.h"

namespace quillora::content_server {
namespace fs = std::filesystem;
namespace {

// Paths beyond this get 414 before any route sees them; the transport refuses longer request
// targets and oversized header blocks itself (see http_server.h).
constexpr std::size_t kMaxPathBytes = 2048;

// The cast to unsigned char matters: tolower on a negative char is undefined. Header names are
// case-insensitive, so both the routes and the request record store them in lower case.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Matches whole segments: "/admin/faults" is an admin path, "/administrator" is not.
bool IsAdminPath(const std::string& path) {
  return path == "/admin" || path.rfind("/admin/", 0) == 0;
}

// Bytes that no JSON reader and no image decoder accepts.
std::string Garbage(std::size_t size) {
  static constexpr std::string_view kPattern = "}{\x01\xfe<not json, not an image>\x00\xff ";
  std::string out;
  out.reserve(size);
  while (out.size() < size) out += kPattern.substr(0, std::min(kPattern.size(), size - out.size()));
  return out;
}

// Moves the reply's parts across and leaves the transport-only fields, such as `logNote` and
// `truncateAfter`, at their defaults for the caller to set.
ServerReply ToServerReply(Reply reply) {
  ServerReply out;
  out.status = reply.status;
  out.contentType = std::move(reply.contentType);
  out.body = std::move(reply.body);
  out.headers = std::move(reply.headers);
  out.stream = std::move(reply.stream);
  return out;
}

// Moves the body out of `req`, so nothing may read it there afterwards. The path loses its leading
// "/" ("/config/a.json" becomes "config/a.json"), which is the form fault patterns are written in.
Incoming ToIncoming(ServerRequest& req, std::vector<std::string> segments) {
  Incoming in;
  in.method = req.head.method;
  in.path = req.head.path.substr(1);
  in.segments = std::move(segments);
  for (const auto& [name, value] : req.head.headers) in.headers.emplace(Lower(name), value);
  in.query = req.head.params;
  in.body = std::move(req.body);
  in.remoteAddress = req.remoteAddress;
  return in;
}

}  // namespace

std::string DefaultDatabasePath() {
  // The user's own state folder, as the XDG base directories have it: a shared temporary
  // folder would let another user read the stored events or plant a database.
  fs::path base;
  // An unset, empty or relative value is passed over. With only HOME=/home/me set, the result is
  // /home/me/.local/state/quillora-content-server/content-server.db.
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/') {
    base = state;
  } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
    base = fs::path(home) / ".local" / "state";
  } else {
    base = fs::current_path() / ".quillora-state";
  }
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
  // Undoes a partial start so that Start can be tried again. The router goes before the database
  // because it holds a reference to it. Fault rules already added stay.
  auto fail = [&](std::string message) {
    if (error) *error = std::move(message);
    _router.reset();
    _db.reset();
    _http.reset();
    return false;
  };
  // Set replaces a rule with the same pattern, so a restart gives a used-up or counted-down
  // "count:N" rule its full count again.
  for (const auto& text : _options.faults) {
    std::string why;
    if (!AddFault(text, &why)) return fail("bad fault '" + text + "': " + why);
  }

  std::error_code ec;
  // The router gets the root with its links resolved, because files are later required to lie
  // inside it after their own links are resolved.
  fs::path root = fs::canonical(_options.root, ec);
  if (ec || !fs::is_directory(root, ec))
    return fail("no content folder at '" + _options.root + "'");
  std::string why;
  _db =
      ServerDatabase::Open(_options.dbPath.empty() ? DefaultDatabasePath() : _options.dbPath, &why);
  if (!_db) return fail(why);
  _router = std::make_unique<ContentRouter>(_options, root, *_db);

  HttpServerLimits limits;
  limits.maxBody = _options.maxBody;
  limits.headTimeout = std::chrono::milliseconds(_options.headTimeoutMs);
  _http = std::make_unique<HttpServer>(
      limits, [this](ServerRequest& req) { return Handle(req); },
      [this](int status, const std::string& reason, const RequestHead* head) {
        // `head` is null when the request head was never parsed or the request timed out.
        // Otherwise a request refused by the transport is remembered too, although it never
        // reached Handle.
        if (head && !IsAdminPath(head->path)) Remember(*head);
        return ToServerReply(ErrorReply(status, reason));
      },
      [this](const std::string& line) {
        if (!_options.log) return;
        // Lines come from the pool threads and from the timer thread, so the lock keeps calls to
        // the log function from overlapping.
        std::lock_guard lock(_logMutex);
        _options.log(line);
      });
  if (!_http->Listen(_options.host, _options.port, &why)) return fail(why);
  // Read back from the socket, since option 0 lets the system pick. It is set before serving
  // begins.
  _port = _http->Port();
  if (!_http->Start(&why)) return fail(why);
  _running = true;
  return true;
}

void ContentServer::Stop() {
  if (!_running) return;
  // Has to come first: it ends the held replies and the transport's threads, which use the router
  // and the database until then.
  _http->Stop();
  _running = false;
  _http.reset();
  _router.reset();
  _db.reset();
}

void ContentServer::ReleaseDelays() {
  // There is no transport before Start or after Stop, and then there is nothing to release.
  if (_http) _http->ReleaseHolds();
}

ServerReply ContentServer::Handle(ServerRequest& req) {
  // Done before any check, so requests refused below for a long or bad path are remembered as
  // well.
  if (!IsAdminPath(req.head.path)) Remember(req.head);
  if (req.head.path.size() > kMaxPathBytes) {
    return ToServerReply(ErrorReply(414, "the path is too long"));
  }
  std::string why;
  auto segments = SplitRequestPath(req.head.path, req.head.target, &why);
  if (!segments) return ToServerReply(ErrorReply(400, "bad path: " + why));
  Incoming in = ToIncoming(req, std::move(*segments));
  // Answered before the fault table is consulted, so an admin call can neither be faulted nor use
  // up a rule's count.
  if (IsAdminPath(req.head.path)) return ToServerReply(Admin(in));

  // Counted before the rule is taken: a release that comes after a request has taken its delay
  // rule but before its wait begins still ends that wait.
  const std::uint64_t releasesBefore = _http->Releases();
  // Taking a rule counts it down at once, even if the delay is later cut short.
  auto fault = _faults.Take(in.path);
  if (!fault) return ToServerReply(_router->Route(in));

  std::string description = DescribeFault(*fault);
  const std::string note = " fault=" + description.substr(description.rfind('=') + 1);
  // What the fault does once its delay (if any) is over; a delay holds the reply without
  // holding a thread.
  auto finish = [this, in = std::move(in), fault = *fault, note](bool stopping) -> ServerReply {
    auto noted = [&](Reply reply) {
      ServerReply out = ToServerReply(std::move(reply));
      out.logNote = note;
      return out;
    };
    if (stopping) return noted(ErrorReply(503, "the server is stopping"));
    switch (fault.kind) {
      case FaultKind::Status:
        // Neither this case nor a drop calls the router, so a faulted review or analytics batch
        // stores nothing.
        return noted(ErrorReply(fault.status, "injected fault"));
      case FaultKind::Drop: {
        ServerReply out;
        out.drop = true;
        out.logNote = note;
        return out;
      }
      case FaultKind::Truncate: {
        ServerReply out = noted(_router->Route(in));
        // The transport announces more than it sends. For a 100-byte body, truncate:10 sends 10
        // bytes under a Content-Length of 100, and truncate:500 sends all 100 under 101, so the
        // client still sees a cut.
        out.truncateAfter = fault.bytes;
        return out;
      }
      case FaultKind::Garbage: {
        // The real route runs with all its effects on the database; only its content type is used,
        // so the client gets the type it expects with a body it cannot read.
        Reply real = _router->Route(in);
        Reply reply;
        reply.contentType = real.contentType.empty() ? "application/json" : real.contentType;
        reply.body = Garbage(fault.bytes);
        return noted(std::move(reply));
      }
      // A rule with only a delay or a count ends up here and gets the normal reply.
      case FaultKind::None:
        break;
    }
    return noted(_router->Route(in));
  };
  if (fault->delayMs <= 0) return finish(false);
  ServerReply held;
  // The transport compares `releasesBefore` with its current count: if it was 4 and a release has
  // made it 5, the reply is not held at all.
  held.hold = std::make_shared<HeldReply>(HeldReply{fault->delayMs, releasesBefore, finish});
  return held;
}

Reply ContentServer::Admin(const Incoming& request) {
  if (!IsLoopbackAddress(request.remoteAddress))
    return ErrorReply(403, "admin is for loopback clients only");
  // Exactly two segments are needed, so "/admin" alone and deeper paths get 404.
  if (request.segments.size() == 2 && request.segments[1] == "faults") return AdminFaults(request);
  if (request.segments.size() == 2 && request.segments[1] == "requests")
    return AdminRequests(request);
  return ErrorReply(404, "not found");
}

Reply ContentServer::AdminRequests(const Incoming& request) {
  // Clears first and then falls through to the listing, so the reply shows the record after the
  // deletion.
  if (request.method == "DELETE") ForgetRequests();
  if (request.method != "GET" && request.method != "DELETE") {
    Reply reply = ErrorReply(405, "use GET or DELETE");
    reply.headers.emplace_back("Allow", "GET, DELETE");
    return reply;
  }
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& seen : SeenRequests()) {
    // Each inner pair starts with a string, so the JSON library builds an object with these keys
    // rather than an array of arrays.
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
    // All lines are parsed before any rule is set, so one bad line leaves the table as it was.
    std::vector<Fault> parsed;
    FieldErrors errors;
    std::string_view body = request.body;
    while (!body.empty()) {
      std::size_t newline = body.find('\n');
      // Without a newline the count is npos, which takes the rest of the body as the last line.
      std::string line(body.substr(0, newline));
      body = newline == std::string_view::npos ? std::string_view() : body.substr(newline + 1);
      // On a blank line the search gives npos and everything is erased, so blank lines are
      // skipped. Trimming "\r" lets CR LF bodies work.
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
    // Only a missing parameter clears the table; "?pattern=" with no value looks for a rule whose
    // pattern is empty.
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

void ContentServer::Remember(const RequestHead& head) {
  SeenRequest seen;
  seen.method = head.method;
  seen.path = head.path.empty() ? std::string() : head.path.substr(1);
  seen.query = head.query;
  // emplace keeps the first value when a header name is repeated.
  for (const auto& [name, value] : head.headers) seen.headers.emplace(Lower(name), value);
  std::lock_guard lock(_seenMutex);
  _seen.push_back(std::move(seen));
  // One entry is added per call, so dropping one is enough to stay within the limit.
  if (_seen.size() > kSeenRequestLimit) _seen.pop_front();
}

std::vector<SeenRequest> ContentServer::SeenRequests() const {
  std::lock_guard lock(_seenMutex);
  // Returns a copy made under the lock, so the caller can walk it while new requests arrive.
  return {_seen.begin(), _seen.end()};
}

void ContentServer::ForgetRequests() {
  std::lock_guard lock(_seenMutex);
  _seen.clear();
}

}  // namespace quillora::content_server
