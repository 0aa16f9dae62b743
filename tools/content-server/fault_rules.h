#pragma once
// Switchable misbehaviour for tests: a rule names a path pattern and what the server does to
// matching requests instead of (or before) answering them normally.
//
// Text form, as --fault and the admin endpoint take it:
//   PATTERN=ACTION[,ACTION...]
// PATTERN is a request path without the leading "/"; "*" matches any run of characters
// ("/" included) and "?" any one character. ACTIONs:
//   status:CODE   reply CODE (200-599) with an error body instead of the real reply
//   delay:MS      wait MS milliseconds, then go on (alone: the normal reply, late)
//   truncate:N    send the real reply's headers with its full Content-Length, then only the
//                 first N bytes of the body, then close the connection
//   garbage[:N]   status 200 with N bytes (default 64) that are neither JSON nor an image
//   drop          close the connection without any reply
//   count:N       the rule serves the next N matching requests, then retires
// At most one of status, truncate, garbage and drop per rule; delay goes with any of them.

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillora::content_server {

enum class FaultKind { None, Status, Truncate, Garbage, Drop };

struct Fault {
  std::string pattern;
  FaultKind kind = FaultKind::None;
  int delayMs = 0;
  int status = 0;         // Status
  std::size_t bytes = 0;  // Truncate: bytes sent; Garbage: body length
  int remaining = -1;     // requests left before the rule retires; -1: never retires
};

// Parses the text form above; on failure answers nothing and says why in `error`.
std::optional<Fault> ParseFault(std::string_view text, std::string* error = nullptr);
// The text form of a rule (what ParseFault reads back to the same rule).
std::string DescribeFault(const Fault& fault);
// Glob match of the pattern syntax above against a whole path.
bool PathMatches(std::string_view pattern, std::string_view path);

// The live rule set, shared by the request threads.
class FaultTable {
 public:
  // Adds a rule; one with the same pattern is replaced in place.
  void Set(Fault fault);
  bool Remove(std::string_view pattern);
  void Clear();
  // The first rule, in the order added, whose pattern matches `path`; counts it down.
  std::optional<Fault> Take(std::string_view path);
  std::vector<std::string> Describe() const;

 private:
  mutable std::mutex _mutex;
  std::vector<Fault> _rules;
};

}  // namespace quillora::content_server
