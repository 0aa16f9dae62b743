/*
 * Gives each request an id and finishes it in one of three ways: refusals and aborts wait in
 * `_ready`, file URLs wait in `_files` to be read from disk, and the rest goes to the transport.
 * Send() and Abort() only queue or start work, and no completion runs inside them. Poll() gathers
 * the finished results of all three into one local list and then runs their completions, so a
 * completion may call back into the client.
 */
#include "platform/http/http_client.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/http/file_url.h"
#include "platform/http/http_transfer.h"
#include "platform/http/image_decoder.h"
#include "platform/log.h"
#include "platform/read_stream.h"

namespace quillora {
namespace {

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
  // A stream that never opened yields no bytes, so without the is_open() test it would pass for an
  // empty file with status 200.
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

// A body that is not a picture sets only `imageError`: status, body and the error flags stay as
// the exchange left them.
void DecodeInto(HttpResult& result) {
  std::string error;
  result.image = DecodeImage(result.body, &error);
  if (!result.image) result.imageError = std::move(error);
}

std::string_view TrimmedHeaderText(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

HttpClient::HttpClient(double timeoutScale, Log* log) : _timeoutScale(timeoutScale), _log(log) {}

// The transport stops every transfer as it goes, and calls no completion.
HttpClient::~HttpClient() = default;

// Rounds up, so a tiny limit never becomes 0, which means no limit: 0.0004 s at scale 1 is 0.4 ms
// and gives 1. The negated test also sends NaN to 0, and the cap of 2000000000 fits a 32-bit long.
long HttpClient::EffectiveTimeoutMs(const HttpRequest& request) const {
  const double ms = request.timeoutSeconds * _timeoutScale * 1000.0;
  if (!(ms > 0)) return 0;
  if (ms >= 2e9) return 2000000000L;
  return std::max(1L, static_cast<long>(std::ceil(ms)));
}

size_t HttpClient::Pending() const {
  return TransfersInFlight() + _files.size() + _ready.size();
}

double HttpClient::SecondsUntilPoll() const {
  if (!_files.empty() || !_ready.empty() || TransfersNeedPolling()) return 0;
  return std::numeric_limits<double>::infinity();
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
  // The URL is copied because the request is moved away, while `onDone` goes by reference: it must
  // still be intact here when StartTransfer returns false.
  std::string url = request.url;
  std::string error;
  if (!StartTransfer(id, std::move(request), onDone, &error))
    _ready.push_back({std::move(onDone), NetworkFailure(std::move(url), error)});
  return id;
}

// A request already in `_ready` is not searched for, so a second Abort() returns false and its
// completion is queued only once.
bool HttpClient::Abort(RequestId id) {
  if (StopTransfer(id)) return true;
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
  // CollectTransfers uses `_network` unchecked, and that is null until a first transfer; a count
  // above 0 proves it exists.
  if (TransfersInFlight() > 0) CollectTransfers(done);
  Deliver(done);
}

void HttpClient::Deliver(std::vector<Finished>& done) {
  for (Finished& finished : done) {
    // Send() may be given no completion, and calling an empty std::function would throw.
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
