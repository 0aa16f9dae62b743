#include "fuzz/support/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/preference_store.h"

namespace quillora::fuzz {
namespace {
namespace fs = std::filesystem;

// This process's data folder (the app's code writes files there) and an empty content folder.
class DataFolder {
 public:
  DataFolder() {
    // Made first, the process's context holder is destroyed after this folder, so the
    // destructor below still finds it (statics are destroyed in reverse order of construction).
    Context::HasCurrent();
    _path = fs::temp_directory_path() / ("quillora-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(_path / "data");
    fs::create_directories(_path / "content");
  }
  ~DataFolder() {
    Context::Uninstall();  // the context may still hold files of the folder
    std::error_code ec;
    fs::remove_all(_path, ec);
  }
  std::string Data() const { return (_path / "data").string(); }
  std::string Content() const { return (_path / "content").string(); }

 private:
  fs::path _path;
};

const DataFolder& Folder() {
  static DataFolder folder;
  return folder;
}

}  // namespace

Context& FreshContext() {
  Context::Parts parts;
  parts.settings.dataDir = Folder().Data();
  // An empty content folder: reading the shipped localisation table would cost most of each
  // run, and the targets that need terms load a table of their own.
  parts.settings.contentDir = Folder().Content();
  parts.settings.seed = 1;
  parts.prefs = std::make_unique<MemoryPreferenceStore>();
  Context::Install(nullptr);
  Context::Install(std::make_unique<Context>(std::move(parts)));
  return Context::Current();
}

Context& SharedContext() {
  return Context::HasCurrent() ? Context::Current() : FreshContext();
}

std::vector<std::string_view> Pieces(std::string_view text, size_t count) {
  std::vector<std::string_view> pieces;
  while (pieces.size() + 1 < count) {
    const size_t nul = text.find('\0');
    if (nul == std::string_view::npos) break;
    pieces.push_back(text.substr(0, nul));
    text.remove_prefix(nul + 1);
  }
  pieces.push_back(text);
  pieces.resize(count);
  return pieces;
}

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t need = 0;
    char32_t cp = 0, min = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      need = 1, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      need = 2, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      need = 3, cp = lead & 0x07, min = 0x10000;
    } else {
      return false;
    }
    if (i + need >= text.size()) return false;  // the sequence runs past the end
    for (size_t k = 1; k <= need; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += need + 1;
  }
  return true;
}

void Fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "fuzz: %s\n", what);
  if (!detail.empty())
    std::fprintf(stderr, "fuzz: %.*s\n", static_cast<int>(detail.size()), detail.data());
  std::abort();
}

}  // namespace quillora::fuzz
