#pragma once
// Shared pieces of the content server tests: a temporary content tree with its own database,
// an in-process server over it, and a raw socket exchange for replies that an HTTP client
// would hide (cut bodies, closed connections, unusual request lines).

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <mutex>
#include <string>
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
