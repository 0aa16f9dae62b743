/*
 * Finds wording faults in card texts and measures how alike two texts are. TextProblems picks the
 * checks that fit the text's language; these append readable messages to one list, so an empty
 * list means nothing was found. HouseRuleProblems judges a card's rules by English phrase
 * patterns, and DrinkWordsIn looks words up in tables per language. Fingerprint drops the penalty
 * wording and hashes neighbouring word pairs, which Similarity then compares. Words, the splitter
 * behind the pronoun, spelling, drink and fingerprint code, works on UTF-8 bytes, and no call
 * leaves state behind for the next one.
 */
#include "tools/content-tools/card_text_rules.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <regex>
#include <set>

#include "game/plural_rules.h"
#include "ui/card_pictures.h"

namespace quillora::contenttools {
namespace {

// Two bytes long, the narrow one below three. Both consist of bytes from 0x80 up, which IsLetter
// accepts, so code that gathers letters has to test for these spaces itself.
const std::string kNbsp = "\xC2\xA0";            // U+00A0 NO-BREAK SPACE
const std::string kNarrowNbsp = "\xE2\x80\xAF";  // U+202F NARROW NO-BREAK SPACE

// Matches any language name that contains "English", so variants share the rules; French has to
// match exactly.
bool IsEnglish(const std::string& language) {
  return language.find("English") != std::string::npos;
}
bool IsFrench(const std::string& language) {
  return language == "French";
}

// Judges one byte, not one character: the bytes of « or of a long dash pass as letters too.
bool IsLetter(char c) {
  // Bytes of multi-byte UTF-8 characters count as letters (accented words).
  return std::isalpha(static_cast<unsigned char>(c)) || (static_cast<unsigned char>(c) & 0x80);
}

std::string Lower(std::string text) {
  // The cast matters: tolower is undefined for a negative char, which UTF-8 bytes are where char
  // is signed.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The words of `text` in order, lower case, placeholders and picture tags left out.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  // Ends the current word, if there is one. Digits and punctuation end a word as well, while an
  // apostrophe stays inside it: "Don't stop, {Player1}!" gives "don't" and "stop".
  auto flush = [&] {
    if (!word.empty()) words.push_back(Lower(word));
    word.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '{' || c == '<') {
      flush();
      const size_t close = text.find(c == '{' ? '}' : '>', i);
      // With no closing mark the rest of the text is dropped; the words before it are kept.
      if (close == std::string::npos) break;
      i = close;
    } else if (IsLetter(c) || c == '\'') {
      // Has to come before the append below: the bytes of a no-break space pass IsLetter and would
      // glue the words on both sides into one.
      if (text.compare(i, kNbsp.size(), kNbsp) == 0) {
        flush();
        // One less than the length, since the loop's own ++i adds the last step.
        i += kNbsp.size() - 1;
      } else if (text.compare(i, kNarrowNbsp.size(), kNarrowNbsp) == 0) {
        flush();
        i += kNarrowNbsp.size() - 1;
      } else {
        word += c;
      }
    } else {
      flush();
    }
  }
  flush();
  return words;
}

// `at` may equal the size of `text`, which simply fails to match a non-empty part, but must not
// exceed it: compare would throw std::out_of_range.
bool StartsWithAt(const std::string& text, size_t at, const std::string& part) {
  return text.compare(at, part.size(), part) == 0;
}

// Accounts for every brace: it belongs to a plural forms marker, to a known placeholder (upper and
// lower case matter), or is reported with its byte offset.
void CheckPlaceholders(const std::string& text, std::vector<std::string>& problems) {
  static const std::set<std::string> known{"Player1", "Player2", "sips", "AtoZ"};
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '}') {
      problems.push_back("stray '}' at " + std::to_string(i));
    } else if (text[i] == '{') {
      // A forms marker is stepped over whole, so neither its content nor its closing brace reaches
      // the placeholder tests.
      if (const size_t forms = PluralRules::FormsMarkerLength(text, i)) {
        i += forms - 1;
        continue;
      }
      // Stops at either brace, so a missing '}' does not swallow the next placeholder: in "{sips
      // {Player1}" the first '{' is reported as unclosed, and the scan goes on to accept
      // {Player1}.
      const size_t close = text.find_first_of("{}", i + 1);
      if (close == std::string::npos || text[close] != '}') {
        problems.push_back("unclosed '{' at " + std::to_string(i));
        continue;
      }
      const std::string name = text.substr(i + 1, close - i - 1);
      if (!known.count(name)) problems.push_back("unknown placeholder {" + name + "}");
      // Continues after the closing brace, which would otherwise be reported as stray.
      i = close;
    }
  }
}

