/*
 * Small helpers that read header values and build replies. ErrorReply shapes its body and hands it
 * to JsonReply, and AcceptsMediaType reduces each listed range with MediaTypeOf before comparing.
 */
#include "tools/content-server/request_reply.h"

#include <algorithm>
#include <cctype>

namespace quillora::content_server {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string Incoming::Header(std::string_view name) const {
  // Finds a header only if its key was stored in lower case. An absent header and an empty one
  // look the same to the caller.
  auto it = headers.find(Lower(name));
  return it == headers.end() ? std::string() : it->second;
}

bool IsLoopbackAddress(std::string_view address) {
  // The last form is an IPv4 loopback address written as IPv6, as a dual-stack socket reports it.
  return address.rfind("127.", 0) == 0 || address == "::1" || address.rfind("::ffff:127.", 0) == 0;
}

Reply JsonReply(int status, const nlohmann::ordered_json& value) {
  Reply reply;
  reply.status = status;
  reply.contentType = "application/json";
  // The `replace` handler puts U+FFFD in place of invalid UTF-8; the default handler would throw.
  reply.body = value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  return reply;
}

Reply ErrorReply(int status, std::string_view message, const FieldErrors& fieldErrors) {
  nlohmann::ordered_json fields = nlohmann::ordered_json::array();
  // Each entry is an object with a single key, so a field with two problems appears twice, in
  // order.
  for (const auto& [field, problem] : fieldErrors) fields.push_back({{field, problem}});
  return JsonReply(status, {{"ErrorMessage", message}, {"FieldErrors", fields}});
}

bool AcceptsMediaType(std::string_view acceptValue, std::string_view media) {
  const std::string wanted = Lower(media);
  while (!acceptValue.empty()) {
    std::size_t comma = acceptValue.find(',');
    std::string_view range = acceptValue.substr(0, comma);
    acceptValue =
        comma == std::string_view::npos ? std::string_view() : acceptValue.substr(comma + 1);
    if (MediaTypeOf(range) == wanted) return true;
  }
  return false;
}

std::string MediaTypeOf(std::string_view contentType) {
  return Lower(Trim(contentType.substr(0, contentType.find(';'))));
}

}  // namespace quillora::content_server
