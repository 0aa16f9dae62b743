// The content server's replies to any well-formed request: static content, card reviews and
// analytics batches, with any method, path, headers, query and body. Every reply has a valid
// status, and every error reply carries the error body the app's HTTP layer reads.
// Input: one byte (bits 0-2 the method, bit 3 review counts merged into challenge lists),
// then NUL-separated pieces: the path, the method-override header, the Accept header, the
// Content-Type header, the query ("a=1&b=2") and the body.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz/support/fuzz_support.h"
#include "tools/content-server/content_paths.h"
#include "tools/content-server/content_router.h"

namespace {
using namespace quillora::content_server;
namespace fs = std::filesystem;

struct Server {
  Server() {
    dbPath = (fs::temp_directory_path() / ("quillora-fuzz-server-" + std::to_string(::getpid())))
                 .string();
    std::string error;
    db = ServerDatabase::Open(dbPath + "/server.db", &error);
    FUZZ_CHECK(db != nullptr, error);
    root = fs::canonical(QUILLORA_CONTENT_ROOT_DIR);
  }
  ~Server() {
    db.reset();
    std::error_code ec;
    fs::remove_all(dbPath, ec);
  }
  std::string dbPath;
  std::unique_ptr<ServerDatabase> db;
  fs::path root;
};

Server& TheServer() {
  static Server server;
  return server;
}

void AddQuery(std::multimap<std::string, std::string>& query, std::string_view text) {
  while (!text.empty()) {
    const size_t amp = text.find('&');
    const std::string_view piece = text.substr(0, amp);
    const size_t eq = piece.find('=');
    query.emplace(std::string(piece.substr(0, eq)),
                  eq == std::string_view::npos ? std::string() : std::string(piece.substr(eq + 1)));
    if (amp == std::string_view::npos) break;
    text.remove_prefix(amp + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* kMethods[] = {"GET",   "POST",    "PUT", "DELETE",
                                   "PATCH", "OPTIONS", "GET", "POST"};
  const auto pieces = quillora::fuzz::Pieces(quillora::fuzz::AsText(data + 1, size - 1), 6);

  Incoming request;
  request.method = kMethods[data[0] & 7];
  request.path = std::string(pieces[0]);
  const std::string target = "/" + request.path;
  auto segments = SplitRequestPath(target, target, nullptr);
  if (!segments) return 0;  // the server refuses it before routing
  request.segments = std::move(*segments);
  request.headers["x-http-method-override"] = std::string(pieces[1]);
  if (!pieces[2].empty()) request.headers["accept"] = std::string(pieces[2]);
  if (!pieces[3].empty()) request.headers["content-type"] = std::string(pieces[3]);
  AddQuery(request.query, pieces[4]);
  request.body = std::string(pieces[5]);
  request.remoteAddress = "127.0.0.1";

  ServerOptions options;
  options.mergeReviewCounts = data[0] & 8;
  Server& server = TheServer();
  const ContentRouter router(options, server.root, *server.db);
  const Reply reply = router.Route(request);

  FUZZ_CHECK(reply.status >= 100 && reply.status <= 599, std::to_string(reply.status));
  if (!reply.body.empty()) FUZZ_CHECK(!reply.contentType.empty(), request.path);
  if (reply.status >= 400) {
    const auto body = nlohmann::json::parse(reply.body, nullptr, /*allow_exceptions=*/false);
    FUZZ_CHECK(
        body.is_object() && body.contains("ErrorMessage") && body["ErrorMessage"].is_string(),
        reply.body);
  }
  return 0;
}
