#pragma once
// Reading one HTTP/1.1 request head (the request line and the header lines) as the content
// server takes it: strictly, within fixed sizes, and with the status to answer when it is not
// acceptable. Pure functions over bytes, so every rule is testable without a socket.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillora::content_server {

// Sizes past which a request is refused before any route sees it.
struct HeadLimits {
  std::size_t maxTargetBytes = 8 * 1024;   // request target (path and query); 414 past it
  std::size_t maxHeaderBytes = 16 * 1024;  // all header lines together; 431 past it
  std::size_t maxHeaderCount = 64;         // 431 past it
};

struct RequestHead {
  std::string method;
  std::string target;                              // as sent
  std::string path;                                // percent-decoded path part of the target
  std::string query;                               // as sent, without the "?"
  std::multimap<std::string, std::string> params;  // decoded query pairs
  std::vector<std::pair<std::string, std::string>> headers;  // names as sent, in order
  int minorVersion = 1;                                      // HTTP/1.x
  bool keepAlive = true;
  bool chunked = false;
  std::optional<std::size_t> contentLength;
  bool expectContinue = false;

  // The first value of a header (names in any letter case), or nothing.
  std::optional<std::string> Header(std::string_view name) const;
};

struct HeadProblem {
  int status = 400;
  std::string why;
};

// Parses a complete head (ending in the blank line). Refuses, with the status to answer:
// a malformed request line or HTTP version (400, 505 for a version other than 1.x), a target
// over the limit (414), header lines over the limits (431), header names that are not HTTP
// tokens (spaces, NUL, CR ...), values holding NUL or a bare CR, folded lines, a
// Content-Length that is not a number or disagrees with another, both Content-Length and
// Transfer-Encoding (400), and a transfer coding other than chunked (501).
std::optional<RequestHead> ParseRequestHead(std::string_view head, const HeadLimits& limits,
                                            HeadProblem* problem);

// Decodes %XX escapes (and, for queries, '+' as a space); malformed escapes stay as they are.
std::string PercentDecode(std::string_view text, bool plusIsSpace);

}  // namespace quillora::content_server
