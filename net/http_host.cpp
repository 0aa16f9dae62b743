#include "net/http_host.h"

#include "engine/engine.h"
#include "platform/context.h"

namespace quillora {

// The engine is fetched first, so the context makes it before this host and destroys it after:
// the poller can always be removed.
HttpHost::HttpHost(Context& context)
    : _engine(context.State<engine::Engine>()),
      _client(std::make_shared<HttpClient>(context.Settings().timeoutScale, &context.Logger())) {
  _poller = _engine.AddPoller([client = _client.get()] { client->Poll(); });
  // A transfer that needs polling is polled every frame; its completion may change the picture.
  _frameSource =
      _engine.AddFrameSource([client = _client.get()] { return client->SecondsUntilPoll(); });
}

HttpHost::~HttpHost() {
  _engine.RemoveFrameSource(_frameSource);
  _engine.RemovePoller(_poller);
}

namespace Http {
HttpHost& Host() {
  return Context::Current().State<HttpHost>();
}
HttpClient& Client() {
  return Host().Client();
}
}  // namespace Http

}  // namespace quillora
