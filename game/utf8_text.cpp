#include "game/utf8_text.h"

namespace quillora::Utf8 {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the sequence a lead byte announces, or 1 for a byte that cannot start one.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0 && lead >= 0xC2) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

// Decodes the code point at `pos`; `size` gets the bytes it takes (at least 1). Malformed
// input decodes as U+FFFD one byte at a time, so no input can stall a scan.
char32_t DecodeAt(std::string_view text, size_t pos, size_t& size) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  const size_t need = SequenceLength(lead);
  size = 1;
  if (need == 1) return lead < 0x80 ? lead : U'\uFFFD';
  if (pos + need > text.size()) return U'\uFFFD';
  char32_t cp = lead & (0x7F >> need);
  for (size_t k = 1; k < need; ++k) {
    const auto c = static_cast<unsigned char>(text[pos + k]);
    if (!IsContinuation(c)) return U'\uFFFD';
    cp = (cp << 6) | (c & 0x3F);
  }
  size = need;
  return cp;
}

}  // namespace

size_t Length(std::string_view text) {
  size_t count = 0;
  for (size_t pos = 0, size = 0; pos < text.size(); pos += size) {
    DecodeAt(text, pos, size);
    ++count;
  }
  return count;
}

void ReplaceAllInPlace(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  size_t pos = text.find(from);
  if (pos == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  for (; pos != std::string::npos; pos = text.find(from, start)) {
    out.append(text, start, pos - start);
    out.append(to);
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
  pieces.push_back(text.substr(start));
  return pieces;
}

bool IsWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

std::string_view TrimStart(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t size = 0;
    if (!IsWhiteSpace(DecodeAt(text, pos, size))) break;
    pos += size;
  }
  return text.substr(pos);
}

std::string_view TrimEnd(std::string_view text) {
  size_t end = text.size();
  while (end > 0) {
    // Step back to the start of the last code point (at most 3 continuation bytes).
    size_t start = end - 1;
    while (start > 0 && end - start < 4 && IsContinuation(static_cast<unsigned char>(text[start])))
      --start;
    size_t size = 0;
    const char32_t cp = DecodeAt(text, start, size);
    if (start + size != end) break;  // malformed tail: not white space
    if (!IsWhiteSpace(cp)) break;
    end = start;
  }
  return text.substr(0, end);
}

std::string_view Trim(std::string_view text) { return TrimEnd(TrimStart(text)); }

}  // namespace quillora::Utf8