// The one tag accepted is <sprite=N>, with N of one or two digits and a picture known to
// CardPictureEmoji.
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
    // "<sprite=" takes 8 characters and '>' one more, so a tag needs over 9 to hold a number:
    // "<sprite=12>" has 11, and substr(8, 2) gives "12".
    const std::string number =
        tag.size() > 9 && tag.rfind("<sprite=", 0) == 0 ? tag.substr(8, tag.size() - 9) : "";
    // These tests have to come before std::stoi, which throws on text without digits and on
    // numbers too large for an int.
    if (close == std::string::npos || number.empty() || number.size() > 2 ||
        number.find_first_not_of("0123456789") != std::string::npos)
      problems.push_back("unsupported markup " + tag);
    else if (ui::CardPictureEmoji(std::stoi(number)) == 0)
      problems.push_back("no picture for " + tag + " (ui/card_pictures.h lists them)");
    // An unclosed tag was reported with the whole rest of the text, so nothing is left to scan.
    if (close == std::string::npos) break;
    i = close;
  }
}

// The forms marker right after the word that follows {sips} ("{sips} {one:łyk|few:łyki|...}"),
// or npos.
size_t FormsMarkerAfterSips(const std::string& text, size_t sips) {
  // 6 is the length of "{sips}". Only spaces are skipped, so the marker must be the next thing
  // after them.
  size_t at = sips + 6;
  while (at < text.size() && text[at] == ' ') ++at;
  return PluralRules::FormsMarkerLength(text, at) ? at : std::string::npos;
}

// A forms marker must name the form of every count the game draws (1 to 4) and of the totals,
// or give an "other" form for the categories it leaves out.
void CheckFormsMarkers(const std::string& text, const std::string& language,
                       std::vector<std::string>& problems) {
  for (size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1)) {
    const size_t length = PluralRules::FormsMarkerLength(text, at);
    // Zero means that this brace opens something other than a forms marker, which
    // CheckPlaceholders deals with.
    if (length == 0) continue;
    const std::string marker = text.substr(at, length);
    if (marker.find("other:") != std::string::npos) continue;
    // Sample counts that stand for the plural categories. 21, 22 and 101 are among them because
    // languages such as Russian choose the form by the last digits, not by the size of the number.
    for (long long n : {0LL, 1LL, 2LL, 5LL, 21LL, 22LL, 101LL}) {
      const std::string_view name = PluralRules::CategoryName(PluralRules::CategoryOf(n, language));
      // The category name is searched with its delimiters, '{' before the first form or '|' before
      // a later one and ':' after it, so the same letters within a form's own text do not count.
      if (marker.find("{" + std::string(name) + ":") == std::string::npos &&
          marker.find("|" + std::string(name) + ":") == std::string::npos) {
        problems.push_back(marker + " has no form for \"" + std::string(name) + "\" (" +
                           std::to_string(n) + " in " + language + ") and no \"other\"");
        // One message per marker, for the first sample count without a form.
        break;
      }
    }
  }
}

