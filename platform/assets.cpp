/*
 * Locates the installed assets folder and builds paths into it, taking an explicit setting first,
 * then the environment, then a search that starts at the running executable.
 */
#include "platform/assets.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/context.h"

#ifndef QUILLORA_ASSETS_FROM_BIN
#define QUILLORA_ASSETS_FROM_BIN "../share/games/quillora"
#endif
#ifndef QUILLORA_ASSETS_IN_PREFIX
#define QUILLORA_ASSETS_IN_PREFIX "share/games/quillora"
#endif

namespace quillora {
namespace fs = std::filesystem;

namespace {
// Falls back to the working directory when the /proc link can't be read.
fs::path ExecutableFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path(ec);
  return exe.parent_path();
}
}  // namespace

// A given or environment path is made absolute but not checked for existence; an empty variable
// counts as unset.
std::string FindAssetsRoot(std::string_view given) {
  std::error_code ec;
  if (!given.empty()) return fs::absolute(fs::path(given), ec).lexically_normal().string();
  if (const char* env = std::getenv("QUILLORA_ASSETS_DIR"); env && *env)
    return fs::absolute(fs::path(env), ec).lexically_normal().string();
  return AssetsRootFrom(ExecutableFolder().string());
}

std::string AssetsRootFrom(std::string_view executableFolder) {
  std::error_code ec;
  const fs::path folder = fs::absolute(fs::path(executableFolder), ec).lexically_normal();
  // With the default macro, /opt/q/bin gives /opt/q/share/games/quillora.
  const fs::path installed = (folder / QUILLORA_ASSETS_FROM_BIN).lexically_normal();
  if (fs::is_directory(installed, ec)) return installed.string();
  // A program of the build tree sits at any depth below build/<preset>/ (the pictures tools
  // live in build/<preset>/tools/<tool>/): the nearest share/games/quillora above it is its
  // own.
  for (fs::path up = folder; !up.empty(); up = up.parent_path()) {
    const fs::path candidate = up / QUILLORA_ASSETS_IN_PREFIX;
    if (fs::is_directory(candidate / "fonts", ec)) return candidate.string();
    // The root is its own parent, so without this the loop would never end.
    if (up == up.parent_path()) break;
  }
  // Nothing was found: the result names a folder that doesn't exist.
  return installed.string();
}

std::string AssetPath(std::string_view relative) {
  const std::string root =
      Context::HasCurrent() ? Context::Current().Settings().assetsDir : FindAssetsRoot();
  // An absolute `relative` would replace the root.
  return (fs::path(root.empty() ? FindAssetsRoot() : root) / relative).string();
}

}  // namespace quillora
