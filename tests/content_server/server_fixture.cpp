/*
 * Gives each test a temporary folder, a server running inside the test process and two ways to
 * talk to it. SetUp makes the folder and fills in the options, a test may then change them and
 * write content, and Start builds the server from the result. Client goes through the HTTP
 * library, while RawExchange sends exact bytes over a socket and returns the reply unparsed for
 * RawReply to pick apart. TearDown undoes this in reverse order.
 */
#include "tests/content_server/server_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace quillora::content_server::testing {
namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
  std::string pattern = (fs::temp_directory_path() / "quillora-content-server-XXXXXX").string();
  // mkdtemp writes the unique name over the X's in place, so `pattern` holds the real path
  // afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  _path = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of a destructor, which would
  // end the process.
  fs::remove_all(_path, ec);
}

int RawReply::Status() const {
  // "HTTP/1.x " takes 9 characters and the code 3 more, hence the minimum of 12.
  if (bytes.rfind("HTTP/1.", 0) != 0 || bytes.size() < 12) return -1;
  return std::stoi(bytes.substr(9, 3));
}

std::string RawReply::Header(const std::string& name) const {
  const std::string head = bytes.substr(0, bytes.find("\r\n\r\n"));
  // The leading line break ties the match to the start of a line, so "Length" does not match
  // "Content-Length". The name must have the server's exact case.
  const std::string key = "\r\n" + name + ": ";
  std::size_t at = head.find(key);
  if (at == std::string::npos) return {};
  at += key.size();
  // For the last header no line break follows, find gives npos and substr stops at the end of the
  // head.
  return head.substr(at, head.find("\r\n", at) - at);
}

std::string RawReply::Body() const {
  std::size_t at = bytes.find("\r\n\r\n");
  return at == std::string::npos ? std::string() : bytes.substr(at + 4);
}

// A failed connection gives an empty reply, whose Status is -1. If nothing arrives for 10 seconds,
// recv fails and whatever came so far is returned.
RawReply RawExchange(int port, const std::string& request) {
  RawReply reply;
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return reply;
  timeval timeout{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char buffer[4096];
    ssize_t n;
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
      reply.bytes.append(buffer, static_cast<std::size_t>(n));
      // A whole reply is enough; the server may keep the connection open after it.
      const std::string length = reply.Header("Content-Length");
      const std::size_t head = reply.bytes.find("\r\n\r\n");
      // The blank line is checked before the number is used, since a half-received head could show
      // a cut length. With the blank line at 40 and a length of 2, reading stops at 46 bytes.
      if (!length.empty() && head != std::string::npos &&
          reply.bytes.size() >= head + 4 + std::stoul(length)) {
        break;
      }
    }
  }
  ::close(fd);
  return reply;
}

std::string RawGet(const std::string& target, const std::vector<std::string>& extraHeaders) {
  std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
  for (const auto& header : extraHeaders) request += header + "\r\n";
  return request + "\r\n";
}

void ServerTest::SetUp() {
  folder = std::make_unique<ScratchFolder>();
  fs::create_directories(Root());
  options.root = Root();
  options.port = 0;
  // The database lies beside the content root, not in it.
  options.dbPath = folder->Path() + "/server.db";
  options.log = [this](std::string_view line) {
    std::lock_guard lock(_logMutex);
    _log.emplace_back(line);
  };
}

void ServerTest::TearDown() {
  // The server goes first, as its tree and database are in the folder.
  server.reset();
  folder.reset();
}

void ServerTest::WriteContent(const std::string& relative, const std::string& bytes) {
  fs::path file = fs::path(Root()) / relative;
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

ContentServer& ServerTest::Start() {
  server = std::make_unique<ContentServer>(options);
  std::string error;
  EXPECT_TRUE(server->Start(&error)) << error;
  return *server;
}

ContentServer& ServerTest::Restart() {
  // Destroys the old server before Start constructs the next, so the two do not overlap on the
  // database.
  server.reset();
  return Start();
}

httplib::Client ServerTest::Client() const {
  httplib::Client client("127.0.0.1", server->Port());
  client.set_read_timeout(10, 0);
  return client;
}

std::vector<std::string> ServerTest::LogLines() {
  std::lock_guard lock(_logMutex);
  return _log;
}

}  // namespace quillora::content_server::testing