// English and French resolve only "(s)", right after the word that follows {sips}; any other
// parenthesised ending would show as typed.
void CheckSMarker(const std::string& text, std::vector<std::string>& problems) {
  // Works in two passes: the first looks at the parentheses in the text, the second at the word
  // after each {sips}.
  const bool hasSips = text.find("{sips}") != std::string::npos;
  for (size_t open = text.find('('); open != std::string::npos; open = text.find('(', open + 1)) {
    const size_t close = text.find(')', open);
    if (close == std::string::npos) break;
    const std::string inside = text.substr(open + 1, close - open - 1);
    // One to three letter bytes look like a plural ending, so "(er)" is reported, while an aside
    // such as "(all of you)" is left alone.
    const bool markerLike = !inside.empty() && inside.size() <= 3 &&
                            std::all_of(inside.begin(), inside.end(), IsLetter);
    if (!markerLike) continue;
    if (inside != "s")
      problems.push_back("unsupported plural marker (" + inside + ")");
    else if (!hasSips)
      problems.push_back("\"(s)\" without {sips} stays as typed");
  }
  for (size_t at = text.find("{sips}"); at != std::string::npos; at = text.find("{sips}", at + 1)) {
    // A forms marker already carries the plural, so no "(s)" is asked for.
    if (FormsMarkerAfterSips(text, at) != std::string::npos) continue;
    size_t word = at + 6;
    while (word < text.size() && text[word] == ' ') ++word;
    size_t end = word;
    // Takes the word together with its parentheses: from "{sips} strike(s)." it gets "strike(s)"
    // and stops at the full stop. The no-break spaces are tested separately because IsLetter
    // accepts their bytes.
    while (end < text.size() && (IsLetter(text[end]) || text[end] == '(' || text[end] == ')') &&
           !StartsWithAt(text, end, kNbsp) && !StartsWithAt(text, end, kNarrowNbsp))
      ++end;
    const std::string next = text.substr(word, end - word);
    // At least four characters, so a bare "(s)" with no word before it is reported too.
    if (next.size() < 4 || next.compare(next.size() - 3, 3, "(s)") != 0)
      problems.push_back("{sips} without the plural marker \"(s)\" on the word after it: \"" +
                         next + "\"");
  }
}

// Looks from the first {sips} onward and is content with one of the language's markers anywhere
// after it. A language without listed markers passes.
void CheckOtherMarkers(const std::string& text, const std::vector<std::string>& markers,
                       std::vector<std::string>& problems) {
  const size_t sips = text.find("{sips}");
  if (sips == std::string::npos) return;
  if (FormsMarkerAfterSips(text, sips) != std::string::npos) return;
  if (markers.empty()) return;
  for (const std::string& marker : markers)
    if (text.find(marker, sips) != std::string::npos) return;
  problems.push_back("{sips} without the plural marker \"" + markers.front() + "\"");
}

void CheckStrikeWording(const std::string& text, std::vector<std::string>& problems) {
  if (text.find("Strike") != std::string::npos)
    problems.push_back("capitalised \"Strike\" is not softened");
  // Each "strike" or "strikes" has to stand as a word of its own: "striker" is reported, while
  // "strike(s)" passes because '(' is not a letter.
  for (size_t at = text.find("strike"); at != std::string::npos; at = text.find("strike", at + 1)) {
    const bool letterBefore = at > 0 && IsLetter(text[at - 1]);
    size_t after = at + 6;
    if (after < text.size() && text[after] == 's') ++after;
    const bool letterAfter = after < text.size() && IsLetter(text[after]);
    if (letterBefore || letterAfter) problems.push_back("\"strike\" inside a longer word");
  }
  // Compared with case, so "An ultimate strike" at the start of a sentence does not count as the
  // first phrase.
  static const char* const softened[] = {"an ultimate strike", "the ultimate strike",
                                         "or ultimate strike", ", ultimate strike"};
  for (size_t at = text.find("ultimate strike"); at != std::string::npos;
       at = text.find("ultimate strike", at + 1)) {
    bool ok = false;
    for (const char* phrase : softened) {
      // 15 is the length of "ultimate strike", so `lead` is what the phrase puts before it: 3 for
      // "an ". Testing at >= lead first keeps the unsigned at - lead from wrapping round near the
      // start of the text.
      const size_t lead = std::string(phrase).size() - 15;
      ok = ok || (at >= lead && text.compare(at - lead, lead + 15, phrase) == 0);
    }
    if (!ok) problems.push_back("\"ultimate strike\" outside the phrases soft mode rewrites");
  }
}

