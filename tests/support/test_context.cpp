#include "tests/support/test_context.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/sqlite_preference_store.h"

namespace quillora::testing {
namespace fs = std::filesystem;

TempFolder::TempFolder() {
  // One folder per user: another user's test run (root's, say) owns its own.
  fs::path base = fs::temp_directory_path() / ("quillora-tests-" + std::to_string(::getuid()));
  fs::create_directories(base);
  // mkdtemp makes a folder no other test program has, at once: the web edition's programs all
  // run as process 42 under node, so names made from the process id collided between the
  // programs ctest runs side by side, which removed each other's folders.
  std::string name = (base / "tXXXXXX").string();
  if (!::mkdtemp(name.data()))
    throw fs::filesystem_error("cannot make a test folder", fs::path(name),
                               std::error_code(errno, std::generic_category()));
  _path = name;
}

TempFolder::~TempFolder() {
  // With an error code, a failed removal does not throw out of the destructor.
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
