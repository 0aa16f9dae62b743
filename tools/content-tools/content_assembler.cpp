/*
 * Turns a folder of authored JSON (a catalogue, card packs, icons and configuration) into the tree
 * of files the game is served. Reading and checking come first: faults gather in one Checker while
 * each pack's cards become complete challenge records per language, held in memory. Checks across
 * the tree then compare ids and texts of pack cards and backup cards together. Nothing in the
 * output folder is touched until that list of faults is empty and the caller wants more than a
 * check. Cards are plain pointers into the parsed JSON, so packs and the backup list must outlive
 * those comparisons.
 */
#include "tools/content-tools/content_assembler.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "models/challenge_rules.h"
#include "tools/content-tools/card_text_rules.h"
#include "tools/content-tools/icon_painter.h"
#include "tools/content-tools/pack_places.h"

namespace quillora::contenttools {
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// Compared with the type_id of a served record, so a type set in the pack's defaults counts as
// well as one on the card.
constexpr int kTrivia = 19;
// A vote card is also recognised by its tags; see CheckCardFields.
constexpr int kVote = 4;

// A fault that stops the reading of one file; the message names the file.
struct FileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The order of the languages matters: the first one in catalogue.json supplies the pack names in
// fault messages and the texts that Summarise counts.
struct Language {
  std::string name;  // as the localisation table names it: the catalogue path uses it
  std::string code;  // the content language code: the challenge path uses it
  int number = 0;    // the catalogue's `language` value
};

// One card as authored, with where it was found.
struct Card {
  // Starts as a position ("card #3", counted from 1) and becomes the id once that is known to be
  // valid, so a card without an id can still be found.
  std::string where;  // "packs/classic.json, pack 50 "Classic", card 50012"
  // Not owned: points into Pack::source or the backup list, and is valid only while that JSON
  // keeps its storage.
  const Json* authored = nullptr;
  int id = 0;
};

// One pack file, from its authored source to the records served from it.
struct Pack {
  std::string file;  // below the content folder
  // Owns the JSON that the pack's Cards point into, so its "challenges" must not be edited after
  // ServeCards has run.
  Json source;
  int mainCategory = 0;
  bool listed = true;                  // appears in the catalogues
  // Taken from "is_soft" in the pack's defaults, not from single cards; a card can still mark
  // itself soft.
  bool soft = false;                   // family-clean: soft mode serves it
  std::string where;                   // "packs/classic.json, pack 50 "Classic""
  // A language is a key here only when at least one card has a text in it, so a missing key means
  // "not served in this language" to the checks and to the writing loop.
  std::map<std::string, Json> served;  // language code -> {"challenges": [...]}
};

// Gathers faults instead of stopping at the first, so one run reports as many as it can. Functions
// that find a bad value record it here and carry on with a fallback or skip the item.
class Checker {
 public:
  void Fault(const std::string& where, const std::string& message) {
    _faults.push_back(where + ": " + message);
  }
  void Fault(const std::string& line) { _faults.push_back(line); }
  // Moves the list out, so it is called once, after the last check.
  std::vector<std::string> Take() { return std::move(_faults); }
  bool Any() const { return !_faults.empty(); }

 private:
  std::vector<std::string> _faults;
};

// Both kinds of failure become a fault under `where` and an empty result, which lets the caller go
// on to the next file. `path` is what gets opened; `where` is the shorter name shown to the
// reader.
std::optional<Json> ReadJson(const fs::path& path, const std::string& where, Checker& check) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    check.Fault(where, "cannot be read");
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    return Json::parse(text.str());
  } catch (const Json::parse_error& e) {
    check.Fault(where, std::string("is not JSON (") + e.what() + ")");
    return std::nullopt;
  }
}

// Replaces the file whole and creates the folders above it, since served paths nest several levels
// deep. A failure throws rather than going to the Checker, because by then the faults have been
// taken; AssembleContent turns it into one.
void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw FileError(path.string() + ": cannot be written");
}

// The bare form is required: "5C8D28" passes, while "#5C8D28" has seven characters and fails.
// Either letter case will do.
bool IsHexColour(const Json& value) {
  if (!value.is_string()) return false;
  const std::string text = value.get<std::string>();
  return text.size() == 6 && text.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
}

// A localised field is an object from language code to text; nullopt when the field or this
// language's text is absent or not a text.
std::optional<std::string> Localised(const Json& object, const char* key, const std::string& code) {
  if (!object.is_object() || !object.contains(key) || !object.at(key).is_object())
    return std::nullopt;
  const Json& texts = object.at(key);
  // An empty text still counts as present and comes back as "", not nullopt; callers that need
  // words in it test for that themselves.
  if (!texts.contains(code) || !texts.at(code).is_string()) return std::nullopt;
  return texts.at(code).get<std::string>();
}

