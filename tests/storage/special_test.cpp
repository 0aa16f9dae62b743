// The data-folder path and the colour-text conversions.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "storage/special.h"
#include "tests/support/test_context.h"

namespace quillora {
namespace {

using quillora::Color;

// Six digits give alpha 1 and eight take it from the last pair, so 88 becomes 136 / 255; a lone
// seventh digit is ignored.
TEST(ColorFromString, ChannelsAndAlpha) {
  struct Case {
    const char* text;
    Color color;
  };
  for (const Case& c : {Case{"FFFF0088", {1, 1, 0, 136 / 255.0f}},
                        Case{"5C8D28", {0x5C / 255.0f, 0x8D / 255.0f, 0x28 / 255.0f, 1}},
                        Case{"ff000a", {1, 0, 10 / 255.0f, 1}}, Case{"0000007", {0, 0, 0, 1}}}) {
    std::optional<Color> color = Special::GetColorFromString(c.text);
    ASSERT_TRUE(color) << c.text;
    EXPECT_EQ(*color, c.color) << c.text;
  }
  // Too few digits, a non-hex character or a blank is refused, and a bad alpha pair spoils the
  // whole colour even after six good digits.
  for (const char* bad : {"", "FFF", "FFFFF", "GG0000", "FF 000", "FFFFFFZZ"})
    EXPECT_FALSE(Special::GetColorFromString(bad)) << bad;
}

TEST(StringFromColor, RoundsHalvesToEvenAndAddsAlphaOnlyWhenAsked) {
  EXPECT_EQ(Special::GetStringFromColor(1, 1, 0, 0.25f, false), "FFFF00");
  // 0.25 * 255 is 63.75, which rounds to 64, hex 40.
  EXPECT_EQ(Special::GetStringFromColor(1, 1, 0, 0.25f, true), "FFFF0040");
  EXPECT_EQ(Special::FloatNormalizedToHex(0.5f), "80");  // 127.5 -> 128
  // A value whose product with 255 is exactly 126.5 rounds down to the even 126.
  float half = 126.5f / 255.0f;
  // The division may be off by a rounding step, so half moves one float at a time towards the
  // product 126.5, for at most 64 steps.
  for (int i = 0; i < 64 && half * 255.0f != 126.5f; ++i)
    half = std::nextafter(half, half * 255.0f < 126.5f ? 1.0f : 0.0f);
  ASSERT_EQ(half * 255.0f, 126.5f);
  // This tells rounding to even from rounding up, which would give 7F; 127.5 above gives 128
  // either way.
  EXPECT_EQ(Special::FloatNormalizedToHex(half), "7E");
  EXPECT_EQ(Special::FloatNormalizedToHex(1.5f), "FF");
  EXPECT_EQ(Special::FloatNormalizedToHex(-0.2f), "00");
}

TEST(ColorText, EveryChannelValueRoundTrips) {
  for (int v = 0; v < 256; ++v) {
    const std::string hex = Special::DecToHex(v);
    ASSERT_EQ(hex.size(), 2u);
    EXPECT_EQ(Special::HexToDec(hex), v);
    std::optional<float> normalized = Special::HexToFloatNormalized(hex);
    ASSERT_TRUE(normalized);
    EXPECT_EQ(Special::FloatNormalizedToHex(*normalized), hex);
  }
  // Two digits are the least, not a cap: larger values grow longer.
  EXPECT_EQ(Special::DecToHex(4096), "1000");
  EXPECT_FALSE(Special::HexToDec("x1"));
  EXPECT_FALSE(Special::HexToDec(""));
}

using FolderPathTest = testing::ContextTest;

TEST_F(FolderPathTest, CreatesTheFolderInsideTheDataFolder) {
  const std::string path = Special::FolderPath("Icon");
  EXPECT_EQ(path, ctx().Files().DataFolder() + "/Icon/");
  EXPECT_TRUE(std::filesystem::is_directory(path));
  // The folder exists by now, and asking again must still give its path.
  EXPECT_EQ(Special::FolderPath("Icon"), path);
}

}  // namespace
}  // namespace quillora
