#pragma once
// The data folder of the web edition. The page's files live in the module's memory file
// system, which a closed or reloaded tab loses; so every file the app writes in its data folder
// (platform/file_system.h) is also an entry of the page origin's storage
// (platform/web/browser_storage.h), written before the write returns, and the folder is filled
// again from those entries when the app opens it. A write that returned true therefore
// survives the tab being closed, reloaded or killed, as it survives a crash on the desktop.

#include <string>
#include <string_view>

namespace quillora::web {

// Entries are "<prefix><the file's full path>" holding its bytes. Keyed by the full path, the
// files of one data folder never appear in another (a test's own folder, say).
inline constexpr std::string_view kFileKeyPrefix = "quillora/file/";

// Writes every kept file of `folder` back into the memory file system (replacing what is
// there). Returns how many were written.
int RestoreDataFolder(const std::string& folder);
// Keeps `bytes` as the file at `path`; true once the browser holds them. A path outside
// `folder` is not kept (true: nothing to keep it for beyond this run).
bool KeepFile(const std::string& folder, const std::string& path, std::string_view bytes,
              std::string* error);
// Forgets the kept file at `path` (true also when none was kept).
bool ForgetFile(const std::string& folder, const std::string& path, std::string* error);

}  // namespace quillora::web
