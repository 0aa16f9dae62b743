#pragma once
// Request paths to files of the content tree: which paths are content at all, which file a
// path names, and what the reply's content type is. Nothing here ever yields a file outside
// the tree: a path is split into checked segments first, and the file found is then
// required to lie inside the tree once every link is resolved.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillora::content_server {

enum class ContentKind {
  Catalogue,   // v2/categories/kv/{language}/16/{android|ios}/{build}
  Challenges,  // v2/challenges/kv/{language code}/{main_category}
  Icon,        // PartyGame/KavorloCircle/{image}
  Config,      // config/{environment}.json
};

// Splits a decoded request path ("/a/b") into segments. Refuses (and says why) empty,
// "." and ".." segments, backslashes, control characters, and "/" or "\" that the raw
// request target carried percent-encoded. "/" alone gives no segments.
std::optional<std::vector<std::string>> SplitRequestPath(std::string_view decodedPath,
                                                         std::string_view rawTarget,
                                                         std::string* why);

std::optional<ContentKind> ClassifyContentPath(const std::vector<std::string>& segments);

// The regular file that `segments` name below `canonicalRoot`, or nothing when there is none
// or when it resolves (through links) to a place outside the tree.
std::optional<std::filesystem::path> ResolveInsideRoot(const std::filesystem::path& canonicalRoot,
                                                       const std::vector<std::string>& segments);

// JSON for the data kinds; for icons the image type by file extension.
std::string ContentTypeFor(ContentKind kind, std::string_view fileName);

}  // namespace quillora::content_server
