/*
 * Sends one HTTP request and keeps what is needed to cancel it. Send stores a weak link to the
 * client and the transfer's id, and Abort uses both while the shared operation is unfinished. A
 * move hands them over, so only the new owner can cancel.
 */
#include "net/web_request.h"

#include <utility>

#include "net/http_host.h"

namespace quillora {

WebRequest::WebRequest(WebRequest&& other) noexcept
    : _request(std::move(other._request)),
      _done(other._done),
      _client(std::move(other._client)),
      _id(std::exchange(other._id, 0)),
      _sent(std::exchange(other._sent, false)) {}

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
  if (this != &other) {
    // The transfer this object had in flight is stopped first, because its id is about to be
    // overwritten.
    Abort();
    _request = std::move(other._request);
    _done = other._done;
    _client = std::move(other._client);
    _id = std::exchange(other._id, 0);
    _sent = std::exchange(other._sent, false);
  }
  return *this;
}

engine::AsyncOperation<std::shared_ptr<const HttpResult>> WebRequest::Send() {
  if (_sent) return _done;
  _sent = true;
  HttpHost& host = Http::Host();
  _client = host.WeakClient();
  // The completion holds a copy of the operation, not this object, which may move or go first.
  _id = host.Client().Send(_request, [done = _done](HttpResult result) mutable {
    done.Complete(std::make_shared<const HttpResult>(std::move(result)));
  });
  return _done;
}

void WebRequest::Abort() {
  if (!_sent || _done.IsDone()) return;
  if (auto client = _client.lock()) client->Abort(_id);
}

}  // namespace quillora
