#include "platform/text/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

// The standard conversions are the reference, so these tests run where the standard library has
// them (the desktop); the web edition runs the same portable code.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
namespace quillora {
namespace {

// The web edition's standard library has no floating-point from_chars or to_chars; the portable
// conversions it uses instead must read and write exactly what the standard ones do here.
template <class Real>
void ExpectReadsAsFromChars(const std::string& text) {
  Real expected = Real(-7), got = Real(-7);
  const char* first = text.data();
  const char* last = first + text.size();
  const auto want = std::from_chars(first, last, expected);
  const text::ParsedNumber have = text::detail::PortableParseFloatPrefix(first, last, got);
  EXPECT_EQ(static_cast<int>(have.error), static_cast<int>(want.ec)) << '"' << text << '"';
  EXPECT_EQ(have.end - first, want.ptr - first) << '"' << text << '"';
  if (std::isnan(expected))
    EXPECT_TRUE(std::isnan(got)) << '"' << text << '"';
  else
    EXPECT_EQ(got, expected) << '"' << text << '"';
}

TEST(NumberTextTest, ReadsWhatFromCharsReads) {
  const char* const cases[] = {
      "0",
      "-0",
      "1.5",
      "-2.25e3",
      "7E-2",
      ".5",
      "5.",
      "-.5e1",
      "1e",
      "1e+",
      "1e-x",
      "2.5x",
      "+1",
      " 1",
      "",
      "-",
      ".",
      "e5",
      "abc",
      "1.2.3",
      "0x10",
      "0X1p3",
      "00012",
      "1_000",
      "inf",
      "-Infinity",
      "INFINITE",
      "nan",
      "NaN(1)",
      "-nan",
      "infx",
      "in",
      "3.4028235e38",
      "3.5e38",
      "1e39",
      "1e-46",
      "1.4e-45",
      "1e308",
      "1e309",
      "1e-400",
      "4.9e-324",
      "123456789012345678901234567890",
      "0.1000000000000000055511151231257827",
  };
  for (const char* text : cases) {
    ExpectReadsAsFromChars<float>(text);
    ExpectReadsAsFromChars<double>(text);
  }
}

// The records write a float through its shortest text: the same text as to_chars writes, the
// fixed or the scientific form, whichever is shorter.
TEST(NumberTextTest, ShortestTextIsWhatToCharsWrites) {
  auto check = [](float value) {
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value);
    EXPECT_EQ(text::detail::PortableShortestText(value), std::string(text, written.ptr)) << value;
  };
  for (float value : {0.0f, -0.0f, 0.1f, 1.0f / 3, 100.0f, 1e-45f, 1.17549435e-38f, 3.40282347e38f,
                      123456789.0f, 16777217.0f, -2.5f, 0.3f})
    check(value);
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    uint32_t bits = random();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isfinite(value)) check(value);
  }
}

}  // namespace
}  // namespace quillora
#endif
