#pragma once
// The app's HTTP client: libcurl's multi interface on the desktop, the browser's fetch in the
// web edition, driven by Poll() from the frame loop's input phase, so no worker threads are
// involved and no frame waits for the network. Both transports keep every promise below.
//
// Send() returns at once; the completion runs inside a later Poll() with the HttpResult. Every
// request completes exactly once: with its reply, with a network error, or with
// "Request aborted" after Abort(). Destroying the client stops every transfer and calls no
// completion. "file://" URLs are read from disk by the client itself during the first Poll()
// after Send() (libcurl would read them synchronously and ignore the time-out); a missing or
// unreadable file is a network error with no status, as an unreachable host is. TLS peer and
// host verification stay on; only HTTP and HTTPS are spoken, redirects included. Redirects are
// followed for GET only. Each request is sent at most once: when a kept-alive connection turns
// out closed, the request fails as a network error instead of going out again. In the web
// edition the browser has the last word on TLS, on redirects of a POST, PUT or DELETE (a network
// error there) and on sending again; platform/web/fetch_transfers.cpp says how.

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/http/http_request.h"
#include "platform/http/http_result.h"

namespace quillora {

class Log;

class HttpClient {
 public:
  using RequestId = uint64_t;
  using Completion = std::function<void(HttpResult)>;

  // `timeoutScale` multiplies every request's time-out (tests shrink it); `log` receives a
  // line when a completion throws.
  explicit HttpClient(double timeoutScale = 1.0, Log* log = nullptr);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts a request. A request that cannot be sent (CheckRequest) completes with a network
  // error. Completions must not destroy the client.
  RequestId Send(HttpRequest request, Completion onDone = {});
  // Stops a request in flight; it completes with "Request aborted" at the next Poll(). False
  // when the request is not in flight (unknown, already finished or already aborted).
  bool Abort(RequestId id);
  // Moves the transfers on and runs the completions of the requests that finished.
  void Poll();

  // Requests sent and not yet completed.
  size_t Pending() const;
  // When the next Poll() has something to do: 0 now, infinity when nothing is pending or when
  // the transfers in flight say themselves when they finish (the browser's fetch wakes the
  // page's loop), so a loop that sleeps on a still screen need not poll them every frame.
  double SecondsUntilPoll() const;
  // The limit applied to a request, in milliseconds; 0: none.
  long EffectiveTimeoutMs(const HttpRequest& request) const;
  double TimeoutScale() const { return _timeoutScale; }

 private:
  struct Finished {
    Completion onDone;
    HttpResult result;
  };
  struct FileJob {
    RequestId id;
    HttpRequest request;
    Completion onDone;
  };
  // The transfers over the network, by the build's transport: libcurl's multi interface on the
  // desktop (platform/http/curl_transfers.cpp), the browser's fetch in the web edition
  // (platform/web/fetch_transfers.cpp). Each defines the class and the five members below.
  class Network;
  struct NetworkDeleter {
    void operator()(Network* network) const;
  };

  // Starts a transfer; false, with the reason in `error`, when it cannot be started.
  bool StartTransfer(RequestId id, HttpRequest request, Completion& onDone, std::string* error);
  // Stops a transfer in flight, its completion queued with "Request aborted"; false when the
  // request is not one in flight.
  bool StopTransfer(RequestId id);
  // Moves the transfers on and adds the finished ones to `done`.
  void CollectTransfers(std::vector<Finished>& done);
  size_t TransfersInFlight() const;
  // Whether the transfers in flight must be polled to move on or to be seen finished.
  bool TransfersNeedPolling() const;

  void Deliver(std::vector<Finished>& done);

  double _timeoutScale;
  Log* _log;
  std::unique_ptr<Network, NetworkDeleter> _network;  // made by the first transfer
  RequestId _nextId = 1;
  std::vector<FileJob> _files;
  std::vector<Finished> _ready;  // completions decided outside Poll (aborts, refusals)
};

// The result of a request that never reached the network (refused, aborted, unreadable file).
HttpResult NetworkFailure(std::string url, std::string error);

}  // namespace quillora