// Matches bytes exactly, letter case included. An empty `part` is found in every text, which is
// why the trivia check tests for an empty answer before calling this.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Vote totals the server would have gathered; authored values win. Derived from the id so the
// tree is the same on every build and the cards show a spread of ratings.
int DefaultLiked(int id) {
  // Gives 120 to 1919. For id 50012 the product is 396045028, its remainder by 1800 is 28, and the
  // card shows 148. The product is taken in 64 bits because it outgrows a 32-bit int for ids above
  // roughly 271000. ServeCards lets only positive ids through, so the remainder is never negative.
  return 120 + static_cast<int>((static_cast<int64_t>(id) * 7919) % 1800);
}
int DefaultDisliked(int id) {
  // Gives 10 to 409. For id 50012 the product is 5237706748, already too large for 32 bits; its
  // remainder by 400 is 348, so the card shows 358.
  return 10 + static_cast<int>((static_cast<int64_t>(id) * 104729) % 400);
}

// A card field from the card, else from the pack's defaults.
const Json* Field(const Json& card, const Json& defaults, const char* key) {
  // Presence decides, not the value: a card that writes null hides the pack's default, and the
  // typed readers below then report the null as a wrong type. The pointer is valid as long as the
  // object it came from.
  if (card.contains(key)) return &card.at(key);
  if (defaults.contains(key)) return &defaults.at(key);
  return nullptr;
}

// A missing field takes the fallback silently; one of the wrong type takes it too but leaves a
// fault. Either way the record gets a number, so later checks can read it without testing again. A
// value written 5.0 is parsed as a floating-point number and is refused.
int IntField(const Json& card, const Json& defaults, const char* key, int fallback,
             const std::string& where, Checker& check) {
  const Json* value = Field(card, defaults, key);
  if (!value) return fallback;
  if (!value->is_number_integer()) {
    check.Fault(where, std::string("\"") + key + "\" must be a whole number");
    return fallback;
  }
  return value->get<int>();
}

// Same scheme as IntField, with the empty text as the fallback.
std::string TextField(const Json& card, const Json& defaults, const char* key,
                      const std::string& where, Checker& check) {
  const Json* value = Field(card, defaults, key);
  if (!value) return {};
  if (!value->is_string()) {
    check.Fault(where, std::string("\"") + key + "\" must be a text");
    return {};
  }
  return value->get<std::string>();
}

// Same scheme as IntField, with false as the fallback. Numbers are not converted: 1 is a fault,
// not true.
bool BoolField(const Json& card, const Json& defaults, const char* key, const std::string& where,
               Checker& check) {
  const Json* value = Field(card, defaults, key);
  if (!value) return false;
  if (!value->is_boolean()) {
    check.Fault(where, std::string("\"") + key + "\" must be true or false");
    return false;
  }
  return value->get<bool>();
}

// One served challenge record, every field present, in the record's field order.
Json ServedChallenge(const Json& card, const Json& defaults, int mainCategory, int id,
                     const std::string& text, const std::string& code, const std::string& where,
                     Checker& check) {
  // The JSON type keeps insertion order, so the order of these assignments is the field order in
  // the served file.
  Json out;
  out["id"] = id;
  out["main_category"] = mainCategory;
  out["colortemp"] = IntField(card, defaults, "colortemp", 0, where, check);
  out["timer"] = IntField(card, defaults, "timer", 0, where, check);
  out["mode"] = IntField(card, defaults, "mode", 0, where, check);
  // The fallback of 2 suits ordinary cards; CheckCardFields makes vote cards and cards naming
  // {Player2} state their own number.
  out["players_min"] = IntField(card, defaults, "players_min", 2, where, check);
  out["liked"] = IntField(card, defaults, "liked", DefaultLiked(id), where, check);
  out["disliked"] = IntField(card, defaults, "disliked", DefaultDisliked(id), where, check);
  out["point"] = IntField(card, defaults, "point", 0, where, check);
  out["round"] = IntField(card, defaults, "round", 0, where, check);
  out["type_id"] = IntField(card, defaults, "type_id", 1, where, check);
  // Title and "text_over" are read from the card alone, without the pack's defaults, and are empty
  // when this language has none.
  out["title"] = Localised(card, "title", code).value_or("");
  out["text"] = text;
  out["text_over"] = Localised(card, "text_over", code).value_or("");
  out["tags"] = TextField(card, defaults, "tags", where, check);
  out["is_soft"] = BoolField(card, defaults, "is_soft", where, check);
  return out;
}

