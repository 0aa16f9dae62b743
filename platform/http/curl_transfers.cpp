// The HTTP client's transfers over the network on the desktop: libcurl's multi interface
// (platform/http/http_client.h says what every transfer promises).

#include <memory>
#include <unordered_map>

#include "platform/http/curl_library.h"
#include "platform/http/http_client.h"
#include "platform/http/http_transfer.h"

namespace quillora {
namespace {

struct EasyDeleter {
  void operator()(CURL* easy) const { Curl()->easy_cleanup(easy); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { Curl()->slist_free_all(list); }
};

// One transfer in flight. It owns everything libcurl points into (the request's strings and
// body, the header list, the error buffer), so its address must not change: it lives in a
// unique_ptr from creation to completion.
struct Transfer {
  HttpClient::RequestId id = 0;
  HttpRequest request;
  HttpClient::Completion onDone;
  HttpResult result;
  std::unique_ptr<CURL, EasyDeleter> easy;
  std::unique_ptr<curl_slist, ListDeleter> headerList;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  std::string statusLine;
  // A reused connection that turns out dead makes the transport send the request again on a
  // new one; such a resend is stopped here, so every request reaches the server at most once
  // and the caller's own rule decides what follows.
  // A request that follows a reply (the next hop of a redirect) is a request of its own; one
  // that follows a send without any reply is the resend.
  bool sent = false;
  bool repliedSinceSend = false;
  bool resendStopped = false;

  static int OnBeforeSend(void* self, char*, char*, int, int) {
    auto& transfer = *static_cast<Transfer*>(self);
    if (transfer.sent && !transfer.repliedSinceSend) {
      transfer.resendStopped = true;
      return CURL_PREREQFUNC_ABORT;
    }
    transfer.sent = true;
    transfer.repliedSinceSend = false;
    return CURL_PREREQFUNC_OK;
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    auto& body = transfer.result.body;
    const std::size_t limit = transfer.request.maxBodyBytes;
    if (limit > 0 && body.size() + size * count > limit) {
      transfer.result.bodyTooLarge = true;
      return 0;  // ends the transfer; nothing past the limit is kept
    }
    body.insert(body.end(), data, data + size * count);
    return size * count;
  }

  // Header lines of every response arrive here, interim and redirect replies included; each
  // status line starts a new set so that only the final reply's headers remain.
  static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
      transfer.repliedSinceSend = true;
      transfer.statusLine = std::string(TrimmedHeaderText(line));
      transfer.result.headers.clear();
    } else if (size_t colon = line.find(':'); colon != std::string_view::npos) {
      std::string name(TrimmedHeaderText(line.substr(0, colon)));
      std::string value(TrimmedHeaderText(line.substr(colon + 1)));
      auto [it, added] = transfer.result.headers.try_emplace(name, value);
      if (!added) it->second += ", " + value;
    }
    return size * count;
  }

  bool AddHeader(const std::string& line) {
    curl_slist* grown = Curl()->slist_append(headerList.get(), line.c_str());
    if (!grown) return false;
    headerList.release();
    headerList.reset(grown);
    return true;
  }
};

}  // namespace

// The multi handle and the transfers it drives.
class HttpClient::Network {
 public:
  explicit Network(CURLM* multiHandle) : multi(multiHandle) {}
  ~Network() {
    for (auto& [id, transfer] : transfers) Curl()->multi_remove_handle(multi, transfer->easy.get());
    transfers.clear();
    Curl()->multi_cleanup(multi);
  }
  Network(const Network&) = delete;
  Network& operator=(const Network&) = delete;

  CURLM* multi;
  std::unordered_map<RequestId, std::unique_ptr<Transfer>> transfers;
};

void HttpClient::NetworkDeleter::operator()(Network* network) const {
  delete network;
}

size_t HttpClient::TransfersInFlight() const {
  return _network ? _network->transfers.size() : 0;
}

// libcurl's transfers move on only when polled.
bool HttpClient::TransfersNeedPolling() const {
  return TransfersInFlight() > 0;
}

