/*
 * Searches and cuts UTF-8 text. Replace and split match raw bytes, which is enough because one
 * well-formed character cannot match in the middle of another; trimming decodes whole characters,
 * since white space such as U+00A0 takes more than one byte. Split and the trims return views into
 * the caller's text, which must outlive them.
 */
#include "platform/text/utf8_text.h"

#include "platform/text/utf8.h"

namespace quillora::text {

void ReplaceAllInPlace(std::string& text, std::string_view from, std::string_view to) {
  // An empty `from` would be found again and again without moving `start`, so the loop would never
  // end.
  if (from.empty()) return;
  size_t pos = text.find(from);
  if (pos == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  for (; pos != std::string::npos; pos = text.find(from, start)) {
    out.append(text, start, pos - start);
    out.append(to);
    // Replacing "aa" by "b" in "aaa" gives "ba": the search goes on at 2, behind the match.
    start = pos + from.size();
  }
  out.append(text, start, std::string::npos);
  text = std::move(out);
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out(text);
  ReplaceAllInPlace(out, from, to);
  return out;
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

std::vector<std::string_view> Split(std::string_view text, std::string_view key) {
  std::vector<std::string_view> pieces;
  if (key.empty()) {
    pieces.push_back(text);
    return pieces;
  }
  size_t start = 0;
  for (size_t pos = text.find(key); pos != std::string_view::npos; pos = text.find(key, start)) {
    pieces.push_back(text.substr(start, pos - start));
    start = pos + key.size();
  }
  // Runs even when the key ends the text: "a," split at "," gives "a" and "".
  pieces.push_back(text.substr(start));
  return pieces;
}

bool IsWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

std::string_view TrimStart(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    const DecodedChar d = DecodeAt(text, pos);
    // A malformed byte ends the trimming and stays in the text.
    if (!d.valid || !IsWhiteSpace(d.codePoint)) break;
    pos += d.size;
  }
  return text.substr(pos);
}

std::string_view TrimEnd(std::string_view text) {
  size_t end = text.size();
  while (end > 0) {
    const size_t start = StartOfCharBefore(text, end);
    const DecodedChar d = DecodeAt(text, start);
    if (!d.valid || !IsWhiteSpace(d.codePoint)) break;
    end = start;
  }
  return text.substr(0, end);
}

std::string_view Trim(std::string_view text) {
  return TrimEnd(TrimStart(text));
}

}  // namespace quillora::text
