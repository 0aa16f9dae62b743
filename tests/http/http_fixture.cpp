/*
 * Runs the small servers the HTTP tests talk to, and drives engine frames while their replies
 * arrive. LocalServer and RawEchoServer listen on threads of their own while the test pumps
 * frames, so the failure counter is atomic and the content server's log sits behind a mutex. A
 * test writes content and faults, starts a request, then pumps until its result is there. Frames
 * advance game time, but the limits on pumping are in real seconds. Ports are chosen by the system
 * at start, so URLs can only be built once a server is up.
 */
#include "tests/http/http_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <stb_image_write.h>
#include <nlohmann/json.hpp>

namespace quillora::testing {
namespace fs = std::filesystem;

LocalServer::LocalServer(std::unique_ptr<httplib::Server> server) : _server(std::move(server)) {
  // Binding happens before the thread starts, so Port() is valid as soon as the constructor
  // returns and needs no lock.
  _port = _server->bind_to_any_port("127.0.0.1");
  _thread = std::thread([this] { _server->listen_after_bind(); });
  // stop() only reaches a server that is already running.
  while (!_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LocalServer::~LocalServer() {
  // stop() makes listen_after_bind() return in the thread, which lets the join finish. Destroying
  // a std::thread that is still joinable would end the process.
  _server->stop();
  if (_thread.joinable()) _thread.join();
}

EchoServer::EchoServer() {
  auto server = std::make_unique<httplib::Server>();
  auto echo = [](const httplib::Request& req, httplib::Response& res) {
    nlohmann::json reply;
    reply["method"] = req.method;
    reply["body"] = req.body;
    reply["form"] = nlohmann::json::array();
    for (const auto& [name, file] : req.files)
      reply["form"].push_back({{"name", file.name},
                               {"filename", file.filename},
                               {"content_type", file.content_type},
                               {"content", file.content}});
    // Bodies and form parts may hold bytes that are not UTF-8, on which a strict dump() throws;
    // the replace handler puts a substitute character there instead.
    res.set_content(reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                    "application/json");
  };
  server->Get("/echo", echo);
  server->Post("/echo", echo);
  server->Put("/echo", echo);
  server->Delete("/echo", echo);
  // The status comes out of the path, so "/fail/503" answers 503. The handler runs on a server
  // thread, which is why the counter it raises is atomic.
  auto fail = [this](const httplib::Request& req, httplib::Response& res) {
    ++_failHits;
    res.status = std::stoi(req.matches[1]);
    res.set_content(R"({"ErrorMessage":"failed on purpose","FieldErrors":[]})", "application/json");
  };
  server->Get(R"(/fail/(\d+))", fail);
  server->Post(R"(/fail/(\d+))", fail);
  server->Put(R"(/fail/(\d+))", fail);
  server->Delete(R"(/fail/(\d+))", fail);
  // Built last, because the server must have its routes before it listens. As _server is declared
  // after _failHits it is also destroyed first, so the handlers stop before the counter they write
  // to is gone.
  _server = std::make_unique<LocalServer>(std::move(server));
}

RawEchoServer::RawEchoServer() {
  _listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 asks the kernel for a free port; getsockname() below reads back which one it gave.
  address.sin_port = 0;
  ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(_listener, 8);
  socklen_t length = sizeof address;
  ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
  _port = ntohs(address.sin_port);
  _thread = std::thread([this] { Serve(); });
}

RawEchoServer::~RawEchoServer() {
  ::shutdown(_listener, SHUT_RDWR);
  // On Linux, shutting down a listening socket makes a blocked accept() fail, which ends Serve().
  // The descriptor is closed only after the join, so the thread can't use a number that has been
  // given to something else.
  if (_thread.joinable()) _thread.join();
  ::close(_listener);
}

// Serves one connection at a time, and closes each after a single reply.
void RawEchoServer::Serve() {
  while (true) {
    const int connection = ::accept(_listener, nullptr, nullptr);
    if (connection < 0) return;
    std::string request;
    char buffer[4096];
    size_t headEnd = std::string::npos;
    while (headEnd == std::string::npos) {
      const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.append(buffer, static_cast<size_t>(n));
      // Searches everything received so far, not just the latest piece, because the blank line
      // that ends the head may be split across two reads.
      headEnd = request.find("\r\n\r\n");
    }
    if (headEnd != std::string::npos) {
      // Read the body too, so the client sees a whole exchange.
      size_t bodyLength = 0;
      const size_t mark = request.find("Content-Length: ");
      // A match beyond headEnd would be body text, not a header. The 16 is the length of
      // "Content-Length: ", and stoul stops at the line end, so "Content-Length: 12" gives 12.
      if (mark != std::string::npos && mark < headEnd)
        bodyLength = std::stoul(request.substr(mark + 16));
      // The 4 covers the blank line's "\r\n\r\n". With headEnd at 100 and a body of 12 bytes,
      // reading goes on until 116 bytes are there or the client stops sending.
      while (request.size() < headEnd + 4 + bodyLength) {
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
      }
      // Keeps the "\r\n" of the last header line, so a reader can rely on every line having an
      // end.
      const std::string head = request.substr(0, headEnd + 2);
      const std::string reply =
          "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n"
          "Content-Length: " +
          std::to_string(head.size()) + "\r\n\r\n" + head;
      ::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
    }
    ::close(connection);
  }
}

// The folder must already exist. Subject and issuer are the same name and the certificate is
// signed with its own key, which makes it self-signed; it is valid for 3600 seconds from now.
std::unique_ptr<LocalServer> StartSelfSignedTlsServer(const std::string& folder) {
  const std::string certPath = folder + "/cert.pem", keyPath = folder + "/key.pem";
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), 0);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  X509_sign(cert, key, EVP_sha256());
  if (FILE* out = std::fopen(certPath.c_str(), "wb")) {
    PEM_write_X509(out, cert);
    std::fclose(out);
  }
  if (FILE* out = std::fopen(keyPath.c_str(), "wb")) {
    PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(out);
  }
  X509_free(cert);
  EVP_PKEY_free(key);
  // The server loads both files by path, so they have to be written and closed before this.
  auto server = std::make_unique<httplib::SSLServer>(certPath.c_str(), keyPath.c_str());
  server->Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("secret", "text/plain");
  });
  return std::make_unique<LocalServer>(std::move(server));
}

