#pragma once
// Test fixtures: every test gets a fresh process context with its own temporary data folder,
// a fixed random seed and a captured log, so nothing leaks between tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/context.h"

namespace quillora::testing {

// A temporary folder removed with everything in it when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return _path; }

 private:
  std::string _path;
};

struct TestContextOptions {
  // false: an in-memory preference store; true: the real SQLite store in the data folder.
  bool sqlitePrefs = false;
  uint64_t seed = 12345;
  std::string language = "English";
  // Reuse an existing data folder (for restart tests); empty uses the fixture's own.
  std::string dataDir;
  // Scales every HTTP time-out (network tests shrink them to stay fast).
  double timeoutScale = 1.0;
  // Makes the device services; none: the desktop device.
  std::function<std::unique_ptr<DeviceServices>()> device;
};

// Builds a context over `dataDir` and installs it as the current one.
Context& InstallTestContext(const std::string& dataDir, const TestContextOptions& options = {});

// Base fixture: a fresh installed context per test.
class ContextTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Override to change how the context is made.
  virtual TestContextOptions Options() const { return {}; }

  Context& ctx() { return Context::Current(); }
  Log& log() { return ctx().Logger(); }
  DesktopDevice& device() { return static_cast<DesktopDevice&>(ctx().Device()); }
  // The data folder: the one the options name, else the fixture's own temporary one.
  std::string dataDir() const;
  // Replaces the context with a new one over the same data folder, as an app restart does.
  Context& Restart();

 private:
  std::unique_ptr<TempFolder> _folder;
};

}  // namespace quillora::testing