// The rules of one card in one language (the served record `c`).
void CheckCard(const Json& c, const Language& language, bool softPack, const std::string& where,
               Checker& check) {
  // The language is added to the place because the same card is checked again for each language it
  // is served in.
  const std::string at = where + " (" + language.name + ")";
  const std::string text = c["text"].get<std::string>();
  for (const std::string& problem : TextProblems(text, language.name)) check.Fault(at, problem);
  if (language.code == "en")
    for (const std::string& problem :
         HouseRuleProblems(text, c.value("players_min", 2), c.value("tags", std::string())))
      check.Fault(at, problem);
  for (const char* shownAsIs : {"title", "text_over"}) {
    const std::string value = c[shownAsIs].get<std::string>();
    if (value.find_first_of("{}<>") != std::string::npos)
      check.Fault(at, std::string("\"") + shownAsIs + "\" is shown as written: no {} or <>");
  }
  // The length rule below counts bytes, not letters: an answer of 10 bytes needs a question of at
  // least 21. An accented or Cyrillic letter takes more than one byte in UTF-8 and weighs
  // accordingly on either side.
  const std::string answer = c["text_over"].get<std::string>();
  if (c["type_id"].get<int>() == kTrivia) {
    // The card cuts the answer out of the question and shows it on the trivia banner only
    // when the question is the longer of the two.
    if (answer.empty())
      check.Fault(at, "trivia card (type_id 19) without an answer in \"text_over\"");
    else if (Contains(text, answer))
      check.Fault(at, "the question gives away its answer");
    else if (text.size() <= 2 * answer.size())
      check.Fault(at, "the answer must be less than half as long as the question");
  } else if (!answer.empty()) {
    check.Fault(at, "only trivia cards (type_id 19) carry an answer in \"text_over\"");
  }
  // A soft card, from the soft pack or a backup card marked soft, is family-clean in every
  // language it is served in.
  if (softPack || c.value("is_soft", false)) {
    // The backup list is served with softPack true, so its cards are held to this even without
    // "is_soft". Only the first word found is named, which keeps it to one fault per card and
    // language.
    std::vector<std::string> words = DrinkWordsIn(text, language.name);
    if (!words.empty()) check.Fault(at, "a family-clean card mentions \"" + words[0] + "\"");
  }
  // Every card's drawn sips are scored to the wheel's choice: the one who takes them.
  static const char* const toOthers[] = {"hand out {sips}",        "hands out {sips}",
                                         "{Player2} takes {sips}", "distribue {sips}",
                                         "distribuer {sips}",      "{Player2} boit {sips}"};
  // The English and French phrases are both tried whatever the language, as exact matches. The
  // first hit ends the search, so a card gets one such fault per language.
  for (const char* phrase : toOthers) {
    if (Contains(text, phrase)) {
      check.Fault(at, std::string("the drawn sips go to the player the wheel chose, not \"") +
                          phrase + "\"");
      break;
    }
  }
}

// The rules of one card that do not depend on the language.
void CheckCardFields(const Json& c, const Json& authored, const std::string& where,
                     Checker& check) {
  // Takes the served record for values with the defaults applied, and the authored card to tell
  // whether the card set a value itself.
  const int playersMin = c["players_min"].get<int>();
  const int timer = c["timer"].get<int>();
  // The app leaves out a served card that breaks these.
  for (const std::string& problem : Models::CardNumberProblems(timer, playersMin))
    check.Fault(where, problem);
  const std::string text = c["text"].get<std::string>();
  // The tags are one text searched for "vote", so a longer tag containing those letters counts
  // too.
  const bool vote =
      c["type_id"].get<int>() == kVote || Contains(c["tags"].get<std::string>(), "vote");
  // A pack default does not satisfy this: with "players_min": 3 in the defaults alone the record
  // says 3, yet a vote card is still a fault until it carries the number itself.
  if (vote && (!authored.contains("players_min") || playersMin < 3))
    check.Fault(where, "a vote needs at least three players: give it \"players_min\": 3 or more");
  if (Contains(text, "{Player2}") && !authored.contains("players_min"))
    check.Fault(where, "names {Player2} but carries no \"players_min\" of its own");
  if (Contains(text, "{AtoZ}") && timer > 0)
    check.Fault(where, "a {AtoZ} task against the clock fails on letters like X: no timer");
}

// When catalogue.json could not be read, the caller passes an empty object; this then reports
// "languages" as missing and returns an empty list, which the later steps accept.
std::vector<Language> ReadLanguages(const Json& catalogue, Checker& check) {
  std::vector<Language> languages;
  const std::string where = "catalogue.json";
  if (!catalogue.contains("languages") || !catalogue["languages"].is_array()) {
    check.Fault(where, "missing \"languages\"");
    return languages;
  }
  for (const Json& entry : catalogue["languages"]) {
    // The null default makes an absent field and one of the wrong type fail the same test. The
    // is_object test has to come first, because value() throws on anything but an object.
    if (!entry.is_object() || !entry.value("name", Json()).is_string() ||
        !entry.value("code", Json()).is_string() ||
        !entry.value("number", Json()).is_number_integer()) {
      check.Fault(where, "each language needs \"name\", \"code\" and \"number\"");
      // A bad entry is skipped and the rest are kept, so the packs are still checked in the
      // languages that can be read.
      continue;
    }
    languages.push_back({entry["name"].get<std::string>(), entry["code"].get<std::string>(),
                         entry["number"].get<int>()});
  }
  if (languages.empty()) check.Fault(where, "no languages");
  return languages;
}