std::string PngBytes(int width, int height) {
  // Four bytes per pixel, so a 2 x 3 picture takes 24 bytes. Setting all four channels to 0x80
  // gives half-transparent grey.
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4, 0x80);
  std::string out;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
      },
      &out, width, height, 4, pixels.data(), width * 4);
  return out;
}

TestContextOptions HttpTest::Options() const {
  TestContextOptions options = ContextTest::Options();
  options.timeoutScale = TimeoutScale();
  return options;
}

void HttpTest::TearDown() {
  // The context (and with it the client) goes first, then the server it may still talk to.
  ContextTest::TearDown();
  // Done here rather than left to the destructor: _logMutex and _serverLog are declared after
  // _server and would be destroyed before it, while its log callback still refers to them.
  _server.reset();
  // Goes last, since the server's content root and database lie in this folder.
  _serverFolder.reset();
}

bool HttpTest::PumpUntil(const std::function<bool()>& done, double realLimit) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realLimit);
  // The condition is checked before the clock, so one that already holds runs no frame, and one
  // met by the last frame still counts after the deadline.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
    eng().RunFrames(1);
  }
  return true;
}

bool HttpTest::PumpWithInstantReplies(const std::function<bool()>& done, double realLimit) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realLimit);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (client().Pending() > 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(500));
      // A frame of zero length lets the engine poll the client without moving game time on, so
      // waits counted in game time don't advance while a reply is due.
      eng().Frame(0.0);
    } else {
      eng().RunFrames(1);
    }
  }
  return true;
}

void HttpTest::WriteContent(const std::string& relative, const std::string& bytes) {
  if (!_serverFolder) _serverFolder = std::make_unique<TempFolder>();
  fs::path file = fs::path(_serverFolder->Path()) / "root" / relative;
  fs::create_directories(file.parent_path());
  // The temporary stream is closed at the end of this statement, so the file is complete before a
  // request can ask for it.
  std::ofstream(file, std::ios::binary) << bytes;
}

// A start that fails is recorded as a test failure, but the server object is still returned and
// later calls return the same one.
content_server::ContentServer& HttpTest::Server() {
  if (_server) return *_server;
  if (!_serverFolder) _serverFolder = std::make_unique<TempFolder>();
  fs::create_directories(_serverFolder->Path() + "/root");
  content_server::ServerOptions options;
  options.root = _serverFolder->Path() + "/root";
  options.port = 0;
  options.dbPath = _serverFolder->Path() + "/server.db";
  options.log = [this](std::string_view line) {
    std::lock_guard lock(_logMutex);
    _serverLog.emplace_back(line);
  };
  _server = std::make_unique<content_server::ContentServer>(options);
  std::string error;
  EXPECT_TRUE(_server->Start(&error)) << error;
  return *_server;
}

void HttpTest::AddFault(const std::string& rule) {
  std::string error;
  EXPECT_TRUE(Server().AddFault(rule, &error)) << error;
}

// Counts lines, not occurrences: a line holding the fragment twice counts once. A fragment that is
// part of a longer path matches that path too.
int HttpTest::Hits(const std::string& fragment) {
  std::lock_guard lock(_logMutex);
  int hits = 0;
  for (const auto& line : _serverLog)
    if (line.find(fragment) != std::string::npos) ++hits;
  return hits;
}

}  // namespace quillora::testing
