/*
 * Scans a challenge text with independent passes that append readable messages to one shared list,
 * so a text can report several problems at once. Placeholder and markup passes run for every
 * language, the plural pass for French and English, and the strike wording pass for English only.
 * The passes work on bytes, so reported positions are byte offsets, not character counts.
 */
#include "tests/content_tree/text_rules.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace quillora::testing::content {
namespace {

// The casts matter: std::isalpha is undefined for negative values, which a plain char can hold for
// non-ASCII bytes.
bool IsLetter(char c) {
  // Bytes of multi-byte UTF-8 characters count as letters (accented words).
  return std::isalpha(static_cast<unsigned char>(c)) || (static_cast<unsigned char>(c) & 0x80);
}

void CheckPlaceholders(const std::string& text, std::vector<std::string>& problems) {
  static const std::set<std::string> known{"Player1", "Player2", "sips", "AtoZ"};
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '}') {
      problems.push_back("stray '}' at " + std::to_string(i));
    } else if (text[i] == '{') {
      // Searching for either brace catches an opening brace inside an unfinished placeholder. In
      // "{Player1, take {sips}" the search from 0 stops at the second '{', so the first is
      // reported as unclosed and the scan goes on to check {sips} normally.
      const size_t close = text.find_first_of("{}", i + 1);
      if (close == std::string::npos || text[close] != '}') {
        problems.push_back("unclosed '{' at " + std::to_string(i));
        continue;
      }
      const std::string name = text.substr(i + 1, close - i - 1);
      if (!known.count(name)) problems.push_back("unknown placeholder {" + name + "}");
      // Jumping to the closing brace keeps it from being reported as stray on the next step.
      i = close;
    }
  }
}

void CheckMarkup(const std::string& text, std::vector<std::string>& problems) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '>') {
      problems.push_back("stray '>' at " + std::to_string(i));
      continue;
    }
    if (text[i] != '<') continue;
    const size_t close = text.find('>', i);
    const std::string tag =
        text.substr(i, close == std::string::npos ? std::string::npos : close - i + 1);
    bool ok = close != std::string::npos && tag.rfind("<sprite=", 0) == 0;
    if (ok) {
      // The prefix "<sprite=" has 8 characters and the closing '>' one more, hence 9.
      // "<sprite=59>" has 11, so 2 characters from offset 8 give "59"; "<sprite=>" gives an empty
      // number.
      const std::string number = tag.substr(8, tag.size() - 9);
      // The length and digit tests run before std::stoi, so it cannot throw here. A leading zero
      // such as "07" is accepted.
      ok = !number.empty() && number.size() <= 2 &&
           number.find_first_not_of("0123456789") == std::string::npos && std::stoi(number) <= 59;
    }
    if (!ok) problems.push_back("unsupported markup " + tag);
    // An unclosed tag has already taken the rest of the text into its message, so nothing is left
    // to scan.
    if (close == std::string::npos) break;
    i = close;
  }
}

// French and English resolve only "(s)"; any other parenthesised ending would show as typed.
void CheckPluralMarkers(const std::string& text, std::vector<std::string>& problems) {
  const bool hasSips = text.find("{sips}") != std::string::npos;
  for (size_t open = text.find('('); open != std::string::npos; open = text.find('(', open + 1)) {
    const size_t close = text.find(')', open);
    if (close == std::string::npos) break;
    const std::string inside = text.substr(open + 1, close - open - 1);
    // Only one to three letter bytes count as an ending, so "(10)" or a longer aside is ignored.
    // An accented letter takes two bytes or more of that limit.
    const bool markerLike = !inside.empty() && inside.size() <= 3 &&
                            std::all_of(inside.begin(), inside.end(), IsLetter);
    if (!markerLike) continue;
    if (inside != "s")
      problems.push_back("unsupported plural marker (" + inside + ")");
    else if (!hasSips)
      problems.push_back("\"(s)\" without {sips} stays as typed");
  }
  for (size_t at = text.find("{sips}"); at != std::string::npos; at = text.find("{sips}", at + 1)) {
    size_t word = at + 6;
    while (word < text.size() && text[word] == ' ') ++word;
    // Takes letters and parentheses up to the next other byte. "{sips} strike(s)." yields
    // "strike(s)" and passes, while "{sips} strikes." yields "strikes" and is reported. The
    // minimum of 4 demands at least one byte before "(s)".
    size_t end = word;
    while (end < text.size() && (IsLetter(text[end]) || text[end] == '(' || text[end] == ')'))
      ++end;
    const std::string next = text.substr(word, end - word);
    if (next.size() < 4 || next.compare(next.size() - 3, 3, "(s)") != 0)
      problems.push_back("the word after {sips} has no \"(s)\" marker: \"" + next + "\"");
  }
}

void CheckStrikeWording(const std::string& text, std::vector<std::string>& problems) {
  if (text.find("Strike") != std::string::npos)
    problems.push_back("capitalised \"Strike\" is not softened");
  for (size_t at = text.find("strike"); at != std::string::npos; at = text.find("strike", at + 1)) {
    const bool letterBefore = at > 0 && IsLetter(text[at - 1]);
    size_t after = at + 6;
    // One plural 's' is allowed: "strikes" passes, but in "strikeout" the 'o' after the match
    // marks a longer word.
    if (after < text.size() && text[after] == 's') ++after;
    const bool letterAfter = after < text.size() && IsLetter(text[after]);
    if (letterBefore || letterAfter) problems.push_back("\"strike\" inside a longer word");
  }
  static const char* const softened[] = {"an ultimate strike", "the ultimate strike",
                                         "or ultimate strike", ", ultimate strike"};
  for (size_t at = text.find("ultimate strike"); at != std::string::npos;
       at = text.find("ultimate strike", at + 1)) {
    bool ok = false;
    for (const char* phrase : softened) {
      // 15 is the length of "ultimate strike", so lead is what comes before it: 3 for "an ".
      // Testing at >= lead first keeps the unsigned subtraction from wrapping near the start of
      // the text.
      const size_t lead = std::string(phrase).size() - 15;
      ok = ok || (at >= lead && text.compare(at - lead, lead + 15, phrase) == 0);
    }
    if (!ok) problems.push_back("\"ultimate strike\" outside the phrases soft mode rewrites");
  }
}

}  // namespace

// The code is compared exactly: any value other than "en" or "fr" gets just the checks common to
// all languages.
std::vector<std::string> TextProblems(const std::string& text, const std::string& languageCode) {
  std::vector<std::string> problems;
  if (text.empty()) problems.push_back("empty text");
  if (!text.empty() && (std::isspace(static_cast<unsigned char>(text.front())) ||
                        std::isspace(static_cast<unsigned char>(text.back()))))
    problems.push_back("leading or trailing white space");
  CheckPlaceholders(text, problems);
  CheckMarkup(text, problems);
  if (languageCode == "en" || languageCode == "fr") CheckPluralMarkers(text, problems);
  if (languageCode == "en") CheckStrikeWording(text, problems);
  return problems;
}

}  // namespace quillora::testing::content