// The sips are a number from 1 to 4: a pronoun that refers back to them in the plural reads
// wrong on one sip ("take 1 strike ... take them yourself").
void CheckSipsPronoun(const std::string& text, const std::string& language,
                      std::vector<std::string>& problems) {
  const size_t sips = text.find("{sips}");
  if (sips == std::string::npos) return;
  // A pronoun before the first {sips} cannot refer back to it, so only the text from there on is
  // searched.
  const std::string after = text.substr(sips);
  if (IsEnglish(language)) {
    for (const std::string& word : Words(after)) {
      if (word == "them" || word == "those" || word == "these") {
        problems.push_back("plural pronoun \"" + word + "\" after {sips} reads wrong at 1");
        break;
      }
    }
  } else if (IsFrench(language)) {
    // Searched as plain substrings and not through Words, which would split "bois-les" at the
    // hyphen and leave "les", also the French article.
    const std::string lower = Lower(after);
    for (const char* pronoun : {"-les", " les boire", " les distribuer", " les donner"}) {
      if (lower.find(pronoun) != std::string::npos) {
        problems.push_back(std::string("plural pronoun \"") + pronoun +
                           "\" after {sips} reads wrong at 1");
        break;
      }
    }
  }
}

// One spelling: British, with -ise.
void CheckEnglishSpelling(const std::string& text, std::vector<std::string>& problems) {
  // Compared with whole lower-case words, so an inflected form needs an entry of its own: "color"
  // and "colors" are both listed. Only the first hit is reported.
  static const std::set<std::string> american{
      "color",     "colors",    "favorite",  "favorites", "humor",     "center",
      "theater",   "neighbor",  "neighbors", "realize",   "recognize", "organize",
      "apologize", "practiced", "gray",      "mom",       "candy",     "cookie",
      "cookies",   "pants",     "vacation",  "movie",     "movies",    "soccer"};
  for (const std::string& word : Words(text)) {
    if (american.count(word)) {
      problems.push_back("American spelling or word \"" + word + "\": the texts use British");
      break;
    }
  }
}

// French typography: a non-breaking space (U+00A0 or the narrow U+202F) before ? ! : ; and
// inside « ».
void CheckFrenchSpacing(const std::string& text, std::vector<std::string>& problems) {
  // Looks back by the byte length of each space, 2 or 3; the tests on `at` come first so that the
  // subtraction cannot wrap below zero.
  auto spaceBefore = [&](size_t at) {
    return (at >= 2 && StartsWithAt(text, at - 2, kNbsp)) ||
           (at >= 3 && StartsWithAt(text, at - 3, kNarrowNbsp));
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '?' || c == '!' || c == ':' || c == ';') {
      // A mark that opens the text has nothing before it to space off.
      if (i == 0) continue;
      const char before = text[i - 1];
      if (before == '?' || before == '!') continue;  // "?!" takes one space
      if (c == ':' && std::isdigit(static_cast<unsigned char>(before))) continue;  // 10:30
      if (!spaceBefore(i)) {
        problems.push_back(std::string("no non-breaking space before '") + c + "'");
        // The first spacing fault ends the whole check, so one text gets at most one of these
        // messages, and the quote test at the end is not reached.
        return;
      }
    } else if (StartsWithAt(text, i, "\xC2\xAB")) {  // «
      // « is two bytes long, so the space is expected at i + 2.
      if (!StartsWithAt(text, i + 2, kNbsp) && !StartsWithAt(text, i + 2, kNarrowNbsp)) {
        problems.push_back("no non-breaking space after '\xC2\xAB'");
        return;
      }
    } else if (StartsWithAt(text, i, "\xC2\xBB")) {  // »
      if (!spaceBefore(i)) {
        problems.push_back("no non-breaking space before '\xC2\xBB'");
        return;
      }
    }
  }
  if (text.find('"') != std::string::npos)
    problems.push_back("straight quotes: French uses \xC2\xAB\xC2\xA0...\xC2\xA0\xC2\xBB");
}

