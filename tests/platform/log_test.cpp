// The debug log keeps recent lines for the console and tests, bounded for long sessions.

#include "platform/log.h"

#include <gtest/gtest.h>

namespace quillora {
namespace {

TEST(Log, KeepsTheMostRecentLinesOnly) {
  Log log;
  log.Write("Loader", "Content loaded successfully.");
  EXPECT_TRUE(log.Has("[Loader] Content loaded successfully."));
  const int total = static_cast<int>(Log::kMaxLines) + 10;
  for (int i = 0; i < total; ++i) log.Write("line " + std::to_string(i));
  EXPECT_LE(log.Lines().size(), Log::kMaxLines);
  EXPECT_EQ(log.Lines().back(), "line " + std::to_string(total - 1));
  EXPECT_TRUE(log.Has("line " + std::to_string(total - 100)));
  EXPECT_FALSE(log.Contains("[Loader]"));
}

}  // namespace
}  // namespace quillora
