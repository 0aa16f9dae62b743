#pragma once
// One HTTP exchange as a step sees it: the request is filled in, sent once on the current
// context's client, awaited, and its result read. Dropping a request that is still in flight
// aborts the transfer, so a step destroyed mid-request leaves nothing running.
//
//   WebRequest request(std::move(description));
//   std::shared_ptr<const HttpResult> result = co_await request.Send();

#include <memory>
#include <optional>
#include <string>

#include "engine/tasks/async_operation.h"
#include "platform/http/http_client.h"

namespace quillora {

class WebRequest {
 public:
  WebRequest() = default;
  explicit WebRequest(HttpRequest request) : _request(std::move(request)) {}
  ~WebRequest() { Abort(); }
  WebRequest(WebRequest&& other) noexcept;
  WebRequest& operator=(WebRequest&& other) noexcept;
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  HttpRequest& Request() { return _request; }
  const HttpRequest& Request() const { return _request; }
  const std::string& Url() const { return _request.url; }

  // Sends on the current context's client (a second call returns the same operation). The
  // result arrives in the input phase of a later frame.
  engine::AsyncOperation<std::shared_ptr<const HttpResult>> Send();
  bool Sent() const { return _sent; }
  // Stops the transfer; the operation then completes with "Request aborted". Safe at any time.
  void Abort();
  bool IsDone() const { return _sent && _done.IsDone(); }
  // Only valid once IsDone().
  const HttpResult& Result() const { return *_done.Result(); }

 private:
  HttpRequest _request;
  engine::AsyncOperation<std::shared_ptr<const HttpResult>> _done;
  std::weak_ptr<HttpClient> _client;
  HttpClient::RequestId _id = 0;
  bool _sent = false;
};

}  // namespace quillora