bool HttpClient::StartTransfer(RequestId id, HttpRequest request, Completion& onDone,
                               std::string* error) {
  // The first transfer over the network opens libcurl.
  const CurlLibrary* curl = Curl(error);
  if (!curl) return false;
  if (!_network) {
    CURLM* multi = curl->multi_init();
    if (!multi) {
      *error = "The request could not be prepared";
      return false;
    }
    _network.reset(new Network(multi));
  }
  auto transfer = std::make_unique<Transfer>();
  transfer->id = id;
  transfer->request = std::move(request);
  transfer->result.url = transfer->request.url;
  transfer->easy.reset(curl->easy_init());
  CURL* easy = transfer->easy.get();
  const HttpRequest& req = transfer->request;
  bool ok = easy != nullptr;
  const auto set = [&](CURLoption option, auto value) {
    if (ok && curl->easy_setopt(easy, option, value) != CURLE_OK) ok = false;
  };
  set(CURLOPT_URL, req.url.c_str());
  set(CURLOPT_PRIVATE, static_cast<void*>(transfer.get()));
  set(CURLOPT_ERRORBUFFER, transfer->errorBuffer);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // A redirect is followed for reads only: a POST or PUT answered with 3xx completes with that
  // reply, so a body is never taken as delivered by whatever page the redirect points to.
  const bool follow = req.method == HttpMethod::Get;
  set(CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
  set(CURLOPT_MAXREDIRS, 32L);
  set(CURLOPT_PREREQFUNCTION, &Transfer::OnBeforeSend);
  set(CURLOPT_PREREQDATA, static_cast<void*>(transfer.get()));
  set(CURLOPT_ACCEPT_ENCODING, "");
  set(CURLOPT_USERAGENT, "Quillora");
  set(CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
  set(CURLOPT_WRITEDATA, static_cast<void*>(transfer.get()));
  set(CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  set(CURLOPT_HEADERDATA, static_cast<void*>(transfer.get()));
  if (long timeout = EffectiveTimeoutMs(req)) set(CURLOPT_TIMEOUT_MS, timeout);

  const bool hasBody = req.method == HttpMethod::Post || req.method == HttpMethod::Put;
  switch (req.method) {
    case HttpMethod::Get:
      set(CURLOPT_HTTPGET, 1L);
      break;
    case HttpMethod::Delete:
      set(CURLOPT_HTTPGET, 1L);
      set(CURLOPT_CUSTOMREQUEST, "DELETE");
      break;
    case HttpMethod::Post:
    case HttpMethod::Put:
      set(CURLOPT_POST, 1L);
      set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
      set(CURLOPT_POSTFIELDS,
          req.body.empty() ? "" : reinterpret_cast<const char*>(req.body.data()));
      if (req.method == HttpMethod::Put) set(CURLOPT_CUSTOMREQUEST, "PUT");
      break;
  }

  // The transport's own defaults are replaced where they would misdescribe the body, and the
  // "Expect: 100-continue" round trip is skipped.
  ok = ok && transfer->AddHeader("Expect:");
  if (hasBody && !req.Header("Content-Type"))
    ok = ok && transfer->AddHeader(req.body.empty() ? "Content-Type:"
                                                    : "Content-Type: application/octet-stream");
  for (const auto& [name, value] : req.headers) {
    std::string_view trimmed = TrimmedHeaderText(value);
    // "Name;" is how an empty value is sent; "Name:" alone would remove the header.
    ok = ok &&
         transfer->AddHeader(trimmed.empty() ? name + ";" : name + ": " + std::string(trimmed));
  }
  set(CURLOPT_HTTPHEADER, transfer->headerList.get());

  if (ok && curl->multi_add_handle(_network->multi, easy) != CURLM_OK) ok = false;
  if (!ok) {
    *error = "The request could not be prepared";
    return false;
  }
  transfer->onDone = std::move(onDone);
  _network->transfers.emplace(id, std::move(transfer));
  return true;
}

bool HttpClient::StopTransfer(RequestId id) {
  if (!_network) return false;
  auto it = _network->transfers.find(id);
  if (it == _network->transfers.end()) return false;
  Transfer& transfer = *it->second;
  Curl()->multi_remove_handle(_network->multi, transfer.easy.get());
  _ready.push_back({std::move(transfer.onDone),
                    NetworkFailure(transfer.request.url, std::string(kRequestAbortedText))});
  _network->transfers.erase(it);
  return true;
}

void HttpClient::CollectTransfers(std::vector<Finished>& done) {
  const CurlLibrary* curl = Curl();
  int running = 0;
  curl->multi_perform(_network->multi, &running);
  int left = 0;
  while (CURLMsg* message = curl->multi_info_read(_network->multi, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* easy = message->easy_handle;
    const CURLcode code = message->data.result;
    void* self = nullptr;
    curl->easy_getinfo(easy, CURLINFO_PRIVATE, &self);
    auto* transfer = static_cast<Transfer*>(self);
    long status = 0;
    curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl->multi_remove_handle(_network->multi, easy);

    HttpResult& result = transfer->result;
    result.status = status > 0 ? status : -1;
    if (code != CURLE_OK && result.bodyTooLarge) {
      result.networkError = true;
      result.body.clear();
      result.error =
          "The reply is larger than " + std::to_string(transfer->request.maxBodyBytes) + " bytes";
    } else if (code != CURLE_OK && transfer->resendStopped) {
      result.networkError = true;
      result.status = -1;
      result.error = "The connection closed before a reply came; the request was not sent again";
    } else if (code != CURLE_OK) {
      result.networkError = true;
      result.error = transfer->errorBuffer[0] ? transfer->errorBuffer : curl->easy_strerror(code);
    } else if (result.status >= 400) {
      result.httpError = true;
      result.error = transfer->statusLine.empty() ? "HTTP " + std::to_string(result.status)
                                                  : transfer->statusLine;
    } else if (transfer->request.decodeImage) {
      DecodeInto(result);
    }
    done.push_back({std::move(transfer->onDone), std::move(result)});
    _network->transfers.erase(transfer->id);
  }
}

}  // namespace quillora
