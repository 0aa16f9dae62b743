// Every pack of every catalogue has its icon on the icon path: a real picture (not the 8x8
// placeholder a failed download leaves) painted in the pack's own colour.

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include <stb_image.h>

#include "tests/content_tree/content_tree.h"

namespace quillora::testing::content {
namespace {

struct Pixels {
  int width = 0, height = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> data{nullptr, stbi_image_free};
};

Pixels Decode(const std::string& bytes) {
  Pixels p;
  int channels = 0;
  p.data.reset(stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                     static_cast<int>(bytes.size()), &p.width, &p.height, &channels,
                                     4));
  return p;
}

int HexByte(const std::string& hex, size_t at) {
  return std::stoi(hex.substr(at, 2), nullptr, 16);
}

TEST(Icons, EveryCataloguePackHasARealIconInItsColour) {
  std::set<std::string> checked;
  for (const Language& language : Languages()) {
    const Json catalogue = ReadJson(CataloguePath(language, kPlatforms[0]));
    ASSERT_TRUE(catalogue.is_object()) << language.name;
    for (const Json& category : catalogue["categories"]) {
      const std::string image = category.value("image", "");
      if (!checked.insert(image).second) continue;
      const auto bytes = ReadText(TreeRoot() / kIconFolder / image);
      ASSERT_TRUE(bytes) << image << " is not on the icon path";
      const Pixels icon = Decode(*bytes);
      ASSERT_TRUE(icon.data) << image << ": " << stbi_failure_reason();
      EXPECT_FALSE(icon.width == 8 && icon.height == 8) << image << " is a placeholder";
      EXPECT_EQ(icon.width, icon.height) << image;
      EXPECT_GE(icon.width, 128) << image;
      // The tile's top edge shows the plain pack colour; a stale icon after a colour change
      // shows the old one.
      const std::string colour = category.value("color", "000000");
      const stbi_uc* px = icon.data.get() +
                          (static_cast<size_t>(icon.height) / 20 * icon.width + icon.width / 2) * 4;
      for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(px[channel], HexByte(colour, channel * 2), 2)
            << image << " channel " << channel;
      EXPECT_EQ(px[3], 255) << image;
    }
  }
  EXPECT_FALSE(checked.empty());
}

}  // namespace
}  // namespace quillora::testing::content
