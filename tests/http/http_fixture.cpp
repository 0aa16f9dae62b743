#include "tests/http/http_fixture.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>
#include <stb_image_write.h>

namespace quillora::testing {
namespace fs = std::filesystem;

LocalServer::LocalServer(std::unique_ptr<httplib::Server> server) : _server(std::move(server)) {
  _port = _server->bind_to_any_port("127.0.0.1");
  _thread = std::thread([this] { _server->listen_after_bind(); });
  // stop() only reaches a server that is already running.
  while (!_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LocalServer::~LocalServer() {
  _server->stop();
  if (_thread.joinable()) _thread.join();
}

std::unique_ptr<LocalServer> StartEchoServer() {
  auto server = std::make_unique<httplib::Server>();
  auto echo = [](const httplib::Request& req, httplib::Response& res) {
    nlohmann::json reply;
    reply["method"] = req.method;
    reply["headers"] = nlohmann::json::array();
    for (const auto& [name, value] : req.headers) reply["headers"].push_back({name, value});
    reply["body"] = req.body;
    reply["form"] = nlohmann::json::array();
    for (const auto& [name, file] : req.files)
      reply["form"].push_back({{"name", file.name},
                               {"filename", file.filename},
                               {"content_type", file.content_type},
                               {"content", file.content}});
    res.set_content(reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                    "application/json");
  };
  server->Get("/echo", echo);
  server->Post("/echo", echo);
  server->Put("/echo", echo);
  server->Delete("/echo", echo);
  return std::make_unique<LocalServer>(std::move(server));
}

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
  auto server = std::make_unique<httplib::SSLServer>(certPath.c_str(), keyPath.c_str());
  server->Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("secret", "text/plain");
  });
  return std::make_unique<LocalServer>(std::move(server));
}

std::string PngBytes(int width, int height) {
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
  _server.reset();
  _serverFolder.reset();
}

bool HttpTest::PumpUntil(const std::function<bool()>& done, double realLimit) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realLimit);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
    eng().RunFrames(1);
  }
  return true;
}

void HttpTest::WriteContent(const std::string& relative, const std::string& bytes) {
  if (!_serverFolder) _serverFolder = std::make_unique<TempFolder>();
  fs::path file = fs::path(_serverFolder->Path()) / "root" / relative;
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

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

int HttpTest::Hits(const std::string& fragment) {
  std::lock_guard lock(_logMutex);
  int hits = 0;
  for (const auto& line : _serverLog)
    if (line.find(fragment) != std::string::npos) ++hits;
  return hits;
}

}  // namespace quillora::testing
