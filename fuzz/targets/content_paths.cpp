// The content server's request-path checks over any request target, against a small tree
// that holds links leading out of it. Whatever the target, no file outside the tree is ever
// named, and every segment that passes the split is a plain name.
// Input: the raw request target; after a NUL, further NUL-separated pieces are handed to the
// resolver as segments directly, as a second line of defence must take them.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "tools/content-server/content_paths.h"

namespace {
using namespace quillora;
using namespace quillora::content_server;
namespace fs = std::filesystem;

// root/ holds real content and two links out of it; outside/ holds the file no path may reach.
class Tree {
 public:
  Tree() {
    _base = fs::temp_directory_path() / ("quillora-fuzz-paths-" + std::to_string(::getpid()));
    fs::remove_all(_base);
    fs::create_directories(_base / "root/v2/challenges/kv/en");
    fs::create_directories(_base / "root/config");
    fs::create_directories(_base / "root/PartyGame/KavorloCircle");
    fs::create_directories(_base / "outside");
    Write(_base / "root/v2/challenges/kv/en/12", "{}");
    Write(_base / "root/config/production.json", "{}");
    Write(_base / "root/PartyGame/KavorloCircle/a.png", "png");
    Write(_base / "outside/secret.json", "secret");
    fs::create_directory_symlink(_base / "outside", _base / "root/PartyGame/escape");
    fs::create_symlink(_base / "outside/secret.json", _base / "root/config/staging.json");
    _root = fs::canonical(_base / "root");
    _outside = fs::canonical(_base / "outside");
  }
  ~Tree() {
    std::error_code ec;
    fs::remove_all(_base, ec);
  }
  const fs::path& Root() const { return _root; }
  const fs::path& Outside() const { return _outside; }

 private:
  static void Write(const fs::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  fs::path _base, _root, _outside;
};

const Tree& TheTree() {
  static Tree tree;
  return tree;
}

// The request path as the HTTP server hands it over: the target before any "?", with %XX
// sequences decoded.
std::string Decode(std::string_view target) {
  target = target.substr(0, target.find('?'));
  auto hex = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (size_t i = 0; i < target.size(); ++i) {
    if (target[i] == '%' && i + 2 < target.size() && hex(target[i + 1]) >= 0 &&
        hex(target[i + 2]) >= 0) {
      out += static_cast<char>(hex(target[i + 1]) * 16 + hex(target[i + 2]));
      i += 2;
    } else {
      out += target[i];
    }
  }
  return out;
}

bool Inside(const fs::path& root, const fs::path& path) {
  const std::string r = root.string() + "/", p = path.string();
  return p.compare(0, r.size(), r) == 0;
}

void CheckResolved(const std::vector<std::string>& segments) {
  const auto file = ResolveInsideRoot(TheTree().Root(), segments);
  if (!file) return;
  FUZZ_CHECK(Inside(TheTree().Root(), *file), file->string());
  FUZZ_CHECK(!Inside(TheTree().Outside(), *file), file->string());
  FUZZ_CHECK(fs::is_regular_file(*file), file->string());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::AsText(data, size);
  const size_t nul = input.find('\0');
  const std::string_view target = input.substr(0, nul);

  std::string why;
  const std::string decoded = Decode(target);
  if (auto segments = SplitRequestPath(decoded, target, &why)) {
    for (const auto& segment : *segments) {
      FUZZ_CHECK(!segment.empty() && segment != "." && segment != "..", segment);
      FUZZ_CHECK(segment.find_first_of("/\\") == std::string::npos, segment);
    }
    if (auto kind = ClassifyContentPath(*segments)) {
      const std::string type = ContentTypeFor(*kind, segments->back());
      FUZZ_CHECK(!type.empty(), type);
    }
    CheckResolved(*segments);
  } else {
    FUZZ_CHECK(!why.empty(), decoded);
  }

  if (nul != std::string_view::npos) {
    std::vector<std::string> raw;
    for (std::string_view piece : fuzz::Pieces(input.substr(nul + 1), 8)) raw.emplace_back(piece);
    CheckResolved(raw);
  }
  return 0;
}
