/*
 * Takes a request path from text to a file in three steps: SplitRequestPath cuts and checks the
 * segments, ClassifyContentPath matches them against the fixed shapes of content paths, and
 * ResolveInsideRoot finds the real file under the root. The order matters, as the last step relies
 * on segments without separators. The functions share no state.
 */
#include "tools/content-server/content_paths.h"

#include <algorithm>
#include <cctype>

namespace quillora::content_server {
namespace fs = std::filesystem;
namespace {

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::string LowerExtension(std::string_view name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string ext(name.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

// Looks at the raw target, because once decoded "%2F" cannot be told from a real separator. The
// query is cut off first, so "/a?x=%2F" passes, and upper-casing makes "%2f" match too.
bool CarriesEncodedSeparator(std::string_view target) {
  target = target.substr(0, target.find('?'));
  for (std::size_t i = 0; i + 2 < target.size(); ++i) {
    if (target[i] != '%') continue;
    std::string code{static_cast<char>(std::toupper(static_cast<unsigned char>(target[i + 1]))),
                     static_cast<char>(std::toupper(static_cast<unsigned char>(target[i + 2])))};
    if (code == "2F" || code == "5C") return true;
  }
  return false;
}

// Compares whole path components, not characters: with root /srv/tree, /srv/tree/a is inside but
// /srv/tree2 is not. Both paths have to be canonical, since a ".." or a link would make the
// comparison meaningless.
bool IsInside(const fs::path& root, const fs::path& candidate) {
  auto [rootEnd, _] = std::mismatch(root.begin(), root.end(), candidate.begin(), candidate.end());
  return rootEnd == root.end();
}

}  // namespace

std::optional<std::vector<std::string>> SplitRequestPath(std::string_view decodedPath,
                                                         std::string_view rawTarget,
                                                         std::string* why) {
  auto refuse = [&](const char* reason) -> std::optional<std::vector<std::string>> {
    if (why) *why = reason;
    return std::nullopt;
  };
  if (decodedPath.empty() || decodedPath.front() != '/') return refuse("path must start with /");
  if (CarriesEncodedSeparator(rawTarget)) return refuse("encoded path separator");
  std::vector<std::string> segments;
  std::string_view rest = decodedPath.substr(1);
  if (rest.empty()) return segments;
  // For "/a/b", rest is "a/b", then "b", whose missing slash ends the loop. For "/a/" an empty
  // rest is left after "a", so a trailing slash is refused as an empty segment.
  while (true) {
    std::size_t slash = rest.find('/');
    std::string_view segment = rest.substr(0, slash);
    if (segment.empty()) return refuse("empty path segment");
    if (segment == "." || segment == "..") return refuse("dot segment");
    for (unsigned char c : segment) {
      if (c < 0x20 || c == 0x7f) return refuse("control character in path");
      if (c == '\\') return refuse("backslash in path");
    }
    segments.emplace_back(segment);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return segments;
}

// The language in s[3] is not checked here; an unknown one simply leads to no file later.
std::optional<ContentKind> ClassifyContentPath(const std::vector<std::string>& s) {
  if (s.size() == 7 && s[0] == "v2" && s[1] == "categories" && s[2] == "kv" && s[4] == "16" &&
      (s[5] == "android" || s[5] == "ios") && AllDigits(s[6])) {
    return ContentKind::Catalogue;
  }
  if (s.size() == 5 && s[0] == "v2" && s[1] == "challenges" && s[2] == "kv" && AllDigits(s[4])) {
    return ContentKind::Challenges;
  }
  if (s.size() == 3 && s[0] == "PartyGame" && s[1] == "KavorloCircle") return ContentKind::Icon;
  // ".json" alone is 5 characters long, so the size test asks for a name before it.
  if (s.size() == 2 && s[0] == "config" && s[1].size() > 5 && EndsWith(s[1], ".json")) {
    return ContentKind::Config;
  }
  return std::nullopt;
}

std::optional<fs::path> ResolveInsideRoot(const fs::path& canonicalRoot,
                                          const std::vector<std::string>& segments) {
  fs::path candidate = canonicalRoot;
  // Appending an absolute path would replace candidate instead of extending it, so no segment may
  // start with a slash.
  for (const auto& segment : segments) candidate /= segment;
  std::error_code ec;
  // canonical fails when the path does not exist, so a missing file and one outside the tree look
  // the same to the caller.
  fs::path real = fs::canonical(candidate, ec);
  if (ec || !IsInside(canonicalRoot, real)) return std::nullopt;
  if (!fs::is_regular_file(real, ec) || ec) return std::nullopt;
  return real;
}

std::string ContentTypeFor(ContentKind kind, std::string_view fileName) {
  if (kind != ContentKind::Icon) return "application/json";
  const std::string ext = LowerExtension(fileName);
  if (ext == "png") return "image/png";
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "gif") return "image/gif";
  if (ext == "webp") return "image/webp";
  return "application/octet-stream";
}

}  // namespace quillora::content_server
