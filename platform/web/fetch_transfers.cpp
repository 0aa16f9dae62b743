// The HTTP client's transfers over the network in the web edition: the browser's fetch, with an
// AbortController for aborts and time-outs (platform/http/http_client.h says what every transfer
// promises). The JavaScript side only collects each reply; the client picks finished transfers
// up in Poll(), so completions run in the frame loop's input phase as on the desktop.
//
// Where the browser decides instead of the client: TLS is the browser's (its certificate
// checks apply); a redirect is followed for GET, and a redirect that answers a POST, PUT or
// DELETE, whose reply the browser hides from the page, ends the request as a network error;
// the browser may send a request again on a new connection when a kept-alive one turns out
// closed (the receivers take batches and reviews by id, so a repeat counts once). Another
// origin's server must allow the page (CORS); the content tree is served by the page's own
// host.

#include <emscripten/emscripten.h>

#include <string>
#include <unordered_map>
#include <utility>

#include "platform/http/http_client.h"
#include "platform/http/http_transfer.h"

namespace quillora {
namespace {

// The bodies of EM_JS are JavaScript, which the C++ formatter would break.
// clang-format off
// Each client has a table of its own on the JavaScript side, so request ids of two clients
// never meet.
EM_JS(int, quillora_fetch_open, (), {
  var f = Module.quilloraFetch || (Module.quilloraFetch = {clients: {}, next: 1});
  var handle = f.next++;
  f.clients[handle] = {transfers: new Map(), finished: []};
  return handle;
});

// Stops every transfer of a client; none of them is reported.
EM_JS(void, quillora_fetch_close, (int handle), {
  var client = Module.quilloraFetch.clients[handle];
  client.transfers.forEach(function(t) {
    if (t.timer) clearTimeout(t.timer);
    t.controller.abort();
  });
  delete Module.quilloraFetch.clients[handle];
});

// Starts one transfer. `head` holds the method, the URL and then one "name\nvalue\n" pair a
// header; `timeoutMs` 0 sets no limit, `maxBody` 0 takes any size.
EM_JS(void, quillora_fetch_start, (int handle, double id, const char* head, const uint8_t* body,
                                   int bodyLength, int hasBody, double timeoutMs, double maxBody,
                                   int follow), {
  var client = Module.quilloraFetch.clients[handle];
  var lines = UTF8ToString(head).split("\n");
  var method = lines[0];
  var url = lines[1];
  var headers = [];
  for (var i = 2; i + 1 < lines.length; i += 2) headers.push([lines[i], lines[i + 1]]);
  var t = {controller: new AbortController(), status: -1, statusText: "", headers: "", chunks: [],
           size: 0, error: "", tooLarge: false, timedOut: false, timer: 0, finished: false};
  client.transfers.set(id, t);
  function current() { return client.transfers.get(id) === t; }
  function finish(error) {
    if (!current() || t.finished) return;
    t.finished = true;
    if (t.timer) clearTimeout(t.timer);
    if (error) t.error = error;
    client.finished.push(id);
    // A page whose loop sleeps on a still screen wakes for the completion.
    if (Module.quilloraWake) Module.quilloraWake();
  }
  function failure(e) {
    if (t.timedOut) return "Operation timed out after " + timeoutMs + " milliseconds";
    if (t.tooLarge) return "The reply is larger than " + maxBody + " bytes";
    var why = (e && e.message) || String(e);
    if (e && e.cause && e.cause.message) why += " (" + e.cause.message + ")";
    return "Could not complete the request to " + url + ": " + why;
  }
  if (timeoutMs > 0)
    t.timer = setTimeout(function() {
      t.timedOut = true;
      t.controller.abort();
    }, timeoutMs);
  // "no-cache": the server is asked every time, as the desktop asks it (an unchanged reply
  // costs a 304); the browser's cache never answers with a copy of its own choosing.
  var init = {method: method, headers: headers, signal: t.controller.signal,
              redirect: follow ? "follow" : "manual", cache: "no-cache"};
  if (hasBody) init.body = HEAPU8.slice(body, body + bodyLength);
  var reply;
  try {
    reply = fetch(url, init);
  } catch (e) {
    finish(failure(e));
    return;
  }
  function tooLarge() {
    t.tooLarge = true;
    t.controller.abort();
    finish(failure(null));
  }
  reply.then(function(response) {
    if (!current()) return;
    if (response.type === "opaqueredirect") {
      finish("The server answered the " + method + " with a redirect, which is not followed");
      return;
    }
    t.status = response.status;
    t.statusText = response.statusText || "";
    var named = [];
    response.headers.forEach(function(value, name) { named.push(name + "\n" + value); });
    t.headers = named.join("\n");
    var declared = Number(response.headers.get("content-length"));
    if (maxBody > 0 && declared > maxBody) return tooLarge();
    if (!response.body) {
      return response.arrayBuffer().then(function(buffer) {
        if (maxBody > 0 && buffer.byteLength > maxBody) return tooLarge();
        t.chunks.push(new Uint8Array(buffer));
        t.size = buffer.byteLength;
        finish("");
      });
    }
    var reader = response.body.getReader();
    function pump() {
      return reader.read().then(function(part) {
        if (!current()) return;
        if (part.done) return finish("");
        if (maxBody > 0 && t.size + part.value.length > maxBody) return tooLarge();
        t.chunks.push(part.value);
        t.size += part.value.length;
        return pump();
      });
    }
    return pump();
  }).catch(function(e) { finish(failure(e)); });
});

// Whether a finished transfer waits to be taken.
EM_JS(int, quillora_fetch_has_finished, (int handle), {
  var client = Module.quilloraFetch.clients[handle];
  return client && client.finished.length ? 1 : 0;
});

// The id of a finished transfer not yet taken, or 0.
EM_JS(double, quillora_fetch_next_finished, (int handle), {
  var client = Module.quilloraFetch.clients[handle];
  return client.finished.length ? client.finished.shift() : 0;
});

// 0: status, 1: body size, 2: body too large; 4, 5, 6: the length in UTF-8 of the status
// text, the headers or the error.
EM_JS(double, quillora_fetch_number, (int handle, double id, int which), {
  var t = Module.quilloraFetch.clients[handle].transfers.get(id);
  if (which === 0) return t.status;
  if (which === 1) return t.size;
  if (which === 2) return t.tooLarge ? 1 : 0;
  return lengthBytesUTF8(which === 4 ? t.statusText : which === 5 ? t.headers : t.error);
});

EM_JS(void, quillora_fetch_text, (int handle, double id, int which, char* out, int size), {
  var t = Module.quilloraFetch.clients[handle].transfers.get(id);
  stringToUTF8(which === 4 ? t.statusText : which === 5 ? t.headers : t.error, out, size);
});

// Copies the body into `out` and forgets the transfer.
EM_JS(void, quillora_fetch_take_body, (int handle, double id, uint8_t* out), {
  var client = Module.quilloraFetch.clients[handle];
  var t = client.transfers.get(id);
  var at = out;
  for (var i = 0; i < t.chunks.length; i++) {
    HEAPU8.set(t.chunks[i], at);
    at += t.chunks[i].length;
  }
  client.transfers.delete(id);
});

// Stops one transfer; it is not reported.
EM_JS(void, quillora_fetch_abort, (int handle, double id), {
  var client = Module.quilloraFetch.clients[handle];
  var t = client.transfers.get(id);
  if (!t) return;
  client.transfers.delete(id);
  if (t.timer) clearTimeout(t.timer);
  t.controller.abort();
});
// clang-format on

enum Field { kStatus = 0, kBodySize = 1, kTooLarge = 2, kStatusText = 4, kHeaders = 5, kError = 6 };

std::string Text(int handle, double id, Field which) {
  std::string text(static_cast<size_t>(quillora_fetch_number(handle, id, which)) + 1, '\0');
  quillora_fetch_text(handle, id, which, text.data(), static_cast<int>(text.size()));
  text.pop_back();
  return text;
}

}  // namespace

// The client's table on the JavaScript side and what the completions need of each transfer.
class HttpClient::Network {
 public:
  struct Transfer {
    std::string url;
    Completion onDone;
    bool decodeImage = false;
  };

