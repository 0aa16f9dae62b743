// The build installed as a user installs it, with --prefix ~/.local, and started from the menu's
// entry: the installed assets stay apart from the app's own data folder, and the desktop finds
// the program and its icon.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/support/test_context.h"
#include "tests/support/test_files.h"

namespace quillora::testing {
namespace {
namespace fs = std::filesystem;

// "key=value" lines of a desktop entry's first group.
std::map<std::string, std::string> DesktopKeys(const std::string& text) {
  std::map<std::string, std::string> keys;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (auto eq = line.find('='); eq != std::string::npos && line[0] != '#')
      keys[line.substr(0, eq)] = line.substr(eq + 1);
  return keys;
}

// The value after "<label>: " on its own line of `text`.
std::string Reported(const std::string& text, const std::string& label) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(label + ": ", 0) == 0) return line.substr(label.size() + 2);
  return {};
}

bool Within(const fs::path& inner, const fs::path& outer) {
  const std::string a = inner.lexically_normal().string() + "/";
  const std::string b = outer.lexically_normal().string() + "/";
  return a.rfind(b, 0) == 0;
}

TEST(Install, IntoTheUsersLocalPrefixKeepsTheAssetsApartFromTheAppsDataAndAddsAMenuEntry) {
  const char* build = std::getenv("QUILLORA_TEST_BINARY_DIR");
  ASSERT_NE(build, nullptr) << "run by ctest, which names the build folder";
  TempFolder home;
  const fs::path prefix = fs::path(home.Path()) / ".local";
  const std::string log = home.Path() + "/install.log";
  ASSERT_EQ(std::system(("cmake --install '" + std::string(build) + "' --prefix '" +
                         prefix.string() + "' >'" + log + "' 2>&1")
                            .c_str()),
            0)
      << ReadFile(log);

  // The menu entry starts the installed program by its path and names an installed icon.
  const fs::path entry = prefix / "share/applications/quillora.desktop";
  const auto keys = DesktopKeys(ReadFile(entry));
  ASSERT_FALSE(keys.empty()) << entry;
  EXPECT_EQ(ReadFile(entry).rfind("[Desktop Entry]\n", 0), 0u);
  EXPECT_EQ(keys.at("Type"), "Application");
  EXPECT_EQ(keys.at("Name"), "Quillora");
  EXPECT_EQ(keys.at("Exec"), (prefix / "bin/quillora").string());
  EXPECT_TRUE(fs::is_regular_file(keys.at("Exec")));
  EXPECT_EQ(keys.at("Icon"), "quillora");
  const std::string icon = ReadFile(prefix / "share/icons/hicolor/scalable/apps/quillora.svg");
  EXPECT_NE(icon.find("<svg"), std::string::npos) << "no icon where the desktop looks for it";

  // Started as that user with nothing set but the home folder, from another folder.
  const std::string out = home.Path() + "/stdout";
  const int status =
      std::system(("cd / && env -i HOME='" + home.Path() + "' '" +
                   (prefix / "bin/quillora").string() + "' --headless >'" + out + "' 2>&1")
                      .c_str());
  const std::string said = ReadFile(out);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
  const fs::path assets = Reported(said, "assets"), data = Reported(said, "data folder");
  EXPECT_TRUE(Within(assets, prefix)) << said;
  EXPECT_EQ(data, prefix / "share/quillora") << "the data folder of the desktop's conventions";
  EXPECT_FALSE(Within(data, assets) || Within(assets, data))
      << "the player's files would mix with the installed ones:\n"
      << said;
  EXPECT_TRUE(fs::is_regular_file(data / "preferences.sqlite"));
  EXPECT_FALSE(fs::exists(assets / "preferences.sqlite"));
}

}  // namespace
}  // namespace quillora::testing
