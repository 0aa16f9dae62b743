// libcurl is opened on demand: a program that never sends over the network never loads it, and a
// program that preloads it and then ends waits for the opening instead of tearing libcurl's
// libraries down under the thread still setting them up.

#include "platform/http/curl_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace quillora {
namespace {

bool CurlLoaded() {
  void* handle = dlopen(QUILLORA_CURL_SONAME, RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

class CurlLibraryTest : public ::testing::Test {
 protected:
  // Each case runs in a program started afresh, where nothing has opened libcurl yet.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(CurlLibraryTest, NothingOpensItUntilItIsAskedFor) {
  EXPECT_EXIT(
      {
        if (CurlLoaded()) std::_Exit(2);  // linked in: every start pays for it
        FinishCurlOpening();              // no opening begun: nothing to wait for or start
        if (CurlLoaded()) std::_Exit(3);
        std::string error;
        const CurlLibrary* curl = Curl(&error);
        if (!curl || !CurlLoaded()) std::_Exit(4);
        std::_Exit(curl->easy_strerror(CURLE_OK) ? 0 : 5);
      },
      ::testing::ExitedWithCode(0), "");
}

// Without the wait, the exit's clean-up of the TLS library raced the preload's set-up of it and
// crashed about one program in six.
TEST_F(CurlLibraryTest, AProgramThatPreloadsItEndsCleanly) {
  for (int run = 0; run < 8; ++run)
    EXPECT_EXIT(
        {
          PreloadCurl();
          FinishCurlOpening();
          std::exit(CurlLoaded() && Curl() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << "run " << run;
}

}  // namespace
}  // namespace quillora
