#include "platform/assets.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/context.h"

#ifndef QUILLORA_ASSETS_FROM_BIN
#define QUILLORA_ASSETS_FROM_BIN "../share/quillora"
#endif

namespace quillora {
namespace fs = std::filesystem;

namespace {
fs::path ExecutableFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path(ec);
  return exe.parent_path();
}
}  // namespace

std::string FindAssetsRoot(std::string_view given) {
  std::error_code ec;
  if (!given.empty()) return fs::absolute(fs::path(given), ec).lexically_normal().string();
  if (const char* env = std::getenv("QUILLORA_ASSETS_DIR"); env && *env)
    return fs::absolute(fs::path(env), ec).lexically_normal().string();
  return (ExecutableFolder() / QUILLORA_ASSETS_FROM_BIN).lexically_normal().string();
}

std::string AssetPath(std::string_view relative) {
  const std::string root =
      Context::HasCurrent() ? Context::Current().Settings().assetsDir : FindAssetsRoot();
  return (fs::path(root.empty() ? FindAssetsRoot() : root) / relative).string();
}

}  // namespace quillora
