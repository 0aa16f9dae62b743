#include "platform/http/file_url.h"

#include "platform/http/http_request.h"

namespace quillora {
namespace {

constexpr std::string_view kScheme = "file://";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

bool IsFileUrl(std::string_view url) {
  return url.size() >= kScheme.size() && EqualsIgnoreCase(url.substr(0, kScheme.size()), kScheme);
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
  if (!host.empty() && !EqualsIgnoreCase(host, "localhost"))
    return fail("file URLs on another host are not served: " + std::string(host));
  if (slash == std::string_view::npos) return fail("the file URL names no path");
  std::string path = PercentDecoded(rest.substr(slash));
  if (path.find('\0') != std::string::npos) return fail("the file URL holds a NUL");
  return path;
}

}  // namespace quillora