// Serves the cards of `list` in every language that any of them has a text in; a card short of
// a text in such a language is a fault naming the card. Returns the cards for the tree-wide
// checks.
std::vector<Card> ServeCards(const Json& list, const Json& defaults, int mainCategory,
                             bool softPack, const std::vector<Language>& languages,
                             const std::string& where, std::map<std::string, Json>& served,
                             Checker& check) {
  // Works in two passes: the first keeps the cards with a usable id and text, the second builds
  // the records language by language. A card dropped in the first pass has its fault already and
  // takes no part in the later checks.
  std::vector<Card> cards;
  for (size_t i = 0; i < list.size(); ++i) {
    Card card;
    // Points into `list` itself, so the caller must pass a list that stays where it is, not a
    // temporary.
    card.authored = &list[i];
    card.where = where + ", card #" + std::to_string(i + 1);
    if (!list[i].is_object() || !list[i].value("id", Json()).is_number_integer() ||
        list[i]["id"].get<int>() <= 0) {
      check.Fault(card.where, "needs a positive whole-number \"id\"");
      continue;
    }
    card.id = list[i]["id"].get<int>();
    card.where = where + ", card " + std::to_string(card.id);
    if (!list[i].contains("text") || !list[i]["text"].is_object()) {
      check.Fault(card.where, "needs \"text\" mapping language codes to texts");
      continue;
    }
    cards.push_back(card);
  }
  std::set<int> fieldsChecked;  // ids whose language-free rules ran
  for (const Language& language : languages) {
    // Tells "not written in this language" from "partly written". With no text at all the language
    // is left out of `served` without a fault here; with one French text among 30 cards, the other
    // 29 are each reported.
    size_t withText = 0;
    for (const Card& card : cards)
      withText += Localised(*card.authored, "text", language.code).has_value();
    if (withText == 0) continue;
    Json out = Json::array();
    for (const Card& card : cards) {
      auto text = Localised(*card.authored, "text", language.code);
      if (!text) {
        check.Fault(card.where, "has no " + language.name + " text (\"" + language.code +
                                    "\"), though the pack is served in " + language.name);
        continue;
      }
      Json record = ServedChallenge(*card.authored, defaults, mainCategory, card.id, *text,
                                    language.code, card.where, check);
      CheckCard(record, language, softPack, card.where, check);
      // insert() says true only the first time an id is seen, so these rules run once per card and
      // not once per language. A second card with the same id skips them, but the shared id is
      // itself a fault in CheckIdsAndDuplicates.
      if (fieldsChecked.insert(card.id).second)
        CheckCardFields(record, *card.authored, card.where, check);
      // The record is moved away here, so any new check on it has to come before this line.
      out.push_back(std::move(record));
    }
    served[language.code] = Json{{"challenges", std::move(out)}};
  }
  return cards;
}

// Counts the cards of one language, which is enough because the other languages carry the same
// cards. The counts feed both the minimums and the summary table.
PackSummary Summarise(const Pack& pack, const std::string& firstCode) {
  PackSummary s;
  s.file = pack.file;
  s.mainCategory = pack.mainCategory;
  // Without a name in the first language the file name stands in: "packs/classic.json" gives
  // "classic".
  s.name = Localised(pack.source, "name", firstCode).value_or(fs::path(pack.file).stem().string());
  auto found = pack.served.find(firstCode);
  // A pack not served in the first language is counted in the first one it has, by order of code.
  // If it has none, the counts stay as they were initialised.
  if (found == pack.served.end()) found = pack.served.begin();
  if (found == pack.served.end()) return s;
  for (const Json& c : found->second["challenges"]) {
    const std::string text = c["text"].get<std::string>();
    // Added to the counters as 0 or 1. It uses the record's number, so a card that says nothing
    // counts as playable by two.
    const bool forTwo = c["players_min"].get<int>() <= 2;
    ++s.cards;
    if (Contains(text, "{Player1}")) {
      ++s.single;
      s.singleForTwo += forTwo;
    } else {
      ++s.group;
      s.groupForTwo += forTwo;
    }
    // Pair, timer and trivia overlap the single/group split and each other: a card naming
    // {Player1} and {Player2} adds to both single and pair. Only single and group together add up
    // to the number of cards.
    s.pair += Contains(text, "{Player2}");
    s.timer += c["timer"].get<int>() > 0;
    s.trivia += c["type_id"].get<int>() == kTrivia;
  }
  return s;
}

