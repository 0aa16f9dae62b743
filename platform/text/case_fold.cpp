/*
 * Folds letter case one code point at a time and compares text on the folded values. The text fold
 * and the Unicode comparison walk their bytes with DecodeAt, which also tells them which bytes are
 * malformed; the ASCII comparison works on plain bytes and needs no decoding.
 */
#include "platform/text/case_fold.h"

#include <utf8proc.h>

#include "platform/text/utf8.h"

namespace quillora::text {

char32_t FoldCase(char32_t codePoint) {
  if (codePoint < 0x80) return codePoint >= 'A' && codePoint <= 'Z' ? codePoint + 0x20 : codePoint;
  if (codePoint > 0x10FFFF) return codePoint;
  const auto c = static_cast<utf8proc_int32_t>(codePoint);
  utf8proc_int32_t folded[4];
  utf8proc_int32_t last = 0;
  const utf8proc_ssize_t n = utf8proc_decompose_char(c, folded, 4, UTF8PROC_CASEFOLD, &last);
  if (n == 1) return static_cast<char32_t>(folded[0]);
  // A full fold to several characters ("ß" -> "ss", "ᾈ" -> "ἀι"): the simple fold is the
  // lower-case letter ("ẞ" -> "ß", "ᾈ" -> "ᾀ"), or the letter itself.
  return static_cast<char32_t>(utf8proc_tolower(c));
}

std::string FoldCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const DecodedChar d = DecodeAt(text, pos);
    if (d.valid)
      AppendUtf8(out, FoldCase(d.codePoint));
    else
      out.append(text.substr(pos, d.size));
    pos += d.size;
  }
  return out;
}

// The two positions advance separately because letters that match may differ in length: "ẞ" takes
// three bytes and "ß" two.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const DecodedChar x = DecodeAt(a, i), y = DecodeAt(b, j);
    // A bad byte decodes to U+FFFD, so without this test it could pass for a real U+FFFD.
    if (x.valid != y.valid) return false;
    if (x.valid ? FoldCase(x.codePoint) != FoldCase(y.codePoint) : a[i] != b[j]) return false;
    i += x.size;
    j += y.size;
  }
  return i == a.size() && j == b.size();
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

}  // namespace quillora::text