// The game draws every letter from A to Z: a task on the letter's first position fails on X,
// Q, Z, Y, K or W. The task asks for a word that contains the letter.
void CheckLetterTask(const std::string& text, const std::string& language,
                     std::vector<std::string>& problems) {
  if (text.find("{AtoZ}") == std::string::npos) return;
  const std::string lower = Lower(text);
  // Word parts, searched anywhere in the lowered text: "start" also catches "starts" and
  // "starting". For other languages the list stays empty and nothing is reported.
  std::vector<const char*> firstLetter;
  if (IsEnglish(language)) firstLetter = {"start", "begin", "initial"};
  if (IsFrench(language)) firstLetter = {"commen", "débute", "initiale"};
  for (const char* word : firstLetter) {
    if (lower.find(word) != std::string::npos) {
      problems.push_back(std::string("{AtoZ} task on the first letter (\"") + word +
                         "\") fails on letters like X: ask for a word containing it");
      return;
    }
  }
}

}  // namespace

// The plural endings a text may use after {sips}. Where a language has several, any of them will
// do and the first is the one named in the message. An empty list turns the marker check off.
// TextProblems uses the list for languages other than English and French, which go through
// CheckSMarker.
std::vector<std::string> PluralMarkers(const std::string& language) {
  if (language == "French" || IsEnglish(language)) return {"(s)"};
  if (language == "Italian") return {"a(e)"};
  if (language == "Swedish") return {"e(ar)"};
  if (language == "Danish") return {"(fe)"};
  if (language == "Dutch") return {"(fen)"};
  if (language == "Finnish") return {"(a)"};
  if (language == "Norwegian") return {"(e)", "(er)"};
  if (language == "Polish") return {"a(-i/-ów)", "a(-i/ów)"};
  if (language == "Russian") return {"ых(ую)"};
  if (language == "Ukrainian") return {"х(ий)"};
  if (language == "Romanian") return {"buline/ă negre/ă"};
  if (language == "Croatian") return {"(a)"};
  if (language == "Greek") return {"βαθμό/ύς ποινής"};
  return {};
}

// Checks do not stop one another, so the list can hold faults of several kinds, in the order the
// checks run.
std::vector<std::string> TextProblems(const std::string& text, const std::string& language) {
  std::vector<std::string> problems;
  if (text.empty()) problems.push_back("empty text");
  // front() and back() are undefined on an empty string, hence the test before them.
  if (!text.empty() && (std::isspace(static_cast<unsigned char>(text.front())) ||
                        std::isspace(static_cast<unsigned char>(text.back()))))
    problems.push_back("leading or trailing white space");
  CheckPlaceholders(text, problems);
  CheckMarkup(text, problems);
  CheckFormsMarkers(text, language, problems);
  if (language == "French" || IsEnglish(language))
    CheckSMarker(text, problems);
  else
    CheckOtherMarkers(text, PluralMarkers(language), problems);
  CheckSipsPronoun(text, language, problems);
  CheckLetterTask(text, language, problems);
  if (IsEnglish(language)) {
    CheckStrikeWording(text, problems);
    CheckEnglishSpelling(text, problems);
  }
  if (IsFrench(language)) CheckFrenchSpacing(text, problems);
  return problems;
}

namespace {

// The sentences of `text`, each with its closing mark.
std::vector<std::string> Sentences(const std::string& text) {
  // A mark closes a sentence only before a space or at the end, so "10.30" stays whole and "?!"
  // closes once, at the '!'. No sentence returned is empty, which the back() calls in
  // HouseRuleProblems rely on.
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c == '.' || c == '!' || c == '?') && (i + 1 == text.size() || text[i + 1] == ' ')) {
      out.push_back(text.substr(start, i + 1 - start));
      // Skips the mark and the space after it. After a mark at the very end, `start` lies past the
      // size, so no empty remainder is added.
      start = i + 2;
    }
  }
  if (start < text.size()) out.push_back(text.substr(start));
  return out;
}

