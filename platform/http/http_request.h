#pragma once
// What one HTTP exchange sends: method, URL, headers, body, time-out and whether the reply is
// a picture to decode. Plain data; HttpClient (platform/http/http_client.h) sends it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillora {

enum class HttpMethod { Get, Post, Put, Delete };

// "GET", "POST", "PUT", "DELETE".
std::string_view MethodName(HttpMethod method);

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  // Sent as given: nothing is prefixed or escaped. "file://" URLs are read from disk.
  std::string url;
  // Sent in this order. Leading and trailing blanks of a value carry no meaning in HTTP, so a
  // value of blanks only goes out as an empty value.
  std::vector<std::pair<std::string, std::string>> headers;
  // The body of a POST or PUT; empty sends "Content-Length: 0". Without a "Content-Type"
  // header a non-empty body is sent as "application/octet-stream".
  std::vector<uint8_t> body;
  // Whole-exchange limit in seconds before the client's time-out scale; 0: no limit.
  double timeoutSeconds = 0;
  // Decode the reply body as a picture (PNG, JPEG, GIF, BMP, TGA, ...) on completion.
  bool decodeImage = false;
  // The largest reply body taken; a larger one ends the exchange as a network error with
  // HttpResult::bodyTooLarge set. 0: no limit.
  std::size_t maxBodyBytes = 0;

  // Sets a header, replacing an earlier one of the same name (names are ASCII by protocol and
  // compare ignoring ASCII letter case only: text::EqualsIgnoringAsciiCase).
  void SetHeader(std::string name, std::string value);
  // The value of a header, if set.
  std::optional<std::string> Header(std::string_view name) const;
};

// Why a request cannot be sent as it stands (a header name that is not an HTTP token, a value
// holding a line break, an empty URL), or nothing when it can.
std::optional<std::string> CheckRequest(const HttpRequest& request);

}  // namespace quillora
