// Pictures as the scene draws them: built-in pictures by name, shared rather than copied, and
// the renderer's slot that lets it upload each picture once and free it when it goes.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/scene/image.h"
#include "engine/scene/node.h"
#include "engine/scene/picture_library.h"
#include "tests/engine/loop_fixture.h"

namespace quillora::testing {
namespace {

using namespace engine;

class PicturesTest : public EngineTest {};

TEST_F(PicturesTest, BuiltInPicturesAreDecodedOnceAndSharedByName) {
  PictureLibrary& library = PictureLibrary::Current();
  PictureRef classic = library.Find("pack_classic");
  ASSERT_TRUE(classic);
  EXPECT_FALSE(classic->Empty());
  EXPECT_EQ(classic->rgba.size(), static_cast<size_t>(classic->width * classic->height * 4));
  EXPECT_EQ(library.Find("pack_classic"), classic) << "the same picture, not a second decode";

  EXPECT_FALSE(library.Find("no_such_picture"));
  EXPECT_FALSE(library.Find("no_such_picture"));
  EXPECT_FALSE(library.Find("../settings"));
  size_t missing = 0;
  for (const std::string& line : log().Lines())
    missing += line.find("no_such_picture") != line.npos;
  EXPECT_EQ(missing, 1u) << "one log line per missing name";

  auto square = std::make_shared<Picture>(1, 1, std::vector<uint8_t>{255, 255, 255, 255});
  library.Register("white", square);
  EXPECT_EQ(library.Find("white"), square);

  // An image holds the picture itself: a pack icon shown in two places is one picture.
  Node list("List");
  auto& a = list.AddChild("A").AddComponent<Image>(classic);
  auto& b = list.AddChild("B").AddComponent<Image>(classic);
  EXPECT_EQ(a.picture.get(), b.picture.get());
  std::unique_ptr<Node> copy = list.Clone();
  EXPECT_EQ(copy->Find("A")->GetComponent<Image>()->picture, classic);
}

TEST_F(PicturesTest, ACopyIsANewPictureWithNoTextureOfItsOwn) {
  auto picture = std::make_shared<Picture>(2, 1, std::vector<uint8_t>(8, 0));
  picture->Slot() = {7, 3, 2};  // what a renderer notes after uploading
  Picture copy(*picture);
  EXPECT_NE(copy.Id(), picture->Id()) << "ids are never shared";
  EXPECT_EQ(copy.Slot().owner, 0u) << "no renderer has the copy yet";
  const uint32_t version = picture->Version();
  picture->Changed();
  EXPECT_NE(picture->Version(), version) << "changed pixels are uploaded again";
}

}  // namespace
}  // namespace quillora::testing
