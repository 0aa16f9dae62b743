#pragma once
// The app's assets: the shipped data folder (localisation table, resources, settings file),
// the assembled content tree and the fonts. Installed, they live in
// <prefix>/share/games/quillora/ (apart from the app's own data folder, ~/.local/share/quillora,
// also when the prefix is ~/.local):
//   data/          the shipped data folder
//   content-root/  the content tree the app reads through file:// when no server is set
//   fonts/         the fonts the text layout measures and the renderer draws
// The build tree has the same folder at build/<preset>/share/games/quillora/ (linked to the sources
// and the build's outputs), so a program run from the build finds it the same way.

#include <string>
#include <string_view>

namespace quillora {

// The assets folder: `given` when not empty (--assets-dir, QUILLORA_ASSETS_DIR), else the
// folder that the executable's own folder leads to (../share/games/quillora for one in
// <prefix>/bin or build/<preset>/<folder>). The result is absolute; it may not exist, and
// the start then says so, naming it.
std::string FindAssetsRoot(std::string_view given = {});
// The assets folder of an executable in `executableFolder`: ../share/games/quillora when that is
// a folder, else the nearest share/games/quillora (with its fonts) in a folder above, so a
// program deeper in the build tree finds the build's assets too; else ../share/games/quillora
// all the same.
std::string AssetsRootFrom(std::string_view executableFolder);

// The path of one asset, such as AssetPath("fonts/NotoSans-Regular.ttf"): below the assets
// folder of the current context's settings, or FindAssetsRoot() when no context is installed.
std::string AssetPath(std::string_view relative);

}  // namespace quillora
