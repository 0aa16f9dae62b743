#include "tests/support/test_context.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "platform/sqlite_preference_store.h"

namespace quillora::testing {
namespace fs = std::filesystem;

TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  // One folder per user: another user's test run (root's, say) owns its own.
  fs::path base = fs::temp_directory_path() / ("quillora-tests-" + std::to_string(::getuid()));
  fs::create_directories(base);
  fs::path p = base / ("t" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(p);
  fs::create_directories(p);
  _path = p.string();
}

TempFolder::~TempFolder() {
  std::error_code ec;
  fs::remove_all(_path, ec);
}

Context& InstallTestContext(const std::string& dataDir, const TestContextOptions& options) {
  Context::Parts parts;
  parts.settings.dataDir = dataDir;
  parts.settings.seed = options.seed;
  parts.settings.language = options.language;
  parts.settings.timeoutScale = options.timeoutScale;
  if (!options.sqlitePrefs) parts.prefs = std::make_unique<MemoryPreferenceStore>();
  if (options.device) parts.device = options.device();
  Context::Install(nullptr);  // the old context goes first (it may hold the same files)
  Context::Install(std::make_unique<Context>(std::move(parts)));
  return Context::Current();
}

void ContextTest::SetUp() {
  _folder = std::make_unique<TempFolder>();
  InstallTestContext(dataDir(), Options());
}

void ContextTest::TearDown() {
  Context::Uninstall();
  _folder.reset();
}

Context& ContextTest::Restart() {
  return InstallTestContext(dataDir(), Options());
}

std::string ContextTest::dataDir() const {
  std::string reused = Options().dataDir;
  return reused.empty() ? _folder->Path() : reused;
}

}  // namespace quillora::testing