// Each minimum is tested on its own, so a pack short in several ways gets a fault for each. The
// limits are the defaults of PackMinimums.
void CheckPackMinimums(const PackSummary& s, const std::string& where, Checker& check) {
  const PackMinimums need;
  auto atLeast = [&](int have, int minimum, const std::string& what) {
    if (have < minimum)
      check.Fault(where, "has " + std::to_string(have) + " " + what + "; a pack needs at least " +
                             std::to_string(minimum));
  };
  atLeast(s.cards, need.cards, "cards");
  atLeast(s.single, need.single, "single-player cards (naming {Player1})");
  atLeast(s.group, need.group, "group cards (not naming {Player1})");
  atLeast(s.groupForTwo, need.groupForTwo, "group cards playable by two (players_min 2)");
  atLeast(s.singleForTwo, need.singleForTwo, "single-player cards playable by two");
}

// Reads pack.served to learn which languages the pack is written in, so it must run after
// ServeCards has filled it.
void CheckPackFields(const Pack& pack, const std::vector<Language>& languages,
                     const fs::path& iconsDir, Checker& check) {
  const Json& p = pack.source;
  for (const char* colour : {"color", "color_main", "color2"}) {
    if (p.contains(colour) && !IsHexColour(p[colour]))
      check.Fault(pack.where, std::string("\"") + colour + "\" " + p[colour].dump() +
                                  " is not six hexadecimal digits such as \"5C8D28\"");
  }
  // What follows concerns the catalogue entry, which an unlisted pack never gets; such a pack may
  // go without description, emblem or icon. The colours above are checked for both kinds when
  // present.
  if (!pack.listed) return;
  // The catalogue of every content language lists the same packs: a pack is written in all of
  // them or stays out of the catalogue ("catalogue": false, served by number only).
  std::vector<std::string> unwritten;
  for (const Language& language : languages)
    if (!pack.served.count(language.code))
      unwritten.push_back(language.name + " (\"" + language.code + "\")");
  if (!unwritten.empty()) {
    // Joins the names as a sentence would: three of them become "A, B and C", two become "A and
    // B".
    std::string list;
    for (size_t i = 0; i < unwritten.size(); ++i)
      list += (i == 0 ? "" : i + 1 == unwritten.size() ? " and " : ", ") + unwritten[i];
    check.Fault(pack.where, "not written in " + list +
                                ": a pack of the catalogue has its name, its description and "
                                "every card in every language of catalogue.json");
  }
  for (const char* key : {"id", "order"})
    if (!p.value(key, Json()).is_number_integer())
      check.Fault(pack.where, std::string("needs a whole-number \"") + key + "\"");
  for (const char* key : {"image", "group", "color", "color_main"})
    if (!p.value(key, Json()).is_string())
      check.Fault(pack.where, std::string("needs \"") + key + "\"");
  for (const Language& language : languages) {
    // A language the pack is not served in was reported above as a whole, so its name and
    // description are not reported again.
    if (!pack.served.count(language.code)) continue;
    for (const char* key : {"name", "description"}) {
      auto text = Localised(p, key, language.code);
      if (!text || text->empty()) {
        check.Fault(pack.where, std::string("\"") + key + "\" has no " + language.name + " text");
      } else if (language.name == "French") {
        // Names and descriptions are not challenge texts, so of the text rules only the French
        // spacing and quotation ones are kept. They are picked by words in the message: rewording
        // those messages in TextProblems would change what passes this filter.
        for (const std::string& problem : TextProblems(*text, language.name))
          if (problem.find("space") != std::string::npos ||
              problem.find("quotes") != std::string::npos)
            check.Fault(pack.where, std::string("\"") + key + "\" (French): " + problem);
      }
    }
  }
  const std::string emblem = p.value("emblem", "");
  const auto& emblems = EmblemNames();
  if (std::find(emblems.begin(), emblems.end(), emblem) == emblems.end()) {
    std::string list;
    for (const std::string& name : emblems) list += (list.empty() ? "" : ", ") + name;
    check.Fault(pack.where, "\"emblem\" \"" + emblem + "\" is not one of " + list);
  }
  // An absent "image" was reported above; here a named one must exist as a regular file in the
  // icons folder.
  const std::string image = p.value("image", "");
  if (!image.empty() && !fs::is_regular_file(iconsDir / image))
    check.Fault(pack.where, "icon icons/" + image + " is missing: scripts/content paints it");
}

