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

std::vector<uint64_t> g_released;

TEST_F(PicturesTest, TheRendererSlotUploadsOnceAndIsHandedBackWhenThePictureGoes) {
  g_released.clear();
  Picture::SetReleaseHook([](uint64_t handle) { g_released.push_back(handle); });
  {
    auto picture = std::make_shared<Picture>(2, 1, std::vector<uint8_t>(8, 0));
    Picture copy(*picture);
    EXPECT_NE(copy.Id(), picture->Id()) << "ids are never shared";
    EXPECT_TRUE(picture->NeedsUpload());
    picture->Slot() = {42, picture->Version()};  // what a renderer does after uploading
    EXPECT_FALSE(picture->NeedsUpload());
    picture->rgba[0] = 255;
    picture->Changed();
    EXPECT_TRUE(picture->NeedsUpload()) << "changed pixels are uploaded again";
    picture->Slot().uploadedVersion = picture->Version();
    EXPECT_TRUE(copy.NeedsUpload()) << "a copy has no texture of its own yet";
  }
  Picture::SetReleaseHook(nullptr);
  EXPECT_EQ(g_released, (std::vector<uint64_t>{42})) << "only the uploaded picture is handed back";
}

}  // namespace
}  // namespace quillora::testing
