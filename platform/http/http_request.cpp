/*
 * Stores and looks up request headers without regard to letter case, and checks a request before
 * it is sent. SetHeader accepts any text; a bad name or value is found only when CheckRequest
 * runs, which HttpClient::Send does first.
 */
#include "platform/http/http_request.h"

#include <algorithm>
#include <cctype>

#include "platform/http/http_result.h"
#include "platform/text/case_fold.h"

namespace quillora {
namespace {

char Lower(char c) {
  // std::tolower is undefined for negative values other than EOF, hence the cast.
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// RFC 9110 token characters, the only ones a header name may hold.
bool IsTokenChar(char c) {
  if (std::isalnum(static_cast<unsigned char>(c))) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

}  // namespace

std::string_view MethodName(HttpMethod method) {
  switch (method) {
    case HttpMethod::Get:
      return "GET";
    case HttpMethod::Post:
      return "POST";
    case HttpMethod::Put:
      return "PUT";
    case HttpMethod::Delete:
      return "DELETE";
  }
  return "GET";
}

// Names differing only in case compare as equivalent, so an ordered map keeps "ETag" and "etag"
// under one key.
bool HeaderNameLess::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Lower(x) < Lower(y); });
}

void HttpRequest::SetHeader(std::string name, std::string value) {
  auto it = std::find_if(headers.begin(), headers.end(), [&](const auto& header) {
    return text::EqualsIgnoringAsciiCase(header.first, name);
  });
  // A replaced header keeps its place and first spelling: setting "accept" after "Accept" changes
  // only the value.
  if (it != headers.end())
    it->second = std::move(value);
  else
    headers.emplace_back(std::move(name), std::move(value));
}

std::optional<std::string> HttpRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (text::EqualsIgnoringAsciiCase(key, name)) return value;
  return std::nullopt;
}

std::optional<std::string> CheckRequest(const HttpRequest& request) {
  if (request.url.empty()) return "The request has no URL";
  // The explicit length 3 keeps the NUL in the set; a view made from the literal alone would stop
  // before it.
  if (request.url.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
    return "The request URL holds a line break or a NUL";
  for (const auto& [name, value] : request.headers) {
    // all_of is true for an empty range, so an empty name needs its own test.
    if (name.empty() || !std::all_of(name.begin(), name.end(), IsTokenChar))
      return "Invalid request header name: \"" + name + "\"";
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
      return "Invalid value for request header \"" + name + "\"";
  }
  return std::nullopt;
}

}  // namespace quillora