// Reads the packs one by one, serves their cards and appends them to `allCards`. A file that
// cannot be read, or lacks "main_category" or "challenges", is reported and left out of the
// result, and the others go on.
std::vector<Pack> ReadPacks(const fs::path& folder, const std::vector<Language>& languages,
                            std::vector<Card>& allCards, Checker& check) {
  std::vector<fs::path> files;
  if (fs::is_directory(folder))
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().extension() == ".json") files.push_back(entry.path());
  // Directory listings come in no fixed order. Sorting makes the faults come out alike on every
  // machine and settles which of two clashing packs is named as the earlier one.
  std::sort(files.begin(), files.end());
  // Cards point into their pack's source: the packs never move once read.
  std::vector<Pack> packs;
  // There is at most one pack per file, so push_back never has to reallocate.
  packs.reserve(files.size());
  // Each keeps the first pack file that used a number; emplace leaves an existing entry alone and
  // hands it back, which is how the clash messages can name the other file.
  std::map<int, std::string> numbers, ids;  // main_category / id -> pack
  for (const fs::path& file : files) {
    Pack pack;
    pack.file = "packs/" + file.filename().string();
    auto source = ReadJson(file, pack.file, check);
    if (!source) continue;
    pack.source = std::move(*source);
    if (!pack.source.is_object() ||
        !pack.source.value("main_category", Json()).is_number_integer()) {
      check.Fault(pack.file, "needs a whole-number \"main_category\"");
      continue;
    }
    pack.mainCategory = pack.source["main_category"].get<int>();
    const std::string name = languages.empty()
                                 ? std::string()
                                 : Localised(pack.source, "name", languages[0].code).value_or("");
    pack.where = pack.file + ", pack " + std::to_string(pack.mainCategory) +
                 (name.empty() ? "" : " \"" + name + "\"");
    pack.listed = pack.source.value("catalogue", true);
    // A copy that lives for this turn of the loop; the records take their values from it and keep
    // no pointer to it.
    const Json defaults = pack.source.value("defaults", Json::object());
    pack.soft = defaults.value("is_soft", false);
    if (auto [other, fresh] = numbers.emplace(pack.mainCategory, pack.file); !fresh)
      check.Fault(pack.where, "main_category " + std::to_string(pack.mainCategory) +
                                  " is also used by " + other->second);
    // The id appears only in catalogue entries, so it has to be unique among listed packs alone,
    // whereas "main_category" names a served file and must be unique among them all.
    if (pack.listed && pack.source.value("id", Json()).is_number_integer()) {
      const int id = pack.source["id"].get<int>();
      if (auto [other, fresh] = ids.emplace(id, pack.file); !fresh)
        check.Fault(pack.where,
                    "pack id " + std::to_string(id) + " is also used by " + other->second);
    }
    if (!pack.source.contains("challenges") || !pack.source["challenges"].is_array()) {
      check.Fault(pack.where, "needs a \"challenges\" list");
      continue;
    }
    std::vector<Card> cards = ServeCards(pack.source["challenges"], defaults, pack.mainCategory,
                                         pack.soft, languages, pack.where, pack.served, check);
    // At most one card a pack asks for a whole glass.
    int ultimate = 0;
    // Counts on the English text. The comparison with 2 reports the second such card and stays
    // silent on a third, so a pack gets this fault once.
    for (const Card& card : cards) {
      const std::string en = Localised(*card.authored, "text", "en").value_or("");
      if (Contains(en, "ultimate strike") && ++ultimate == 2)
        check.Fault(card.where, "a second \"ultimate strike\" card in the pack; one at most");
    }
    allCards.insert(allCards.end(), cards.begin(), cards.end());
    // Moving the pack hands over the storage of its JSON, so the card pointers appended just
    // before remain valid.
    packs.push_back(std::move(pack));
  }
  return packs;
}

// Builds one catalogue entry; the name, description and language number differ between languages,
// the rest is the same. CheckPackFields has already demanded id, order, image, group, color and
// color_main, so the defaults matter for the other fields.
Json ServedCategory(const Pack& pack, const Language& language, int appId) {
  const Json& p = pack.source;
  const std::string color = p.value("color", "");
  Json out;
  out["id"] = p.value("id", 0);
  out["name"] = Localised(p, "name", language.code).value_or("");
  out["description"] = Localised(p, "description", language.code).value_or("");
  out["order"] = p.value("order", 0);
  out["image"] = p.value("image", "");
  out["color"] = color;
  out["free"] = p.value("free", false);
  out["visible"] = p.value("visible", true);
  out["language"] = language.number;
  out["application"] = appId;
  out["main_category"] = pack.mainCategory;
  out["color_main"] = p.value("color_main", "");
  // A pack without a second colour repeats its first.
  out["color2"] = p.value("color2", color);
  out["iOS"] = p.value("iOS", true);
  out["android"] = p.value("android", true);
  out["new"] = p.value("new", false);
  out["min_build"] = p.value("min_build", 0);
  out["group"] = p.value("group", "");
  return out;
}

