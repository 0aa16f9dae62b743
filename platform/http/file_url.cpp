/*
 * Recognises file URLs and turns them into local paths, cutting away the scheme, then the query or
 * fragment, then the host, before decoding what is left.
 */
#include "platform/http/file_url.h"

#include "platform/text/case_fold.h"
#include "platform/text/percent_encoding.h"

namespace quillora {
namespace {

constexpr std::string_view kScheme = "file://";

}  // namespace

bool IsFileUrl(std::string_view url) {
  return url.size() >= kScheme.size() &&
         text::EqualsIgnoringAsciiCase(url.substr(0, kScheme.size()), kScheme);
}

std::optional<std::string> FileUrlPath(std::string_view url, std::string* error) {
  auto fail = [&](std::string reason) -> std::optional<std::string> {
    if (error) *error = std::move(reason);
    return std::nullopt;
  };
  if (!IsFileUrl(url)) return fail("not a file URL");
  std::string_view rest = url.substr(kScheme.size());
  if (size_t end = rest.find_first_of("?#"); end != std::string_view::npos)
    rest = rest.substr(0, end);
  size_t slash = rest.find('/');
  std::string_view host = rest.substr(0, slash);
  if (!host.empty() && !text::EqualsIgnoringAsciiCase(host, "localhost"))
    return fail("file URLs on another host are not served: " + std::string(host));
  if (slash == std::string_view::npos) return fail("the file URL names no path");
  std::string path = text::PercentDecode(rest.substr(slash));
  if (path.find('\0') != std::string::npos) return fail("the file URL holds a NUL");
  return path;
}

}  // namespace quillora
