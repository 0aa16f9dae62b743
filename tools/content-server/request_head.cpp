/*
 * Turns the raw bytes of a request head into a RequestHead, or into a status and reason when some
 * rule is broken. ParseRequestHead works in stages: it cuts the bytes into lines, checks the
 * request line, collects the headers, and then reads from them the fields that decide how the body
 * is framed and whether the connection stays open. The first broken rule ends the parse, so the
 * order of the checks decides which status is answered. The helpers keep no state; PercentDecode
 * serves both the path and the query pairs.
 */
#include "tools/content-server/request_head.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace quillora::content_server {
namespace {

// Takes an unsigned char because std::isalnum is undefined for negative values, which a plain char
// above 0x7f can be.
bool IsTokenChar(unsigned char c) {
  if (std::isalnum(c)) return true;
  switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
    case '`':
    case '|':
    case '~':
      return true;
    default:
      return false;
  }
}

bool IsToken(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return IsTokenChar(c); });
}

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Answers -1 for a character that is not a hex digit, which PercentDecode uses to leave the escape
// as it stands.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// True when `list` (a comma-separated header value) names `token`, ignoring letter case.
bool ListsToken(std::string_view list, std::string_view token) {
  // Only the list entries are lowered, so `token` must already be in lower case. "Foo, Close" is
  // compared as "foo" and then "close".
  while (!list.empty()) {
    std::size_t comma = list.find(',');
    if (Lower(TrimBlanks(list.substr(0, comma))) == token) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

// Splits on '&' and '=' before decoding, so an escaped separator stays inside its value: "a=1%262"
// gives a the value "1&2". A piece without '=' gets an empty value, empty pieces as in "a&&b" are
// skipped, and repeated names are all kept.
void AddParams(std::multimap<std::string, std::string>& params, std::string_view query) {
  while (!query.empty()) {
    std::size_t amp = query.find('&');
    std::string_view piece = query.substr(0, amp);
    if (!piece.empty()) {
      std::size_t eq = piece.find('=');
      params.emplace(
          PercentDecode(piece.substr(0, eq), true),
          eq == std::string_view::npos ? std::string() : PercentDecode(piece.substr(eq + 1), true));
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
}

}  // namespace

std::optional<std::string> RequestHead::Header(std::string_view name) const {
  const std::string wanted = Lower(name);
  for (const auto& [key, value] : headers) {
    if (Lower(key) == wanted) return value;
  }
  return std::nullopt;
}

std::string PercentDecode(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  // One pass, so decoded output is not decoded again: "%2541" becomes "%41". The bound i + 2 <
  // size keeps both digit reads inside the text; a trailing "%4" is copied as it is.
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%' && i + 2 < text.size()) {
      int high = HexValue(text[i + 1]);
      int low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += plusIsSpace && c == '+' ? ' ' : c;
  }
  return out;
}

std::optional<RequestHead> ParseRequestHead(std::string_view head, const HeadLimits& limits,
                                            HeadProblem* problem) {
  // Every refusal goes through here; `problem` may be null when the caller does not want the
  // reason.
  auto refuse = [&](int status, std::string why) -> std::optional<RequestHead> {
    if (problem) *problem = {status, std::move(why)};
    return std::nullopt;
  };
  // Every line ends in CRLF; a CR or LF anywhere else is refused, so no line can be read
  // differently by a proxy in front of the server.
  std::vector<std::string_view> lines;
  std::string_view rest = head;
  while (!rest.empty()) {
    std::size_t end = rest.find("\r\n");
    if (end == std::string_view::npos) return refuse(400, "the head does not end in CRLF");
    std::string_view line = rest.substr(0, end);
    if (line.find_first_of("\r\n") != std::string_view::npos) {
      return refuse(400, "a bare CR or LF in the head");
    }
    lines.push_back(line);
    rest.remove_prefix(end + 2);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (lines.empty()) return refuse(400, "no request line");

  RequestHead out;
  // Request line: METHOD SP target SP HTTP/1.x
  std::string_view line = lines[0];
  // Splitting at the first and the last space leaves any extra ones inside the target, where the
  // byte check below refuses them: "GET /a b HTTP/1.1" yields the target "/a b" and a 400. With no
  // space at all, or just one, there are not three parts.
  std::size_t firstSpace = line.find(' ');
  std::size_t lastSpace = line.rfind(' ');
  if (firstSpace == std::string_view::npos || lastSpace == firstSpace) {
    return refuse(400, "malformed request line");
  }
  std::string_view method = line.substr(0, firstSpace);
  std::string_view target = line.substr(firstSpace + 1, lastSpace - firstSpace - 1);
  std::string_view version = line.substr(lastSpace + 1);
  if (!IsToken(method)) return refuse(400, "malformed method");
  if (target.size() > limits.maxTargetBytes) return refuse(414, "the request target is too long");
  if (target.empty() || target.front() != '/' ||
      std::any_of(target.begin(), target.end(),
                  [](unsigned char c) { return c <= 0x20 || c == 0x7f; })) {
    return refuse(400, "malformed request target");
  }
  if (version.size() != 8 || version.substr(0, 7) != "HTTP/1." || !std::isdigit(version[7])) {
    // Text that starts like an HTTP version but is not HTTP/1.x gets 505, as "HTTP/2.0" does;
    // anything else is plain bad syntax.
    if (version.rfind("HTTP/", 0) == 0) return refuse(505, "only HTTP/1.x is spoken here");
    return refuse(400, "malformed HTTP version");
  }
  out.method = std::string(method);
  out.target = std::string(target);
  out.minorVersion = version[7] - '0';
  std::size_t question = target.find('?');
  // The cut is made at the raw '?', so "%3F" stays part of the path, and '+' is kept as it is.
  // Decoding comes after the byte checks above, so `path` can hold bytes the raw target may not,
  // such as a space from "%20".
  out.path = PercentDecode(target.substr(0, question), false);
  if (question != std::string_view::npos) {
    out.query = std::string(target.substr(question + 1));
    AddParams(out.params, out.query);
  }

  std::size_t headerBytes = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::string_view header = lines[i];
    // The 2 is for the CRLF cut off earlier, so the limit is compared with the size as sent.
    headerBytes += header.size() + 2;
    if (lines.size() - 1 > limits.maxHeaderCount || headerBytes > limits.maxHeaderBytes) {
      return refuse(431, "the request headers are too large");
    }
    if (header.empty()) return refuse(400, "empty header line");
    if (header.front() == ' ' || header.front() == '\t') return refuse(400, "folded header line");
    std::size_t colon = header.find(':');
    if (colon == std::string_view::npos) return refuse(400, "header line without a colon");
    std::string_view name = header.substr(0, colon);
    // A space is not a token character, so "Host : x" is refused here rather than having its name
    // trimmed.
    if (!IsToken(name)) return refuse(400, "header name is not a token");
    std::string_view value = TrimBlanks(header.substr(colon + 1));
    if (value.find('\0') != std::string_view::npos) return refuse(400, "NUL in a header value");
    out.headers.emplace_back(std::string(name), std::string(value));
  }

  std::optional<std::size_t> length;
  bool sawEncoding = false;
  for (const auto& [name, value] : out.headers) {
    const std::string key = Lower(name);
    if (key == "content-length") {
      std::size_t parsed = 0;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), parsed);
      // from_chars takes no sign for an unsigned type and reports overflow through `ec`. The end
      // check refuses trailing text, so "12a" and "5, 5" both fail.
      if (value.empty() || ec != std::errc() || end != value.data() + value.size()) {
        return refuse(400, "Content-Length is not a number");
      }
      // Repeating the same length is accepted; only differing values are refused.
      if (length && *length != parsed) return refuse(400, "Content-Length values disagree");
      length = parsed;
    } else if (key == "transfer-encoding") {
      // The whole value must be "chunked", so "gzip, chunked" is refused, and so is a second
      // Transfer-Encoding line.
      if (sawEncoding || Lower(value) != "chunked") {
        return refuse(501, "only the chunked transfer coding is taken");
      }
      sawEncoding = true;
    } else if (key == "connection") {
      if (ListsToken(value, "close")) out.keepAlive = false;
      if (ListsToken(value, "keep-alive") && out.minorVersion == 0) out.keepAlive = true;
    } else if (key == "expect") {
      if (Lower(value) != "100-continue") return refuse(417, "only 100-continue is expected");
      out.expectContinue = true;
    }
  }
  // keepAlive starts out true, which suits HTTP/1.1. A 1.0 client has to ask for it, so without a
  // Connection header it is turned off here.
  if (out.minorVersion == 0 && !out.Header("connection")) out.keepAlive = false;
  if (out.minorVersion == 0 && out.Header("connection") &&
      !ListsToken(*out.Header("connection"), "keep-alive")) {
    out.keepAlive = false;
  }
  // Checked after the loop so that the order of the two headers does not matter. With both
  // present, two readers could disagree on where the body ends.
  if (length && sawEncoding) return refuse(400, "both Content-Length and Transfer-Encoding");
  out.contentLength = length;
  out.chunked = sawEncoding;
  return out;
}

}  // namespace quillora::content_server
