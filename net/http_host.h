#pragma once
// The app's one HTTP client, kept in the process context and polled in the input phase of that
// context's engine, so replies resume their steps in the frame they arrive. Every network user
// (the request layer, the catalogue and its icons, card reviews) sends through it.

#include <cstdint>
#include <memory>

#include "platform/http/http_client.h"

namespace quillora {

class Context;
namespace engine {
class Engine;
}

class HttpHost {
 public:
  explicit HttpHost(Context& context);
  ~HttpHost();
  HttpHost(const HttpHost&) = delete;
  HttpHost& operator=(const HttpHost&) = delete;

  HttpClient& Client() { return *_client; }
  // For objects that may outlive the context's client (steps destroyed after it).
  std::weak_ptr<HttpClient> WeakClient() const { return _client; }

 private:
  engine::Engine& _engine;
  uint64_t _poller = 0;
  uint64_t _frameSource = 0;
  std::shared_ptr<HttpClient> _client;  // the only owner; others hold weak references
};

namespace Http {
// The current context's client (made, and tied to the engine, on first use).
HttpClient& Client();
HttpHost& Host();
}  // namespace Http

}  // namespace quillora