  Network() : handle(quillora_fetch_open()) {}
  ~Network() { quillora_fetch_close(handle); }
  Network(const Network&) = delete;
  Network& operator=(const Network&) = delete;

  const int handle;
  std::unordered_map<RequestId, Transfer> transfers;
};

void HttpClient::NetworkDeleter::operator()(Network* network) const {
  delete network;
}

size_t HttpClient::TransfersInFlight() const {
  return _network ? _network->transfers.size() : 0;
}

// The browser moves fetches on by itself; only a finished one waits for a poll (and its
// finish woke the page's loop, through Module.quilloraWake).
bool HttpClient::TransfersNeedPolling() const {
  return _network && quillora_fetch_has_finished(_network->handle);
}

bool HttpClient::StartTransfer(RequestId id, HttpRequest request, Completion& onDone,
                               std::string*) {
  if (!_network) _network.reset(new Network());
  // The head travels as lines; CheckRequest has refused line breaks in the URL and the values,
  // and header names are tokens.
  std::string head = std::string(MethodName(request.method)) + "\n" + request.url + "\n";
  const bool hasBody = request.method == HttpMethod::Post || request.method == HttpMethod::Put;
  // As on the desktop, a body without a declared type is sent as bytes.
  if (hasBody && !request.body.empty() && !request.Header("Content-Type"))
    head += "Content-Type\napplication/octet-stream\n";
  for (const auto& [name, value] : request.headers)
    head += name + "\n" + std::string(TrimmedHeaderText(value)) + "\n";
  quillora_fetch_start(_network->handle, static_cast<double>(id), head.c_str(), request.body.data(),
                       static_cast<int>(request.body.size()), hasBody ? 1 : 0,
                       static_cast<double>(EffectiveTimeoutMs(request)),
                       static_cast<double>(request.maxBodyBytes),
                       request.method == HttpMethod::Get ? 1 : 0);
  _network->transfers.emplace(
      id, Network::Transfer{std::move(request.url), std::move(onDone), request.decodeImage});
  return true;
}

bool HttpClient::StopTransfer(RequestId id) {
  if (!_network) return false;
  auto it = _network->transfers.find(id);
  if (it == _network->transfers.end()) return false;
  quillora_fetch_abort(_network->handle, static_cast<double>(id));
  _ready.push_back({std::move(it->second.onDone),
                    NetworkFailure(std::move(it->second.url), std::string(kRequestAbortedText))});
  _network->transfers.erase(it);
  return true;
}

void HttpClient::CollectTransfers(std::vector<Finished>& done) {
  const int handle = _network->handle;
  while (const double finished = quillora_fetch_next_finished(handle)) {
    auto it = _network->transfers.find(static_cast<RequestId>(finished));
    if (it == _network->transfers.end()) continue;
    Network::Transfer transfer = std::move(it->second);
    _network->transfers.erase(it);

    HttpResult result;
    result.url = std::move(transfer.url);
    result.status = static_cast<int64_t>(quillora_fetch_number(handle, finished, kStatus));
    result.error = Text(handle, finished, kError);
    result.bodyTooLarge = quillora_fetch_number(handle, finished, kTooLarge) != 0;
    const std::string headers = Text(handle, finished, kHeaders);
    const std::string statusText = Text(handle, finished, kStatusText);
    result.body.resize(static_cast<size_t>(quillora_fetch_number(handle, finished, kBodySize)));
    quillora_fetch_take_body(handle, finished, result.body.data());

    // "name\nvalue" pairs, one after the other; fetch has joined repeated names with ", ".
    for (size_t at = 0; at < headers.size();) {
      const size_t nameEnd = headers.find('\n', at);
      if (nameEnd == std::string::npos) break;
      size_t valueEnd = headers.find('\n', nameEnd + 1);
      if (valueEnd == std::string::npos) valueEnd = headers.size();
      result.headers[headers.substr(at, nameEnd - at)] =
          headers.substr(nameEnd + 1, valueEnd - nameEnd - 1);
      at = valueEnd + 1;
    }

    if (!result.error.empty()) {
      result.networkError = true;
      if (result.bodyTooLarge) result.body.clear();
    } else if (result.status >= 400) {
      result.httpError = true;
      result.error = "HTTP " + std::to_string(result.status) +
                     (statusText.empty() ? std::string() : " " + statusText);
    } else if (transfer.decodeImage) {
      DecodeInto(result);
    }
    done.push_back({std::move(transfer.onDone), std::move(result)});
  }
}

}  // namespace quillora
