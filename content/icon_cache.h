#pragma once
// Where a pack's icon is kept on the device, and which icon names may name a file at all.
// A pack's `image` comes from the content server, so it is treated as untrusted text: only a
// plain file name is accepted, and the cached icon is always a file directly inside the data
// folder's "Icon" folder. The same rule guards the lookup of built-in icons by pack name.

#include <optional>
#include <string>
#include <string_view>

namespace quillora::IconCache {

inline constexpr std::string_view kFolderName = "Icon";

// True for a plain file name: not empty, not "." and without "/", "\", ".." or NUL (so no
// absolute path either).
bool IsSafeFileName(std::string_view name);

// data folder + "/Icon/" + image, creating the folder; nullopt (nothing created) when the
// name is not a safe file name.
std::optional<std::string> CachePath(std::string_view image);

}  // namespace quillora::IconCache
