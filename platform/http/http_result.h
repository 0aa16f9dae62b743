#pragma once
// What came back from one HTTP exchange: status, error flags and text, body, decoded picture
// and response headers. HttpClient fills it and hands it to the request's completion.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/picture.h"

namespace quillora {

// Orders header names ignoring ASCII letter case, so lookups match however a server spells them.
struct HeaderNameLess {
  bool operator()(std::string_view a, std::string_view b) const;
  using is_transparent = void;
};
using HttpHeaderMap = std::map<std::string, std::string, HeaderNameLess>;

// A decoded picture is the app's one picture type.
using HttpImage = Picture;

struct HttpResult {
  // The URL of the request as it was sent.
  std::string url;
  // HTTP status of the final reply; -1 when none was received.
  int64_t status = -1;
  // The reply carried a status of 400 or above.
  bool httpError = false;
  // No complete reply: connection, TLS, time-out, abort, unreadable file or unsendable request.
  bool networkError = false;
  // The reply body was larger than the request's maxBodyBytes (a network error too).
  bool bodyTooLarge = false;
  // "HTTP/1.1 404 Not Found" for an HTTP error, the transport's reason for a network error.
  std::string error;
  std::vector<uint8_t> body;
  // Headers of the final reply (after redirects); repeated names are joined with ", ".
  HttpHeaderMap headers;
  // For requests that asked for decoding: the picture, or why the body is not one.
  std::shared_ptr<const HttpImage> image;
  std::string imageError;

  std::string Text() const { return std::string(body.begin(), body.end()); }
};

// The error text of a request stopped by HttpClient::Abort.
inline constexpr std::string_view kRequestAbortedText = "Request aborted";

}  // namespace quillora