// True if the pattern occurs anywhere in the text, unless it is anchored with ^. The regex is
// compiled on every call, and a malformed pattern throws std::regex_error.
bool Matches(const std::string& text, const char* pattern) {
  return std::regex_search(text, std::regex(pattern));
}

// Compares whole entries of a comma-separated list with the spaces around them removed: "party,
// intimate" has the tag "intimate", "intimate2" does not.
bool HasTag(const std::string& tags, const std::string& tag) {
  size_t start = 0;
  while (start <= tags.size()) {
    const size_t comma = tags.find(',', start);
    std::string part =
        tags.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // For an entry of spaces alone the search gives npos and the erase empties it; on the next
    // line npos + 1 wraps to 0, which is harmless on an empty string.
    part.erase(0, part.find_first_not_of(' '));
    part.erase(part.find_last_not_of(' ') + 1);
    if (part == tag) return true;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return false;
}

}  // namespace

// The patterns are English phrases and no language is passed in, so the text should be an English
// one. `playersMin` matters only to the "everyone else" rule, `tags` only to the two about
// "intimate".
std::vector<std::string> HouseRuleProblems(const std::string& text, int playersMin,
                                           const std::string& tags) {
  std::vector<std::string> problems;
  const std::vector<std::string> sentences = Sentences(text);
  // Sips that come whatever happens: "..., then take {sips}", "Either way, take {sips}",
  // "Take {sips} strike(s) to seal it" with no condition (a question) before it.
  bool always = Matches(text, R"(\b[Tt]hen (everyone |you )?takes? \{sips\})") ||
                Matches(text, R"([Ee]ither way)");
  for (size_t k = 0; k < sentences.size(); ++k) {
    const std::string& s = sentences[k];
    // A question counts as the condition for the sentence after it: "Did you miss? Take {sips}
    // strike(s)." passes, "Sing a song. Take {sips} strike(s)." is reported.
    const bool afterQuestion = k > 0 && sentences[k - 1].back() == '?';
    if (!afterQuestion && Matches(s, R"(^(<sprite=\d+> )?(Take|Everyone takes) \{sips\})"))
      always = true;
    // "..., and everyone takes {sips}" unless the clause before it is the condition
    // ("Wrong or too slow, and everyone takes ...").
    if (Matches(s, R"(, and (you|everyone) takes? \{sips\})") &&
        !Matches(s, R"((^|[:;] )(Wrong|Too|If|One|Miss|Stuck|Late|Slow|Lose|Fail))"))
      always = true;
  }
  if (always)
    problems.push_back(
        "the sips come whatever happens: a card's sips follow a miss, a loss, a pass or a vote");
  // A rule that lasts costs a strike a slip: the card says how many at most.
  if (Matches(text,
              R"(\b(takes?|costs?) an? (strike|stinker)\b|\ban? (strike|stinker) each time)") &&
      !Matches(text, R"(\b(at most|up to|in all|no more than|once)\b)"))
    problems.push_back(
        "a strike a slip with no cap: say how many at most (\"up to {sips} strike(s) in all\")");
  // A no is free: nobody else pays for it.
  for (size_t k = 0; k < sentences.size(); ++k) {
    const std::string& s = sentences[k];
    if (!Matches(s, R"(\b([Aa] no\b|no OK\b|saying no\b|says? no\b|would rather not\b))")) continue;
    const bool here = s.find("{sips}") != std::string::npos;
    // The price may stand in the sentence after the question: in "Is it a no? Take {sips}
    // strike(s)." the first sentence has no {sips}, but the second does.
    const bool next = s.back() == '?' && k + 1 < sentences.size() &&
                      sentences[k + 1].find("{sips}") != std::string::npos;
    if (here || next) {
      problems.push_back("a no costs someone sips: saying no is free for everybody");
      // One message is enough, however many sentences break the rule.
      break;
    }
  }
  // Every group size it can be dealt to.
  if (Matches(text, R"(\bone (number|word|line) per player\b)"))
    problems.push_back("\"one ... per player\" does not work for every group size");
  if (text.find("{Player2}") != std::string::npos && Matches(text, R"(\beveryone else\b)") &&
      Matches(text, R"(\b[Tt]he (least|quietest|slowest|worst|loudest)\b)") && playersMin < 3)
    problems.push_back(
        "{Player2} against \"everyone else\", the least one takes the sips: needs players_min 3");
  // This rule and the next tie the tag to the text from both sides: touch asks for the tag, and
  // the tag asks for a second named player.
  const bool touch = Matches(
      text,
      R"(\b(massage|slow dance|hold (their|your|each other's) hands?|hold hands|cuddle|kiss)\b)");
  if (touch && !HasTag(tags, "intimate"))
    problems.push_back(
        "touch between two players: tag the card \"intimate\" (dealt to two players alone)");
  if (HasTag(tags, "intimate") && text.find("{Player2}") == std::string::npos)
    problems.push_back("an \"intimate\" card names its two players, {Player1} and {Player2}");
  // Props a group may not have.
  std::smatch prop;
  // Only the first prop in the text is reported, through capture group 1.
  static const std::regex props(R"(\b(compass|spoon|north|next song|music player|playlist)\b)");
  if (std::regex_search(text, prop, props))
    problems.push_back("assumes a prop or a device the group may not have: \"" + prop.str(1) +
                       "\"");
  return problems;
}

