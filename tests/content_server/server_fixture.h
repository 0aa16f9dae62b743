#pragma once
// Shared pieces of the content server tests: a temporary content tree with its own database,
// an in-process server over it, and a raw socket exchange for replies that an HTTP client
// would hide (cut bodies, closed connections, unusual request lines).

#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/content-server/content_server.h"

namespace quillora::content_server::testing {

// What a raw exchange received: one whole reply, or whatever came before the server closed.
struct RawReply {
  std::string bytes;
  int Status() const;  // from the status line; -1 when there is none
  std::string Header(const std::string& name) const;
  std::string Body() const;  // the bytes after the blank line
};

// Sends `request` as it stands to 127.0.0.1:port and reads until a reply is complete (by its
// Content-Length) or the server closes.
RawReply RawExchange(int port, const std::string& request);
// A GET request line with `target` unchanged, Host and Connection: close, and `extraHeaders`
// (each "Name: value").
std::string RawGet(const std::string& target, const std::vector<std::string>& extraHeaders = {});

// A connected socket to the server on 127.0.0.1, closed with the object; `from` picks the
// client's own loopback address (another one than 127.0.0.1 counts as another client).
struct Socket {
  explicit Socket(int port, const char* from = nullptr);
  ~Socket();
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  bool Send(std::string_view bytes);
  // Whatever arrives until the server closes or `wait` passes without a byte.
  std::string ReadAll(std::chrono::milliseconds wait);
  int fd = -1;
  bool connected = false;
};

// A server in a child process of its own, so that a test may lower its descriptor limit, or
// hold more connections to it than one process may open. Stopped and reaped with the object.
class ChildServer {
 public:
  // `descriptorLimit`: the child's RLIMIT_NOFILE, set before the server starts.
  explicit ChildServer(ServerOptions options, std::optional<long> descriptorLimit = {});
  ~ChildServer();
  ChildServer(const ChildServer&) = delete;
  ChildServer& operator=(const ChildServer&) = delete;
  int Port() const { return _port; }  // 0 when it did not start
  // The processor time the child has used so far, user and system.
  std::chrono::milliseconds CpuTime() const;

 private:
  pid_t _pid = -1;
  int _control = -1;  // closing it tells the child to stop
  int _port = 0;
};

// A fresh folder under the system temp folder, removed with its contents when the object goes.
// (The shared test fixtures bring up a whole app context; these tests need none.)
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& Path() const { return _path; }

 private:
  std::string _path;
};

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes `bytes` to `relative` below the content tree, making its folders.
  void WriteContent(const std::string& relative, const std::string& bytes);
  std::string Root() const { return folder->Path() + "/root"; }
  std::string Outside() const { return folder->Path(); }

  // Starts a server over the tree with `options` as set so far; fails the test if it cannot.
  ContentServer& Start();
  // Stops the running server and starts a new one over the same tree and database.
  ContentServer& Restart();
  httplib::Client Client() const;
  std::vector<std::string> LogLines();

  ServerOptions options;
  std::unique_ptr<ScratchFolder> folder;
  std::unique_ptr<ContentServer> server;

 private:
  std::mutex _logMutex;
  std::vector<std::string> _log;
};

}  // namespace quillora::content_server::testing
