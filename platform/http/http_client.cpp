#include "platform/http/http_client.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>

#include "platform/http/curl_library.h"
#include "platform/http/file_url.h"
#include "platform/http/image_decoder.h"
#include "platform/log.h"
#include "platform/read_stream.h"

namespace quillora {
namespace {

struct EasyDeleter {
  void operator()(CURL* easy) const { Curl()->easy_cleanup(easy); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { Curl()->slist_free_all(list); }
};

CURLM* Multi(void* multi) {
  return static_cast<CURLM*>(multi);
}

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

void DecodeInto(HttpResult& result) {
  std::string error;
  result.image = DecodeImage(result.body, &error);
  if (!result.image) result.imageError = std::move(error);
}

HttpResult ServeFile(const HttpRequest& request) {
  if (request.method != HttpMethod::Get)
    return NetworkFailure(request.url, "A file URL can only be read with GET");
  std::string error;
  std::optional<std::string> path = FileUrlPath(request.url, &error);
  if (!path) return NetworkFailure(request.url, "Cannot read " + request.url + ": " + error);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(*path, ec))
    return NetworkFailure(request.url, "Cannot read file " + *path + ": no such file");
  if (request.maxBodyBytes > 0 && std::filesystem::file_size(*path, ec) > request.maxBodyBytes) {
    HttpResult refused = NetworkFailure(
        request.url, "The reply is larger than " + std::to_string(request.maxBodyBytes) + " bytes");
    refused.bodyTooLarge = true;
    return refused;
  }
  std::ifstream in(*path, std::ios::binary);
  HttpResult result;
  result.url = request.url;
  const std::string bytes = ReadRest(in);
  result.body.assign(bytes.begin(), bytes.end());
  if (in.bad() || !in.is_open())
    return NetworkFailure(request.url, "Cannot read file " + *path + ": read error");
  // A found file answers as a web server would, so callers treat both roots alike.
  result.status = 200;
  result.headers["Content-Length"] = std::to_string(result.body.size());
  if (request.decodeImage) DecodeInto(result);
  return result;
}

}  // namespace

HttpResult NetworkFailure(std::string url, std::string error) {
  HttpResult result;
  result.url = std::move(url);
  result.networkError = true;
  result.error = std::move(error);
  return result;
}

// One transfer in flight. It owns everything libcurl points into (the request's strings and
// body, the header list, the error buffer), so its address must not change: it lives in a
// unique_ptr from creation to completion.
struct HttpClient::Transfer {
  RequestId id = 0;
  HttpRequest request;
  Completion onDone;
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
      transfer.statusLine = std::string(Trimmed(line));
      transfer.result.headers.clear();
    } else if (size_t colon = line.find(':'); colon != std::string_view::npos) {
      std::string name(Trimmed(line.substr(0, colon)));
      std::string value(Trimmed(line.substr(colon + 1)));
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

HttpClient::HttpClient(double timeoutScale, Log* log) : _timeoutScale(timeoutScale), _log(log) {}

HttpClient::~HttpClient() {
  if (!_multi) return;  // libcurl was never needed
  for (auto& [id, transfer] : _transfers)
    Curl()->multi_remove_handle(Multi(_multi), transfer->easy.get());
  _transfers.clear();
  Curl()->multi_cleanup(Multi(_multi));
}

long HttpClient::EffectiveTimeoutMs(const HttpRequest& request) const {
  const double ms = request.timeoutSeconds * _timeoutScale * 1000.0;
  if (!(ms > 0)) return 0;
  if (ms >= 2e9) return 2000000000L;
  return std::max(1L, static_cast<long>(std::ceil(ms)));
}

size_t HttpClient::Pending() const {
  return _transfers.size() + _files.size() + _ready.size();
}

HttpClient::RequestId HttpClient::Send(HttpRequest request, Completion onDone) {
  const RequestId id = _nextId++;
  if (auto problem = CheckRequest(request)) {
    _ready.push_back({std::move(onDone), NetworkFailure(request.url, *problem)});
    return id;
  }
  if (IsFileUrl(request.url)) {
    _files.push_back({id, std::move(request), std::move(onDone)});
    return id;
  }
  std::string url = request.url;
  std::string error;
  auto transfer = MakeTransfer(id, std::move(request), &error);
  if (transfer) transfer->onDone = std::move(onDone);
  if (!transfer) {
    _ready.push_back({std::move(onDone), NetworkFailure(std::move(url), error)});
    return id;
  }
  _transfers.emplace(id, std::move(transfer));
  return id;
}

std::unique_ptr<HttpClient::Transfer> HttpClient::MakeTransfer(RequestId id, HttpRequest request,
                                                               std::string* error) {
  // The first transfer over the network opens libcurl.
  const CurlLibrary* curl = Curl(error);
  if (!curl) return nullptr;
  if (!_multi && !(_multi = curl->multi_init())) {
    *error = "The request could not be prepared";
    return nullptr;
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
    std::string_view trimmed = Trimmed(value);
    // "Name;" is how an empty value is sent; "Name:" alone would remove the header.
    ok = ok &&
         transfer->AddHeader(trimmed.empty() ? name + ";" : name + ": " + std::string(trimmed));
  }
  set(CURLOPT_HTTPHEADER, transfer->headerList.get());

  if (ok && curl->multi_add_handle(Multi(_multi), easy) != CURLM_OK) ok = false;
  if (!ok) {
    *error = "The request could not be prepared";
    return nullptr;
  }
  return transfer;
}

bool HttpClient::Abort(RequestId id) {
  if (auto it = _transfers.find(id); it != _transfers.end()) {
    Transfer& transfer = *it->second;
    Curl()->multi_remove_handle(Multi(_multi), transfer.easy.get());
    _ready.push_back({std::move(transfer.onDone),
                      NetworkFailure(transfer.request.url, std::string(kRequestAbortedText))});
    _transfers.erase(it);
    return true;
  }
  for (auto it = _files.begin(); it != _files.end(); ++it) {
    if (it->id != id) continue;
    _ready.push_back(
        {std::move(it->onDone), NetworkFailure(it->request.url, std::string(kRequestAbortedText))});
    _files.erase(it);
    return true;
  }
  return false;
}

void HttpClient::Poll() {
  // Only work queued before this call is finished here: completions may send again, and what
  // they send waits for the next poll.
  std::vector<Finished> done = std::move(_ready);
  _ready.clear();
  std::vector<FileJob> files = std::move(_files);
  _files.clear();
  for (FileJob& job : files) done.push_back({std::move(job.onDone), ServeFile(job.request)});
  if (!_transfers.empty()) {
    int running = 0;
    Curl()->multi_perform(Multi(_multi), &running);
    CollectTransfers(done);
  }
  Deliver(done);
}

void HttpClient::CollectTransfers(std::vector<Finished>& done) {
  const CurlLibrary* curl = Curl();
  int left = 0;
  while (CURLMsg* message = curl->multi_info_read(Multi(_multi), &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* easy = message->easy_handle;
    const CURLcode code = message->data.result;
    void* self = nullptr;
    curl->easy_getinfo(easy, CURLINFO_PRIVATE, &self);
    auto* transfer = static_cast<Transfer*>(self);
    long status = 0;
    curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl->multi_remove_handle(Multi(_multi), easy);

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
    _transfers.erase(transfer->id);
  }
}

void HttpClient::Deliver(std::vector<Finished>& done) {
  for (Finished& finished : done) {
    if (!finished.onDone) continue;
    try {
      finished.onDone(std::move(finished.result));
    } catch (const std::exception& e) {
      if (_log) _log->Write(std::string("HTTP completion failed: ") + e.what());
    } catch (...) {
      if (_log) _log->Write("HTTP completion failed");
    }
  }
}

}  // namespace quillora
