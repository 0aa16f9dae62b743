#pragma once
// Fixtures of the HTTP tests: a fresh context whose engine polls the app's client, frames run
// with short real pauses so replies from 127.0.0.1 can arrive, the reference content server
// over a temporary tree, and small servers of the test's own (one that reports what it
// received, one that speaks TLS with a certificate nobody trusts).

#include <httplib.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "net/http_host.h"
#include "tests/support/test_context.h"
#include "tools/content-server/content_server.h"

namespace quillora::testing {

// An httplib server of the test's own on 127.0.0.1, listening on a free port.
class LocalServer {
 public:
  // Takes a server already given its routes.
  explicit LocalServer(std::unique_ptr<httplib::Server> server);
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;
  int Port() const { return _port; }

 private:
  std::unique_ptr<httplib::Server> _server;
  std::thread _thread;
  int _port = 0;
};

// Answers every method on "/echo" with JSON: {"method", "body",
// "form": [{"name", "filename", "content_type", "content"}...]}, and on "/fail/CODE" with that
// status (body an error phrase), counting those requests.
class EchoServer {
 public:
  EchoServer();
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_server->Port()) + path;
  }
  int FailHits() const { return _failHits; }

 private:
  std::atomic<int> _failHits{0};
  std::unique_ptr<LocalServer> _server;
};

// Answers any request with the request's head (request line and header lines) exactly as it
// arrived, so that headers with empty values can be seen too (httplib drops those).
class RawEchoServer {
 public:
  RawEchoServer();
  ~RawEchoServer();
  RawEchoServer(const RawEchoServer&) = delete;
  RawEchoServer& operator=(const RawEchoServer&) = delete;
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/raw"; }

 private:
  void Serve();
  int _listener = -1;
  int _port = 0;
  std::thread _thread;
};
// Answers GET "/" over TLS with a fresh self-signed certificate for 127.0.0.1, written into
// `folder`.
std::unique_ptr<LocalServer> StartSelfSignedTlsServer(const std::string& folder);

// PNG bytes of a width x height picture.
std::string PngBytes(int width, int height);

class HttpTest : public ContextTest {
 protected:
  void TearDown() override;
  TestContextOptions Options() const override;
  // Time-out scale of the context; fixtures for time-out tests shrink it.
  virtual double TimeoutScale() const { return 1.0; }

  engine::Engine& eng() { return engine::Current(); }
  HttpClient& client() { return Http::Client(); }

  // Runs frames (1/60 s of game time each, after a short real pause) until `done` holds or
  // `realLimit` seconds of real time pass; true when `done` held.
  bool PumpUntil(const std::function<bool()>& done, double realLimit = 5.0);
  // The same, but game time stands still while any request is in flight: replies arrive as if
  // the network answered at once, so what the game does with requests that fail together does
  // not hang on how quickly this machine serves them.
  bool PumpWithInstantReplies(const std::function<bool()>& done, double realLimit = 5.0);

  // Runs `task` as a step and frames until it completes; fails the test when it does not.
  template <class T>
  T Await(engine::TaskOf<T> task, double realLimit = 5.0) {
    std::optional<T> result;
    engine::StepOwner owner;
    owner.Start([&]() -> engine::Task { result = co_await task; });
    EXPECT_TRUE(PumpUntil([&] { return result.has_value(); }, realLimit))
        << "operation did not complete";
    return result ? std::move(*result) : T{};
  }

  // The reference content server over a temporary tree (started on first use).
  void WriteContent(const std::string& relative, const std::string& bytes);
  content_server::ContentServer& Server();
  std::string ServerUrl(const std::string& path) { return Server().BaseUrl() + "/" + path; }
  void AddFault(const std::string& rule);
  // Requests the content server logged whose line contains `fragment`.
  int Hits(const std::string& fragment);

 private:
  std::unique_ptr<TempFolder> _serverFolder;
  std::unique_ptr<content_server::ContentServer> _server;
  std::mutex _logMutex;
  std::vector<std::string> _serverLog;
};

}  // namespace quillora::testing
