#include "game/name_elision.h"

#include <array>

namespace quillora::NameElision {
namespace {

// The words that lose their last "e" before a vowel, in lower case.
constexpr std::array<std::string_view, 5> kElidingWords{"de", "que", "lorsque", "puisque",
                                                        "jusque"};

bool IsAsciiVowel(char c) {
  switch (c | 0x20) {
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u':
      return true;
    default:
      return false;
  }
}

// The accented vowels a French name can begin with (À Â É È Ê Ë Î Ï Ô Ö Ù Û Ü, either case):
// two-byte UTF-8 sequences starting with 0xC3.
bool IsAccentedVowel(std::string_view s) {
  if (s.size() < 2 || static_cast<unsigned char>(s[0]) != 0xC3) return false;
  const unsigned char b = static_cast<unsigned char>(s[1]) | 0x20;  // upper to lower case
  switch (b) {
    case 0xA0:  // à
    case 0xA2:  // â
    case 0xA8:  // è
    case 0xA9:  // é
    case 0xAA:  // ê
    case 0xAB:  // ë
    case 0xAE:  // î
    case 0xAF:  // ï
    case 0xB4:  // ô
    case 0xB6:  // ö
    case 0xB9:  // ù
    case 0xBB:  // û
    case 0xBC:  // ü
      return true;
    default:
      return false;
  }
}

bool IsVowelAt(std::string_view s) {
  return !s.empty() && (IsAsciiVowel(s[0]) || IsAccentedVowel(s));
}

// A letter of a word: ASCII letters and any byte of a multibyte character.
bool IsWordByte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0x80 || ((b | 0x20) >= 'a' && (b | 0x20) <= 'z');
}

bool EqualsLower(std::string_view word, std::string_view lower) {
  if (word.size() != lower.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if ((word[i] | 0x20) != lower[i]) return false;
  return true;
}

// When `out` ends with an eliding word and one space, replaces its "e " by an apostrophe.
void Elide(std::string& out) {
  if (out.size() < 3 || out.back() != ' ' || (out[out.size() - 2] | 0x20) != 'e') return;
  size_t start = out.size() - 1;
  while (start > 0 && IsWordByte(out[start - 1])) --start;
  const std::string_view word(out.data() + start, out.size() - 1 - start);
  for (std::string_view eliding : kElidingWords) {
    if (!EqualsLower(word, eliding)) continue;
    out.resize(out.size() - 2);
    out += '\'';
    return;
  }
}

}  // namespace

bool StartsWithVowelSound(std::string_view name) {
  if (name.empty()) return false;
  if (IsVowelAt(name) || (name[0] | 0x20) == 'h') return true;
  // "Yves", "Yvonne": a vowel; "Yann", "Yasmine": a consonant.
  return (name[0] | 0x20) == 'y' && name.size() > 1 && IsWordByte(name[1]) &&
         !IsVowelAt(name.substr(1));
}

void ElideBefore(std::string& out, std::string_view name, std::string_view language) {
  if (language == "French" && StartsWithVowelSound(name)) Elide(out);
}

std::string FillName(std::string_view text, std::string_view placeholder, std::string_view name,
                     std::string_view language) {
  const bool elide = language == "French" && StartsWithVowelSound(name);
  std::string out;
  out.reserve(text.size() + name.size());
  size_t from = 0;
  while (!placeholder.empty()) {
    const size_t at = text.find(placeholder, from);
    if (at == std::string_view::npos) break;
    out.append(text.substr(from, at - from));
    if (elide) Elide(out);
    out.append(name);
    from = at + placeholder.size();
  }
  out.append(text.substr(from));
  return out;
}

}  // namespace quillora::NameElision