// Needs the cards of all packs and the backup cards in one list, because an id or a text may clash
// across files.
void CheckIdsAndDuplicates(const std::vector<Card>& cards, const std::vector<Language>& languages,
                           Checker& check) {
  std::map<int, std::string> owner;
  for (const Card& card : cards) {
    if (auto [other, fresh] = owner.emplace(card.id, card.where); !fresh)
      check.Fault(card.where,
                  "id " + std::to_string(card.id) + " is also used by " + other->second);
  }
  for (const Language& language : languages) {
    // Fingerprints are computed once per text here, since each is then compared with all the later
    // ones.
    std::vector<std::pair<const Card*, TextFingerprint>> texts;
    for (const Card& card : cards)
      if (auto text = Localised(*card.authored, "text", language.code))
        texts.emplace_back(&card, Fingerprint(*text));
    for (size_t i = 0; i < texts.size(); ++i) {
      // Starting after i compares each pair once and puts the fault on the later card, naming the
      // earlier one.
      for (size_t j = i + 1; j < texts.size(); ++j) {
        const double similarity = Similarity(texts[i].second, texts[j].second);
        // The limit itself counts as a duplicate: 0.60 is reported. A similarity of 0.596 is not,
        // though it would print as 0.60.
        if (similarity < kNearDuplicate) continue;
        char score[16];
        std::snprintf(score, sizeof score, "%.2f", similarity);
        check.Fault(texts[j].first->where + " (" + language.name + ")",
                    std::string("reads nearly the same as ") + texts[i].first->where +
                        " (similarity " + score + ")");
      }
    }
  }
}

// Takes the files directly in `from`, not those in subfolders. The extension includes its dot and
// its letter case must match. A missing source is no error: the target folder is then created and
// left empty.
void CopyFolderFiles(const fs::path& from, const fs::path& to, const std::string& extension) {
  fs::create_directories(to);
  if (!fs::is_directory(from)) return;
  for (const auto& entry : fs::directory_iterator(from)) {
    if (!entry.is_regular_file() || entry.path().extension() != extension) continue;
    fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing);
  }
}

