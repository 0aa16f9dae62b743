#include "platform/text/utf8_text.h"

namespace quillora::Utf8 {
namespace {

bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// Length of the sequence a lead byte announces, or 1 for a byte that cannot start one.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0 && lead >= 0xC2) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

// A byte that is not part of a valid sequence decodes to a value of its own in the lone
// surrogate range (never a real code point), so two different stray bytes never compare equal.
char32_t Stray(unsigned char byte) {
  return 0xDC00 + byte;
}

// Decodes the code point at `pos`; `size` gets the bytes it takes (at least 1). Malformed
// input (broken, overlong or surrogate sequences) decodes one byte at a time, so no input can
// stall a scan.
char32_t DecodeAt(std::string_view text, size_t pos, size_t& size) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  const size_t need = SequenceLength(lead);
  size = 1;
  if (need == 1) return lead < 0x80 ? lead : Stray(lead);
  if (pos + need > text.size()) return Stray(lead);
  char32_t cp = lead & (0x7F >> need);
  for (size_t k = 1; k < need; ++k) {
    const auto c = static_cast<unsigned char>(text[pos + k]);
    if (!IsContinuation(c)) return Stray(lead);
    cp = (cp << 6) | (c & 0x3F);
  }
  // Only the shortest form of a code point is well-formed: an overlong "A" or space must not
  // pass for the letter, and encoded surrogates would collide with the stray-byte values.
  static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kShortest[need] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return Stray(lead);
  size = need;
  return cp;
}

// Upper and lower case alternate (upper first) on even or odd code points in these blocks.
bool PairedUpper(char32_t c, char32_t first, char32_t last) {
  return c >= first && c <= last && ((c - first) % 2 == 0);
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
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

char32_t FoldCase(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
  // Latin-1 and Latin Extended-A/B (Polish, Czech, Croatian, Romanian, Nordic letters).
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c == 0x131) return 'i';  // dotless i upper-cases to I
  if (c == 0x178) return 0xFF;
  if (PairedUpper(c, 0x100, 0x12F) || PairedUpper(c, 0x132, 0x137) ||
      PairedUpper(c, 0x139, 0x148) || PairedUpper(c, 0x14A, 0x177) ||
      PairedUpper(c, 0x179, 0x17E) || PairedUpper(c, 0x200, 0x21F) || PairedUpper(c, 0x222, 0x233))
    return c + 1;
  // Greek, with the accented capitals and the final sigma.
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 0x25;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 0x3F;
  if (c == 0x3C2) return 0x3C3;
  // Cyrillic (Russian, Ukrainian, Serbian and their neighbours).
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c == 0x4C0) return 0x4CF;
  if (PairedUpper(c, 0x460, 0x481) || PairedUpper(c, 0x48A, 0x4BF) || PairedUpper(c, 0x4D0, 0x52F))
    return c + 1;
  if (c >= 0x4C1 && c <= 0x4CE && (c - 0x4C1) % 2 == 0) return c + 1;
  return c;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    size_t sa = 0, sb = 0;
    if (FoldCase(DecodeAt(a, i, sa)) != FoldCase(DecodeAt(b, j, sb))) return false;
    i += sa;
    j += sb;
  }
  return i == a.size() && j == b.size();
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

std::string_view Trim(std::string_view text) {
  return TrimEnd(TrimStart(text));
}

}  // namespace quillora::Utf8
