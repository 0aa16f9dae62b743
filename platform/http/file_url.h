#pragma once
// "file://" URLs, which the HTTP client serves itself from disk.

#include <optional>
#include <string>
#include <string_view>

namespace quillora {

// True when the URL's scheme is "file" (letter case ignored).
bool IsFileUrl(std::string_view url);

// The local path a file URL names: "file:///a/b" and "file://localhost/a/b" give "/a/b".
// Percent escapes are decoded; a query ("?...") or fragment ("#...") is not part of the path.
// Nothing, with the reason in `error`, for another host or an empty path.
std::optional<std::string> FileUrlPath(std::string_view url, std::string* error = nullptr);

}  // namespace quillora