// Runs in a fixed order: read, check the packs, check the backup cards, compare everything, then
// write. Whatever adds a fault must come before the list is taken, or it cannot hold back the
// writing.
AssembleResult Assemble(const AssembleOptions& options) {
  const fs::path& src = options.sourceDir;
  const fs::path& out = options.outDir;
  Checker check;
  AssembleResult result;
  const std::string where = "catalogue.json";
  // An unreadable catalogue becomes an empty object, so the checks below still run and the packs
  // are still read in the same pass.
  const Json catalogue = ReadJson(src / "catalogue.json", where, check).value_or(Json::object());
  const std::vector<Language> languages = ReadLanguages(catalogue, check);
  const std::string appCode = catalogue.value("app_code", Json()).is_string()
                                  ? catalogue["app_code"].get<std::string>()
                                  : std::string();
  if (appCode.empty()) check.Fault(where, "needs \"app_code\"");
  // An absent id reads as 0 and so fails the next test.
  const int appId = catalogue.value("app_id", 0);
  if (appId <= 0) check.Fault(where, "needs a positive \"app_id\"");
  std::vector<std::string> platforms;
  if (catalogue.value("platforms", Json()).is_array())
    for (const Json& platform : catalogue["platforms"])
      if (platform.is_string()) platforms.push_back(platform.get<std::string>());
  if (platforms.empty()) check.Fault(where, "needs \"platforms\"");

  std::vector<Card> allCards;
  std::vector<Pack> packs = ReadPacks(src / "packs", languages, allCards, check);
  const std::string firstCode = languages.empty() ? std::string() : languages[0].code;
  std::vector<PackPlace> places;
  for (const Pack& pack : packs) {
    CheckPackFields(pack, languages, src / "icons", check);
    PackSummary summary = Summarise(pack, firstCode);
    // An unlisted pack that is not soft is reached by number alone and may be as small as it
    // likes.
    if (pack.listed || pack.soft) CheckPackMinimums(summary, pack.where, check);
    places.push_back({pack.mainCategory, summary.name, pack.listed});
    // The summary is moved away here, after its name was copied into `places`. The summaries stay
    // in order of file name, because the later sort rearranges the packs and not the result.
    result.packs.push_back(std::move(summary));
  }
  for (const std::string& fault : PackPlaceFaults(src, places)) check.Fault(fault);

  // The backup cards: drawn when a pack has nothing to give, in soft mode too.
  std::map<std::string, Json> backup;
  // Owns the backup cards, so it has to live until CheckIdsAndDuplicates is done with them.
  Json backupList = catalogue.value("top_challenges", Json::array());
  if (!backupList.is_array() || backupList.size() < 10)
    check.Fault(where, "\"top_challenges\" needs at least 10 backup cards");
  // The cards point into this list until the tree-wide checks, so it is served in place (a
  // conditional here would serve a temporary copy).
  if (!backupList.is_array()) backupList = Json::array();
  // Backup cards belong to no pack: they get category 0 and no defaults, and are held to the
  // family-clean rules.
  std::vector<Card> backupCards = ServeCards(backupList, Json::object(), 0, true, languages,
                                             where + " top_challenges", backup, check);
  // Every language's catalogue reply carries these cards, so a language without any is a fault.
  for (const Language& language : languages)
    if (!backup.count(language.code))
      check.Fault(where, "\"top_challenges\" have no " + language.name + " text");
  allCards.insert(allCards.end(), backupCards.begin(), backupCards.end());
  CheckIdsAndDuplicates(allCards, languages, check);

  // Both configurations are parsed only to prove that they are JSON objects; the files themselves
  // are copied unchanged at the end.
  for (const char* environment : {"production.json", "staging.json"}) {
    const std::string file = std::string("config/") + environment;
    auto config = ReadJson(src / "config" / environment, file, check);
    if (config && !config->is_object()) check.Fault(file, "must be a JSON object");
  }

  result.faults = check.Take();
  // The summaries are already in the result, so a run with faults or a mere check still returns
  // them. Returning here leaves the previous output untouched.
  if (!result.Ok() || options.checkOnly) return result;

  // Puts listed packs first, then sorts by "order". The sort is stable, so packs with the same
  // order stay in order of file name and the output does not change between runs.
  std::stable_sort(packs.begin(), packs.end(), [](const Pack& a, const Pack& b) {
    if (a.listed != b.listed) return a.listed;
    return a.source.value("order", 0) < b.source.value("order", 0);
  });
  // Start from an empty tree so that a removed pack or language leaves nothing behind.
  for (const char* owned : {"v2", "PartyGame", "config"}) fs::remove_all(out / owned);
  CopyFolderFiles(src / "icons", out / "PartyGame" / "KavorloCircle", ".png");
  for (const Language& language : languages) {
    Json categories = Json::array();
    for (const Pack& pack : packs) {
      auto served = pack.served.find(language.code);
      if (served == pack.served.end()) continue;
      // Written for unlisted packs too; that is what lets them be fetched by number without
      // appearing among the categories.
      WriteFile(
          out / "v2" / "challenges" / appCode / language.code / std::to_string(pack.mainCategory),
          served->second.dump());
      if (pack.listed) categories.push_back(ServedCategory(pack, language, appId));
    }
    const Json reply{{"categories", std::move(categories)},
                     {"top_challenges", backup[language.code]["challenges"]}};
    // Turned into text once, since all platforms receive the same reply; only the path differs.
    const std::string body = reply.dump();
    for (const std::string& platform : platforms) {
      WriteFile(out / "v2" / "categories" / appCode / language.name / std::to_string(appId) /
                    platform / std::to_string(options.buildNumber),
                body);
    }
  }
  // The folder was removed above, and copy_file does not create it.
  fs::create_directories(out / "config");
  for (const char* environment : {"production.json", "staging.json"})
    fs::copy_file(src / "config" / environment, out / "config" / environment,
                  fs::copy_options::overwrite_existing);
  return result;
}

}  // namespace

// The entry point. An error while writing comes back as the only fault, with no summaries. By then
// the old folders have been removed, so the output is to be used only when the result carries no
// faults.
AssembleResult AssembleContent(const AssembleOptions& options) {
  try {
    return Assemble(options);
  } catch (const FileError& e) {
    return {{e.what()}, {}};
  } catch (const fs::filesystem_error& e) {
    return {{e.what()}, {}};
  }
}

// The header and the rows must keep the same column widths, so a new column has to be added to
// both formats.
std::string SummaryTable(const std::vector<PackSummary>& packs) {
  std::string out;
  // snprintf never writes past this buffer: an extremely long pack name is cut off, together with
  // the counts after it.
  char line[256];
  std::snprintf(line, sizeof line, "%-22s %5s %6s %4s %5s %10s %11s %5s %6s\n", "pack", "cards",
                "single", "pair", "group", "group-by-2", "single-by-2", "timer", "trivia");
  out += line;
  for (const PackSummary& s : packs) {
    // A label longer than 22 bytes is not shortened but pushes its row's numbers to the right. The
    // padding counts bytes, so accented names may sit slightly out of line.
    const std::string name = std::to_string(s.mainCategory) + " " + s.name;
    std::snprintf(line, sizeof line, "%-22s %5d %6d %4d %5d %10d %11d %5d %6d\n", name.c_str(),
                  s.cards, s.single, s.pair, s.group, s.groupForTwo, s.singleForTwo, s.timer,
                  s.trivia);
    out += line;
  }
  return out;
}

}  // namespace quillora::contenttools
