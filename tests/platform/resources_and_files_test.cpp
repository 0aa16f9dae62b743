// Built-in resources, the data folder's files, and the desktop device's handling of addresses.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/resource_store.h"
#include "tests/support/test_context.h"

namespace quillora {
namespace {
namespace fs = std::filesystem;
using testing::TempFolder;

void Put(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

TEST(ResourceStore, FindsResourcesByNameAndNeverLeavesTheContentTree) {
  TempFolder root;
  const std::string content = root.Path() + "/content";
  Put(content + "/resources/RemoteConfig.json", "{\"a\":1}");
  Put(content + "/resources/Nicknames.txt", "Ace");
  Put(content + "/resources/Build", "100");
  Put(content + "/icons/Party.png", "PNG");
  Put(content + "/icons/Duo.webp", "WEBP");
  Put(content + "/localization.json", "{}");
  Put(root.Path() + "/secret.txt", "outside");
  ResourceStore store(content);

  EXPECT_EQ(store.Text("RemoteConfig"), "{\"a\":1}");
  EXPECT_EQ(store.Text("Nicknames"), "Ace");
  EXPECT_EQ(store.Text("Build"), "100");
  EXPECT_EQ(store.Text("Missing"), std::nullopt);
  EXPECT_EQ(store.Icon("Party"), (std::vector<uint8_t>{'P', 'N', 'G'}));
  EXPECT_EQ(store.Icon("Duo.webp").value_or(std::vector<uint8_t>{}).size(), 4u);
  EXPECT_EQ(store.File("localization.json"), "{}");
  EXPECT_EQ(store.File("icons"), std::nullopt);  // a folder is not a resource

  // Icon names arrive with downloaded content; none may reach outside the tree.
  for (const char* name : {"../../secret.txt", "../secret", "/etc/passwd", "", "a/../../x"}) {
    EXPECT_EQ(store.Text(name), std::nullopt) << name;
    EXPECT_EQ(store.Icon(name), std::nullopt) << name;
    EXPECT_EQ(store.File(name), std::nullopt) << name;
  }
}

TEST(FileSystem, ReadsWritesAndDeletesFilesInTheDataFolder) {
  TempFolder folder;
  FileSystem files(folder.Path() + "/data/");
  EXPECT_EQ(files.DataFolder(), folder.Path() + "/data");
  EXPECT_TRUE(files.FolderExists(files.DataFolder()));

  const std::string icons = files.DataFolder() + "/Icon";
  EXPECT_TRUE(files.CreateFolder(icons));
  const std::vector<uint8_t> bytes{0, 255, 10, 13, 0};
  ASSERT_TRUE(files.WriteBytes(icons + "/a.png", bytes));
  EXPECT_EQ(files.ReadBytes(icons + "/a.png"), bytes);
  ASSERT_TRUE(files.WriteText(icons + "/a.png", "replaced"));
  EXPECT_EQ(files.ReadText(icons + "/a.png"), "replaced");

  // A folder is neither a file to read nor one that exists as a file.
  EXPECT_FALSE(files.Exists(icons));
  EXPECT_EQ(files.ReadText(icons), std::nullopt);
  EXPECT_EQ(files.ReadBytes(icons), std::nullopt);
  // Writing into a missing folder fails and leaves nothing behind.
  EXPECT_FALSE(files.WriteText(files.DataFolder() + "/nope/x.json", "x"));
  EXPECT_FALSE(files.FolderExists(files.DataFolder() + "/nope"));

  EXPECT_TRUE(files.Delete(icons + "/a.png"));
  EXPECT_FALSE(files.Exists(icons + "/a.png"));
  EXPECT_EQ(files.ReadText(icons + "/a.png"), std::nullopt);
  EXPECT_FALSE(files.Delete(icons + "/a.png"));
  // Nothing but the written file was ever left in the folder.
  EXPECT_TRUE(fs::is_empty(icons));
}

TEST(FileSystem, AWriteRemovesTheTemporaryFilesOfItsTargetLeftByWritersThatDied) {
  TempFolder folder;
  FileSystem files(folder.Path());
  const std::string path = files.DataFolder() + "/Content.json";
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
  const std::string deadTemp = path + ".tmp" + std::to_string(dead);
  Put(deadTemp, "half written");
  // Kept: a writer that still runs (pid 1 always does), another file's temporary file, and
  // names that are not temporary files of this writer at all.
  const std::vector<std::string> kept{path + ".tmp1",
                                      files.DataFolder() + "/Other.json.tmp" + std::to_string(dead),
                                      path + ".tmpnotes", path + ".tmp-5"};
  for (const auto& name : kept) Put(name, "x");

  ASSERT_TRUE(files.WriteText(path, "whole"));
  EXPECT_EQ(files.ReadText(path), "whole");
  EXPECT_FALSE(fs::exists(deadTemp));
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(name)) << name;
}

class DesktopDeviceTest : public testing::ContextTest {};

TEST_F(DesktopDeviceTest, RecordsWhatTheAppAskedAndRefusesNonWebAddresses) {
  device().Vibrate(40);
  device().Vibrate(15);
  device().OpenUrl("https://quillora.example/support?app=Quillora&info=a%20b");
  device().Quit();
  EXPECT_EQ(device().vibrations, (std::vector<int>{40, 15}));
  EXPECT_EQ(std::count(log().Lines().begin(), log().Lines().end(),
                       "Vibration is not available on this device"),
            1);
  EXPECT_EQ(device().openedUrls.size(), 1u);
  EXPECT_TRUE(device().quitRequested);
  EXPECT_FALSE(device().SupportsAlternateIcons());

  // With the browser switched on, only web and mail addresses are handed to the launcher.
  device().launchBrowser = true;
  for (const char* url : {"--help", "file:///etc/passwd", "javascript:alert(1)", "https://"}) {
    log().Clear();
    device().OpenUrl(url);
    EXPECT_TRUE(log().Contains("Open URL refused")) << url;
  }
}

TEST_F(DesktopDeviceTest, TheContextFillsTheContentRootsWithTheShippedTree) {
  EXPECT_EQ(ctx().Settings().iconRoot, std::string("file://") + QUILLORA_CONTENT_ROOT_DIR);
  Context::Parts parts;
  parts.settings.dataDir = dataDir();
  parts.prefs = std::make_unique<MemoryPreferenceStore>();
  Context bare(std::move(parts));
  EXPECT_EQ(bare.Settings().contentRoot, std::string("file://") + QUILLORA_CONTENT_ROOT_DIR);
}

}  // namespace
}  // namespace quillora