// Returns the words as Words gives them, without repeats and in order of first appearance. A
// language that is not English, French or in the table gives an empty list.
std::vector<std::string> DrinkWordsIn(const std::string& text, const std::string& language) {
  // Whole words in English and French; word beginnings (a verb's or a noun's forms) in the
  // others, with the capital that starts a sentence written out, since only ASCII is lowered.
  static const std::set<std::string> english{
      "drink", "drinks", "drinking", "sip",     "sips",  "shot",  "shots",  "glass", "glasses",
      "beer",  "beers",  "wine",     "alcohol", "booze", "toast", "cheers", "tipsy"};
  static const std::set<std::string> french{
      "bois",    "boire",    "boit", "boivent", "buvez",  "gorgée", "gorgées", "verre", "verres",
      "trinque", "trinquez", "shot", "shots",   "alcool", "bière",  "bières",  "vin",   "cul"};
  // `whole` entries must equal the word, `starts` entries must begin it. As a beginning, "вино"
  // would also match "виноград", grapes.
  struct Stems {
    std::vector<std::string> whole;
    std::vector<std::string> starts;
  };
  // Polish "Wypij" arrives as "wypij" and matches "wypi", but "Łyk" keeps its capital because Ł is
  // not ASCII, hence the second spelling.
  static const std::map<std::string, Stems> stems{
      {"Russian",
       {{"пей", "Пей", "пьёт", "пьют", "тост", "Тост", "вино", "пиво"},
        {"выпе", "Выпе", "выпи", "Выпи", "глот", "Глот", "штрафн", "Штрафн", "рюмк", "бокал",
         "стакан", "алкогол"}}},
      {"Polish",
       {{"pij", "Pij", "pije", "piją", "pijesz", "wino", "piwo", "toast"},
        {"wypi", "Wypi", "łyk", "Łyk", "karniak", "Karniak", "kielisz", "szot", "alkohol"}}},
      {"Greek",
       {{"πιες", "Πιες", "κρασί", "μπύρα"},
        {"πίν", "Πίν", "γουλι", "Γουλι", "ποτήρ", "σφηνάκ", "αλκοόλ"}}},
  };
  std::vector<std::string> found;
  auto add = [&](const std::string& word) {
    if (std::find(found.begin(), found.end(), word) == found.end()) found.push_back(word);
  };
  const bool isEnglish = IsEnglish(language);
  const bool isFrench = IsFrench(language);
  const auto rule = stems.find(language);
  for (const std::string& word : Words(text)) {
    if (isEnglish && english.count(word)) add(word);
    if (isFrench && french.count(word)) add(word);
    if (rule == stems.end()) continue;
    const Stems& s = rule->second;
    if (std::find(s.whole.begin(), s.whole.end(), word) != s.whole.end()) add(word);
    for (const std::string& start : s.starts)
      if (word.compare(0, start.size(), start) == 0) add(word);
  }
  return found;
}

