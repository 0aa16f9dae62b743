#pragma once
// The server's own view of one request and of the reply it decides on, kept apart from the
// HTTP library so the routes are plain functions of their input.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace quillora::content_server {

struct Incoming {
  std::string method;                          // as sent; static routes take HEAD as GET
  std::string path;                            // decoded, without the leading "/"
  std::vector<std::string> segments;           // path split on "/", each checked safe
  std::map<std::string, std::string> headers;  // lower-case names, first value of each
  std::multimap<std::string, std::string> query;
  std::string body;
  std::string remoteAddress;

  // The header's value, or empty when absent; `name` in any case.
  std::string Header(std::string_view name) const;
};

struct Reply {
  int status = 200;
  std::string contentType;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  // A body sent as it is made, when its size is not known up front: each call gives the next
  // piece, an empty one ends it. Used instead of `body` when set.
  std::function<std::string()> stream;
};

// True for an address of this machine (127.0.0.0/8, ::1).
bool IsLoopbackAddress(std::string_view address);

// A JSON reply with `value` as its compact body.
Reply JsonReply(int status, const nlohmann::ordered_json& value);

// Error replies share one body shape, the one the app's HTTP layer reads from 4xx replies:
// {"ErrorMessage": message, "FieldErrors": [{field: problem}, ...]}.
using FieldErrors = std::vector<std::pair<std::string, std::string>>;
Reply ErrorReply(int status, std::string_view message, const FieldErrors& fieldErrors = {});

// True when `media` ("application/json") is one of the media ranges an Accept value lists.
bool AcceptsMediaType(std::string_view acceptValue, std::string_view media);

// The media type of a Content-Type value without its parameters, in lower case.
std::string MediaTypeOf(std::string_view contentType);

}  // namespace quillora::content_server
