#include "app/tour_sandbox.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/text/percent_encoding.h"

namespace quillora::app {
namespace fs = std::filesystem;

namespace {

std::string UserName() {
  // An account without a usable name falls back to its number, so uid 501 gives
  // "quillora-tour-501".
  if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name && *entry->pw_name)
    return entry->pw_name;
  return std::to_string(geteuid());
}

std::string TempFolder() {
  std::error_code ec;
  fs::path temp = fs::temp_directory_path(ec);
  return ec ? "/tmp" : temp.string();
}

// Nullopt means the file could not be opened; an empty file gives an empty string.
std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // The flush comes before the test because a failed write may show only when the buffer goes out.
  // A failed open ends here too.
  return bool(out.flush());
}

bool Failed(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

}  // namespace

std::string DefaultTourFolder() {
  return (fs::path(TempFolder()) / ("quillora-tour-" + UserName())).string();
}

std::optional<std::string> MakeOwnFolder(const std::string& folder) {
  std::error_code ec;
  const fs::path path(folder);
  // A bare name such as "shots" has no parent to make.
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  if (ec) return "its parent folder cannot be made: " + ec.message();
  // An existing folder passes here and is judged by the checks below.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::strerror(errno);
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) return std::strerror(errno);
  if (!S_ISDIR(info.st_mode)) return "it is not a folder";
  if (info.st_uid != geteuid()) {
    const passwd* owner = getpwuid(info.st_uid);
    return "it belongs to " + (owner && owner->pw_name ? std::string(owner->pw_name)
                                                       : "uid " + std::to_string(info.st_uid));
  }
  // Creating files in a folder takes both write and search permission.
  if (access(folder.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
  return std::nullopt;
}

void RemoveTourPictures(const std::string& folder) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    // The index of the first non-digit is also the count of leading digits: "07-menu.png" gives 2
    // and name[2] is '-', while "7-menu.png" gives 1 and stays. A name of digits alone gives npos,
    // which must be ruled out before name[digits] is read.
    const size_t digits = name.find_first_not_of("0123456789");
    const bool picture = digits >= 2 && digits != std::string::npos && name[digits] == '-' &&
                         entry.path().extension() == ".png";
    if (picture && entry.is_regular_file(ec)) fs::remove(entry.path(), ec);
  }
}

bool ServedContent::ServeNothing(std::string* error) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(_folder, ec)) {
    // A link goes, never what it points at.
    fs::remove_all(entry.path(), ec);
    if (ec) return Failed(error, entry.path().string() + ": " + ec.message());
  }
  if (ec) return Failed(error, _folder + ": " + ec.message());
  return true;
}

bool ServedContent::ServeTree(std::string* error) {
  return ServeConfig("{}", error);
}

bool ServedContent::ServeConfig(const std::string& overrides, std::string* error) {
  // With exceptions off, bad syntax yields a value that is not an object, so it fails the same
  // test as "[1]". Testing before ServeNothing keeps the current content when the overrides are
  // bad.
  const nlohmann::json patch = nlohmann::json::parse(overrides, nullptr, false);
  if (!patch.is_object()) return Failed(error, "not a JSON object: " + overrides);
  if (!ServeNothing(error)) return false;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(_tree, ec)) {
    const fs::path name = entry.path().filename();
    // The configuration files get rewritten, so this folder is made for real below; through a link
    // the writes would land in the source tree.
    if (name == "config") continue;
    fs::create_directory_symlink(entry.path(), fs::path(_folder) / name, ec);
    if (ec) return Failed(error, (fs::path(_folder) / name).string() + ": " + ec.message());
  }
  if (ec) return Failed(error, _tree + ": " + ec.message());
  const fs::path config = fs::path(_folder) / "config";
  fs::create_directory(config, ec);
  if (ec) return Failed(error, config.string() + ": " + ec.message());
  for (const auto& entry : fs::directory_iterator(fs::path(_tree) / "config", ec)) {
    std::optional<std::string> text = ReadFile(entry.path());
    // An unreadable file becomes a null value, so it fails the object test just as malformed text
    // does.
    nlohmann::json values = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!values.is_object()) return Failed(error, entry.path().string() + ": not a JSON object");
    // The patch goes into every configuration file. {"a":1,"b":{"c":2}} with {"b":{"c":3}} keeps a
    // and sets c to 3; a null in the patch removes its key.
    values.merge_patch(patch);
    if (!WriteFile(config / entry.path().filename(), values.dump(2)))
      return Failed(error, (config / entry.path().filename()).string() + ": cannot be written");
  }
  if (ec) return Failed(error, (fs::path(_tree) / "config").string() + ": " + ec.message());
  return true;
}

std::unique_ptr<TourSandbox> TourSandbox::Prepare(AppSettings& settings, std::string* error) {
  std::string pattern = (fs::path(TempFolder()) / "quillora-tour-run-XXXXXX").string();
  // mkdtemp replaces the X's in place, so `pattern` holds the real path afterwards.
  if (!mkdtemp(pattern.data())) {
    if (error)
      *error = "cannot make a folder for the tour in " + TempFolder() + ": " + std::strerror(errno);
    return nullptr;
  }
  // From here the object owns the folder, so an early return removes it as well.
  std::unique_ptr<TourSandbox> sandbox(new TourSandbox(pattern));
  std::error_code ec;
  if (settings.dataDir.empty()) {
    settings.dataDir = (fs::path(sandbox->_root) / "data").string();
    fs::create_directory(settings.dataDir, ec);
  }
  if (settings.contentRoot.empty()) {
    const std::string tree = FindAssetsRoot(settings.assetsDir) + "/content-root";
    const std::string folder = (fs::path(sandbox->_root) / "served").string();
    // A failure here surfaces in ServeTree, which starts by listing this folder.
    fs::create_directory(folder, ec);
    sandbox->_served.emplace(folder, tree);
    std::string why;
    if (!sandbox->_served->ServeTree(&why)) {
      if (error) *error = "cannot serve the content tree for the tour: " + why;
      return nullptr;
    }
    settings.contentRoot = "file://" + text::PercentEncode(folder, text::Slash::Keep);
    if (settings.iconRoot.empty()) settings.iconRoot = settings.contentRoot;
  }
  if (!settings.seed) settings.seed = kTourSeed;
  return sandbox;
}

TourSandbox::~TourSandbox() {
  std::error_code ec;
  // remove_all deletes links without following them, so the linked content tree survives.
  fs::remove_all(_root, ec);
}

}  // namespace quillora::app