// Two cards with the same task but different penalties should come out alike, so the penalty is
// cut before hashing. std::hash values are only sure to agree within one run of the program, so a
// fingerprint is not something to store.
TextFingerprint Fingerprint(const std::string& text) {
  // The closing sentence is mostly the penalty, which many cards share word for word.
  size_t cut = std::string::npos;
  // `cut` becomes the last sentence end that still has text after it. "Name a film. Take {sips}
  // strike(s)." is cut at 11, and "Name a film." is kept.
  for (const char* end : {". ", "! ", "? "}) {
    const size_t at = text.rfind(end);
    if (at != std::string::npos && (cut == std::string::npos || at > cut)) cut = at;
  }
  std::string kept = text;
  if (cut != std::string::npos) {
    const std::string last = text.substr(cut + 2);
    if (last.find("{sips}") != std::string::npos || last.find("strike") != std::string::npos ||
        last.find("gorgée") != std::string::npos)
      kept = text.substr(0, cut + 1);
  }
  // A penalty clause inside the one sentence: "..., or take {sips} strike(s)."
  const size_t sips = kept.find("{sips}");
  if (sips != std::string::npos) {
    // Finds the last comma or colon before {sips} and drops everything from there: "Sing a song,
    // or take {sips} strike(s)." leaves "Sing a song". Without such a mark the text stays as it
    // is.
    size_t clause = std::string::npos;
    for (const char* mark : {", ", ": "}) {
      const size_t at = kept.rfind(mark, sips);
      if (at != std::string::npos && (clause == std::string::npos || at > clause)) clause = at;
    }
    if (clause != std::string::npos) kept = kept.substr(0, clause);
  }
  const std::vector<std::string> words = Words(kept);
  TextFingerprint out;
  const std::hash<std::string> hash;
  // A single word forms no pair, so it is hashed alone; otherwise the fingerprint would be empty
  // and match nothing.
  if (words.size() == 1) out.pairs.push_back(hash(words[0]));
  for (size_t i = 0; i + 1 < words.size(); ++i)
    out.pairs.push_back(hash(words[i] + " " + words[i + 1]));
  // Similarity walks two lists in step and needs them in ascending order. Repeated pairs are kept.
  std::sort(out.pairs.begin(), out.pairs.end());
  return out;
}

// Twice the shared pairs over the pairs of both texts, from 0 to 1: "name a red film" and "name a
// red car" have three pairs each and share two, so 4 / 6, about 0.67.
double Similarity(const TextFingerprint& a, const TextFingerprint& b) {
  // Also keeps the division below from being 0 / 0: two texts without words count as unlike, not
  // as equal.
  if (a.pairs.empty() || b.pairs.empty()) return 0;
  size_t common = 0;
  for (size_t i = 0, j = 0; i < a.pairs.size() && j < b.pairs.size();) {
    if (a.pairs[i] < b.pairs[j]) {
      ++i;
    } else if (b.pairs[j] < a.pairs[i]) {
      ++j;
    } else {
      // Advancing both sides uses each pair up once, so a pair found twice in one text and once in
      // the other counts once.
      ++common, ++i, ++j;
    }
  }
  return 2.0 * static_cast<double>(common) / static_cast<double>(a.pairs.size() + b.pairs.size());
}

// Builds both fingerprints anew on every call; to compare many texts with each other, call
// Fingerprint once per text and pass the results to Similarity.
double TextSimilarity(const std::string& a, const std::string& b) {
  return Similarity(Fingerprint(a), Fingerprint(b));
}

}  // namespace quillora::contenttools
