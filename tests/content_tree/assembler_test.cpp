// The content assembler on a small authored fixture: what it serves from a pack file, and every
// authoring fault it refuses, each named by file, pack and card, all listed in one run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "tests/content_tree/content_tree.h"
#include "tests/support/test_context.h"

namespace quillora::testing::content {
namespace {

// Missing parent folders are created and an existing file is replaced whole, so a test can
// overwrite what SetUp wrote. The stream is a temporary that closes at the end of the statement,
// so the text is on disk before the assembler starts.
void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A made-up word per number, so generated cards share no phrasing.
std::string Word(int n) {
  // The number becomes four base-26 digits, lowest first, after a fixed "q": 2804 gives w, d, e,
  // a, so "qwdea", and 2805 gives "qxdea". Numbers from 0 to 456975 (26^4 - 1) each get their own
  // word; larger ones repeat.
  std::string word = "q";
  for (int i = 0; i < 4; ++i, n /= 26) word += static_cast<char>('a' + n % 26);
  return word;
}

// Each seed takes four numbers in a row, so two different seeds have no word in common. Seed 701
// uses 2804 to 2807 and seed 702 starts at 2808. This keeps the near-duplicate check quiet on an
// unedited fixture.
std::string Words(int seed) {
  return Word(seed * 4) + " " + Word(seed * 4 + 1) + " " + Word(seed * 4 + 2) + " " +
         Word(seed * 4 + 3);
}

// A pack that meets every rule: 40 single-player cards and 20 group cards, all for two players.
// Its cards are numbered from main_category * 1000 + 1.
Json PackFixture(int mainCategory, int id, const std::string& name) {
  // "free", "color2" and "catalogue" are left out, as are most card fields, so a clean run also
  // shows what the assembler fills in for them.
  Json pack = {{"id", id},
               {"main_category", mainCategory},
               {"order", id},
               {"group", "G"},
               {"image", name + ".png"},
               {"emblem", "star"},
               {"color", "112233"},
               {"color_main", "445566"},
               {"name", {{"en", name}, {"fr", name}}},
               {"description", {{"en", "D"}, {"fr", "D"}}},
               {"defaults", {{"tags", "t"}}},
               {"challenges", Json::array()}};
  for (int i = 1; i <= 60; ++i) {
    // Pack 7 gets seeds 701 to 760 and pack 8 gets 801 to 860, while the backup cards use 1 to 10.
    // The ranges stay apart as long as a pack has fewer than 100 cards.
    const int seed = mainCategory * 100 + i;
    // Array positions 0 to 39 hold the single-player cards and 40 to 59 the group cards. The rows
    // below pick their positions by this split.
    const bool single = i <= 40;
    // The sips hang on a miss or on coming last, and "(s)" follows {sips}. Dropping either would
    // break a rule that a row below tests, and then no test could expect a clean run.
    const std::string en = single
                               ? "{Player1}, " + Words(seed) + ". Miss and take {sips} strike(s)."
                               : "Everyone " + Words(seed) + ". The last takes {sips} strike(s).";
    const std::string fr =
        single ? "{Player1}, " + Words(seed) + ". Si tu rates, bois {sips} gorgée(s)."
               : "Tout le monde " + Words(seed) + ". Le dernier boit {sips} gorgée(s).";
    // The id is one more than the array position: position 3 of pack 7 is card 7004. The expected
    // messages below rely on this.
    pack["challenges"].push_back(
        {{"id", mainCategory * 1000 + i}, {"text", {{"en", en}, {"fr", fr}}}});
  }
  return pack;
}

Json CatalogueFixture() {
  Json catalogue = Json::parse(R"({"app_code": "kv", "app_id": 16, "platforms": ["ios"],
      "languages": [{"name": "English", "code": "en", "number": 1},
                    {"name": "French", "code": "fr", "number": 2}],
      "top_challenges": []})");
  // Ids 900001 to 900010 lie far from the packs' ids, 7001 to 7060 and 8001 to 8060, so no backup
  // card clashes with a pack card.
  for (int i = 1; i <= 10; ++i) {
    catalogue["top_challenges"].push_back(
        {{"id", 900000 + i},
         {"text",
          {{"en", "{Player1}, " + Words(i) + ". Miss and take {sips} strike(s)."},
           {"fr", "{Player1}, " + Words(i) + ". Prends {sips} gage(s)."}}}});
  }
  return catalogue;
}

// Pack 7 "seven" and pack 8 "eight", both in English and French, with their icons.
class AssemblerFixture : public ::testing::Test {
 protected:
  // Tests edit these three objects in memory and Assemble puts them on disk. An edit made after
  // Assemble has no effect on that run.
  Json catalogue = CatalogueFixture();
  Json seven = PackFixture(7, 1, "seven");
  Json eight = PackFixture(8, 2, "eight");

  // Besides the call gtest makes before each test, the planted-fault loop calls this again to undo
  // the previous row. It therefore has to set everything by assignment and rewrite its files in
  // full.
  void SetUp() override {
    // The orders run against the ids (pack 7 has id 1 but order 2), so a catalogue sorted by id
    // would be told apart from one sorted by order.
    seven["order"] = 2;
    eight["order"] = 1;
    seven["challenges"][0]["timer"] = 5;
    seven["challenges"][1] = Json::parse(R"({"id": 7002, "type_id": 19,
        "text": {"en": "{Player1}, what is the question? Wrong: {sips} strike(s).",
                 "fr": "{Player1}, quelle est la question\u00a0? Raté\u00a0: {sips} gorgée(s)."},
        "text_over": {"en": "An answer", "fr": "Une réponse"}})");
    Write(Src() / "icons" / "seven.png", "png");
    Write(Src() / "icons" / "eight.png", "png");
    // An empty object is accepted: a configuration may leave out the wheel colours and combos, and
    // is checked on them once it has them. The rows below add such lists here.
    Write(Src() / "config" / "production.json", "{}");
    Write(Src() / "config" / "staging.json", R"({"Soft": true})");
    // The packs' places in the built-in configuration: wheel colours and one combo each.
    Write(Src() / "resources" / "RemoteConfig.json",
          Json{{"WheelColorSetting", Wheels({7, 8})}, {"PersonalizePackOrder", Combos({7, 8})}}
              .dump());
    // "BackupJSONFile" holds its list as a string of JSON text, hence the inner dump(), while
    // "LocalWheelColors" is a plain array.
    Write(Src() / "resources" / "WheelColorData.json",
          Json{{"LocalWheelColors", Wheels({7, 8})}, {"BackupJSONFile", Wheels({7, 8}).dump()}}
              .dump());
  }

  // Wheel colour entries for the packs `numbers`.
  static Json Wheels(const std::vector<int>& numbers) {
    // Numbers are taken as given, repeats and unknown packs included, which lets a row plant {7,
    // 8, 8, 9}. The function is static so that the rows' lambdas, which capture nothing, can call
    // it.
    Json list = Json::array();
    for (int number : numbers) list.push_back({{"main_category", number}, {"color1", "112233"}});
    return list;
  }
  // Two combos that list the packs `numbers` in that order.
  static Json Combos(const std::vector<int>& numbers) {
    Json combos = Json::array();
    for (int id : {1, 2}) {
      Json list = Json::array();
      // "Order" counts from 1 by place in the argument: Combos({8, 7}) puts pack 8 at 1 and pack 7
      // at 2, alike in both combos.
      for (size_t i = 0; i < numbers.size(); ++i)
        list.push_back({{"PackMainId", numbers[i]}, {"Order", static_cast<int>(i) + 1}});
      combos.push_back({{"ComboId", id}, {"SurveyChoice", id}, {"PackList", list}});
    }
    return combos;
  }

  fs::path Src() const { return fs::path(_folder.Path()) / "content"; }
  fs::path Out() const { return fs::path(_folder.Path()) / "tree"; }

  // Writes the fixture and runs the assembler; its exit status, with its stderr in `error`.
  int Assemble(std::string* error = nullptr) const {
    // These three files are rewritten on each call, so a fault in them must be planted through the
    // members. Other files in the source folder are left as they are, and an extra pack file stays
    // until a test removes it.
    Write(Src() / "catalogue.json", catalogue.dump(2));
    Write(Src() / "packs" / "seven.json", seven.dump(2));
    Write(Src() / "packs" / "eight.json", eight.dump(2));
    const fs::path log = fs::path(_folder.Path()) / "stderr.txt";
    // Single quotes keep spaces in the paths from splitting the arguments. The 42 comes back as
    // the last part of the catalogue's path, as in "v2/categories/kv/English/16/ios/42".
    const std::string command = std::string("'") + QUILLORA_CONTENT_ASSEMBLER + "' '" +
                                Src().string() + "' '" + Out().string() + "' 42 >/dev/null 2>'" +
                                log.string() + "'";
    // On POSIX this is a wait status and not the bare exit code: an exit with 1 arrives as 256.
    // Callers should compare it with 0 and nothing else.
    const int status = std::system(command.c_str());
    // An unreadable log becomes an empty string, so a test looking for a message fails with a
    // plain mismatch.
    if (error) *error = ReadText(log).value_or("");
    return status;
  }

  Json Served(const std::string& path) const { return ReadJson(Out() / path); }

 private:
  // gtest builds a new fixture object for each test, so tests do not share a folder. The rows of
  // the planted-fault test run inside one test and do share it, which is why that loop cleans up
  // between rows.
  TempFolder _folder;
};

TEST_F(AssemblerFixture, ServesCompleteRecordsAtTheRequestedPaths) {
  // No pack has number 99, so this file can disappear only if the assembler clears out old output.
  // The last check of the test looks for it.
  Write(Out() / "v2" / "challenges" / "kv" / "en" / "99", "left over from an earlier build");
  std::string error;
  // This must be an ASSERT: without a finished tree, the lines below would index into records that
  // are not there.
  ASSERT_EQ(Assemble(&error), 0) << error;

  // Catalogues are addressed by language name, app id and platform, but the challenge files below
  // by language code and pack number.
  const Json english = Served("v2/categories/kv/English/16/ios/42");
  ASSERT_TRUE(english.is_object());
  ASSERT_EQ(english["categories"].size(), 2u);
  EXPECT_EQ(english["categories"][0]["main_category"], 8);  // by order
  const Json& category = english["categories"][1];
  EXPECT_EQ(category["name"], "seven");
  // The fixture's "color_main" is 445566, so this also shows which of the two colours is taken.
  EXPECT_EQ(category["color2"], "112233");  // defaults to the pack colour
  // This is the "number" that the catalogue gives English, not a position in its list.
  EXPECT_EQ(category["language"], 1);
  EXPECT_EQ(category["application"], 16);
  EXPECT_EQ(category["free"], false);
  // Cards are served under their own path, so the catalogue carries the pack record without them.
  EXPECT_FALSE(category.contains("challenges"));
  EXPECT_EQ(english["top_challenges"].size(), 10u);

  const Json cards = Served("v2/challenges/kv/fr/7")["challenges"];
  ASSERT_EQ(cards.size(), 60u);
  EXPECT_EQ(cards[0]["main_category"], 7);
  EXPECT_EQ(cards[0]["timer"], 5);
  // The authored card has no "players_min", "type_id" or "title"; the served values 2, 1 and ""
  // are filled in by the assembler.
  EXPECT_EQ(cards[0]["players_min"], 2);
  EXPECT_EQ(cards[0]["type_id"], 1);
  EXPECT_EQ(cards[0]["tags"], "t");  // from the pack's defaults
  EXPECT_EQ(cards[0]["title"], "");
  EXPECT_EQ(cards[1]["text_over"], "Une réponse");
  // The fixture sets no "liked", so the number is the assembler's own. What matters is that one
  // card shows the same number in each language.
  EXPECT_EQ(cards[0]["liked"], Served("v2/challenges/kv/en/7")["challenges"][0]["liked"]);

  EXPECT_TRUE(fs::exists(Out() / "PartyGame/KavorloCircle/seven.png"));
  EXPECT_EQ(Served("config/staging.json"), Json::parse(R"({"Soft": true})"));
  EXPECT_FALSE(fs::exists(Out() / "v2/challenges/kv/en/99")) << "stale files must go";
}

// Every catalogue lists the same packs; a pack served by number only (as the soft pack is) may
// be written in some languages, and is served in those.
TEST_F(AssemblerFixture, APackServedByNumberOnlyIsServedInTheLanguagesItIsWrittenIn) {
  // French has to go from the name, the description and all cards, so that the pack is wholly
  // unwritten in it and not half translated.
  for (Json& card : eight["challenges"]) card["text"].erase("fr");
  eight["name"].erase("fr");
  eight["description"].erase("fr");
  eight["catalogue"] = false;
  // Pack 8 leaves the combos, which list catalogue packs, but keeps its wheel colours, which every
  // pack needs.
  Write(Src() / "resources" / "RemoteConfig.json",
        Json{{"WheelColorSetting", Wheels({7, 8})}, {"PersonalizePackOrder", Combos({7})}}.dump());
  std::string error;
  ASSERT_EQ(Assemble(&error), 0) << error;
  for (const char* language : {"English", "French"}) {
    const Json catalogue = Served(std::string("v2/categories/kv/") + language + "/16/ios/42");
    ASSERT_EQ(catalogue["categories"].size(), 1u) << language;
    EXPECT_EQ(catalogue["categories"][0]["main_category"], 7) << language;
  }
  // Being absent from the catalogue does not stop a pack from being served under its number.
  EXPECT_EQ(Served("v2/challenges/kv/en/8")["challenges"].size(), 60u);
  EXPECT_FALSE(fs::exists(Out() / "v2/challenges/kv/fr/8"));
}

// One planted fault per row, on a fixture that is otherwise clean: the assembler exits with 1,
// writes nothing, and its message names the place and the fault.
struct Planted {
  const char* name;
  // Called after the fixture is reset and before Assemble. Faults in the catalogue or the two
  // packs go through the references; faults in other files are written straight into `src`.
  std::function<void(Json& catalogue, Json& seven, Json& eight, const fs::path& src)> plant;
  std::vector<std::string> named;  // each appears on one line of stderr
};

Json& Card(Json& pack, int index) {
  // The index counts from 0, so Card(s, 3) is card 7004. Keep it within 0 to 59: on a non-const
  // array, the JSON library fills the gap up to a larger index with nulls, which would plant a
  // different fault.
  return pack["challenges"][index];
}

TEST_F(AssemblerFixture, RefusesEachPlantedFaultNamingTheCard) {
  const Planted rows[] = {
      {"two packs with one id",
       [](Json&, Json&, Json& e, const fs::path&) { e["id"] = 1; },
       {"packs/seven.json, pack 7 \"seven\": pack id 1 is also used by packs/eight.json"}},
      {"two packs with one number",
       [](Json&, Json&, Json& e, const fs::path&) { e["main_category"] = 7; },
       {"main_category 7 is also used by packs/eight.json"}},
      {"card id shared across packs",
       [](Json&, Json&, Json& e, const fs::path&) { Card(e, 5)["id"] = 7010; },
       {"card 7010: id 7010 is also used by packs/eight.json, pack 8 \"eight\", card 7010"}},
      {"bad colour",
       [](Json&, Json& s, Json&, const fs::path&) { s["color"] = "zzzzzz"; },
       {"packs/seven.json, pack 7 \"seven\": \"color\" \"zzzzzz\" is not six hexadecimal"}},
      {"{sips} without the English marker",
       [](Json&, Json& s, Json&, const fs::path&) {
         Card(s, 3)["text"]["en"] = "{Player1}, qzzzz qyyyy. Take {sips} sips.";
       },
       {"card 7004 (English): {sips} without the plural marker \"(s)\""}},
      {"{sips} without the Russian marker",
       [](Json& c, Json& s, Json& e, const fs::path&) {
         // With a third language in the catalogue, both packs and the backup cards need Russian
         // too. The loops supply it by adding the Russian marker to the French text.
         c["languages"].push_back({{"name", "Russian"}, {"code", "ru"}, {"number", 3}});
         for (Json* pack : {&s, &e}) {
           for (Json& card : (*pack)["challenges"])
             card["text"]["ru"] = card["text"]["fr"].get<std::string>() + " ых(ую)";
           (*pack)["name"]["ru"] = "N";
           (*pack)["description"]["ru"] = "D";
         }
         for (Json& card : c["top_challenges"])
           card["text"]["ru"] = card["text"]["fr"].get<std::string>() + " ых(ую)";
         // This has to come after the loops, which give every card a Russian text with the marker
         // and would overwrite it.
         Card(s, 4)["text"]["ru"] = "{Player1}, пей {sips} глотка.";
       },
       {"card 7005 (Russian): {sips} without the plural marker \"ых(ую)\""}},
      {"missing French text",
       [](Json&, Json& s, Json&, const fs::path&) { Card(s, 6)["text"].erase("fr"); },
       {"packs/seven.json, pack 7 \"seven\", card 7007: has no French text"}},
      {"too few cards",
       [](Json&, Json& s, Json&, const fs::path&) { s["challenges"].erase(59); },
       {"pack 7 \"seven\": has 59 cards; a pack needs at least 60"}},
      {"too few group cards for two",
       [](Json&, Json& s, Json&, const fs::path&) {
         // Positions 40 to 49 are half of the 20 group cards. Raising them to three players leaves
         // 10 for two, below the 12 required.
         for (int i = 40; i < 50; ++i) Card(s, i)["players_min"] = 3;
       },
       {"has 10 group cards playable by two (players_min 2); a pack needs at least 12"}},
      {"{Player2} without players_min",
       [](Json&, Json& s, Json&, const fs::path&) {
         // Both languages name {Player2}. The served default of 2 does not help: the authored card
         // itself must carry "players_min".
         Card(s, 7)["text"] = {{"en", "{Player1}, qzzzz {Player2}. Take {sips} strike(s)."},
                               {"fr", "{Player1}, qzzzz {Player2}. Bois {sips} gorgée(s)."}};
       },
       {"card 7008: names {Player2} but carries no \"players_min\""}},
      {"vote for two",
       [](Json&, Json& s, Json&, const fs::path&) { Card(s, 45)["type_id"] = 4; },
       {"card 7046: a vote needs at least three players"}},
      {"plural pronoun after {sips}",
       [](Json&, Json& s, Json&, const fs::path&) {
         // The "(s)" marker is kept, so the fault lies in the pronoun alone.
         Card(s, 8)["text"]["en"] = "{Player1}, qzzzz qyyyy. Or take {sips} strike(s) and them.";
       },
       {"card 7009 (English): plural pronoun \"them\" after {sips}"}},
      {"French spacing",
       [](Json&, Json& s, Json&, const fs::path&) {
         // The "?" directly follows the word; the trivia card in SetUp shows the accepted form.
         Card(s, 9)["text"]["fr"] = "{Player1}, qzzzz qyyyy? Bois {sips} gorgée(s).";
       },
       {"card 7010 (French): no non-breaking space before '?'"}},
      {"near-duplicate across packs",
       [](Json&, Json& s, Json& e, const fs::path&) {
         // Only the English is copied, so the French texts still differ. The check therefore works
         // per language, and it looks across packs.
         Card(e, 10)["text"]["en"] = Card(s, 10)["text"]["en"];
       },
       {"packs/seven.json, pack 7 \"seven\", card 7011 (English): reads nearly the same as "
        "packs/eight.json, pack 8 \"eight\", card 8011"}},
      {"{AtoZ} on the first letter",
       [](Json&, Json& s, Json&, const fs::path&) {
         Card(s, 11)["text"]["en"] =
             "{Player1}, name a qzzzz starting with {AtoZ}. Or {sips} "
             "strike(s).";
       },
       {"card 7012 (English): {AtoZ} task on the first letter"}},
      {"{AtoZ} against the clock",
       [](Json&, Json& s, Json&, const fs::path&) {
         // "containing" avoids the first-letter fault of the row above, leaving the timer as the
         // fault to find. It concerns the card as a whole, so the message names no language.
         Card(s, 12)["text"]["en"] = "{Player1}, a qzzzz containing {AtoZ}. Or {sips} strike(s).";
         Card(s, 12)["text"]["fr"] = "{Player1}, un qzzzz contenant {AtoZ}. Ou {sips} gorgée(s).";
         Card(s, 12)["timer"] = 10;
       },
       {"card 7013: a {AtoZ} task against the clock"}},
      {"two ultimate strikes",
       [](Json&, Json& s, Json&, const fs::path&) {
         // One such card per pack is allowed: card 7014 passes and the message names the second,
         // 7015.
         Card(s, 13)["text"]["en"] = "{Player1}, qzzzz qyyyy, or take an ultimate strike.";
         Card(s, 14)["text"]["en"] = "{Player1}, qxxxx qwwww, or take an ultimate strike.";
       },
       {"card 7015: a second \"ultimate strike\" card in the pack"}},
      {"sips handed out",
       [](Json&, Json& s, Json&, const fs::path&) {
         Card(s, 15)["text"]["en"] = "{Player1}, qzzzz qyyyy. Then hand out {sips} strike(s).";
       },
       {"card 7016 (English): the drawn sips go to the player the wheel chose"}},
      {"unknown placeholder",
       [](Json&, Json& s, Json&, const fs::path&) {
         Card(s, 16)["text"]["en"] = "{Player3}, qzzzz qyyyy. Take {sips} strike(s).";
       },
       {"card 7017 (English): unknown placeholder {Player3}"}},
      {"a picture number with no picture",
       [](Json&, Json& s, Json&, const fs::path&) {
         Card(s, 18)["text"]["en"] = "<sprite=11> {Player1}, qzzzz qyyyy. Take {sips} strike(s).";
       },
       {"card 7019 (English): no picture for <sprite=11>"}},
      {"trivia without an answer",
       [](Json&, Json& s, Json&, const fs::path&) { Card(s, 1).erase("text_over"); },
       {"card 7002 (English): trivia card (type_id 19) without an answer"}},
      {"soft pack mentions a drink",
       [](Json&, Json& s, Json&, const fs::path&) {
         // The pack's defaults reach each card that does not set the field itself, so this makes
         // the whole pack family-clean.
         s["defaults"]["is_soft"] = true;
         Card(s, 17)["text"]["en"] = "{Player1}, qzzzz qyyyy your glass. Take {sips} strike(s).";
       },
       {"card 7018 (English): a family-clean card mentions \"glass\""}},
      {"soft pack mentions a drink in French",
       [](Json&, Json& s, Json&, const fs::path&) {
         s["defaults"]["is_soft"] = true;
         // The text has "Bois" and the message "bois": the word is found whatever its case.
         Card(s, 17)["text"]["fr"] = "{Player1}, qzzzz qyyyy. Bois {sips} gorgée(s).";
       },
       {"card 7018 (French): a family-clean card mentions \"bois\""}},
      {"a backup card marked soft mentions a drink",
       [](Json& c, Json&, Json&, const fs::path&) {
         // Backup cards sit in the catalogue outside any pack, so there are no pack defaults and
         // the flag goes on the card.
         c["top_challenges"][0]["is_soft"] = true;
         c["top_challenges"][0]["text"]["fr"] = "{Player1}, qzzzz. Bois {sips} gorgée(s).";
       },
       {"card 900001 (French): a family-clean card mentions \"bois\""}},
      // The house rules, one planted violation each.
      {"sips whatever happens",
       [](Json&, Json& s, Json&, const fs::path&) {
         // "then take" sets no condition, unlike the fixture's "Miss and take".
         Card(s, 3)["text"]["en"] = "{Player1}, qzzzz qyyyy, then take {sips} strike(s).";
       },
       {"card 7004 (English): the sips come whatever happens"}},
      {"a lasting rule without a cap",
       [](Json&, Json& s, Json&, const fs::path&) {
         Card(s, 4)["text"]["en"] = "{Player1}, until your next turn anyone who qzzzz takes a strike.";
       },
       {"card 7005 (English): a strike a slip with no cap"}},
      {"a no that costs sips",
       [](Json&, Json& s, Json&, const fs::path&) {
         Card(s, 5)["text"]["en"] =
             "{Player1}, qzzzz {Player2}; saying no is free, but then everyone takes {sips} strike(s).";
       },
       {"card 7006 (English): a no costs someone sips"}},
      {"a card that needs a group size",
       [](Json&, Json& s, Json&, const fs::path&) {
         // The words between "one" and "per player" may vary: here it is "one number per player".
         Card(s, 6)["text"]["en"] = "{Player1} starts qzzzz, one number per player. Miss and take {sips} strike(s).";
       },
       {"card 7007 (English): \"one ... per player\" does not work for every group size"}},
      {"the least of everyone else with two players",
       [](Json&, Json& s, Json&, const fs::path&) {
         Card(s, 7)["text"]["en"] =
             "{Player1}, {Player2} hums while everyone else qzzzz. The least convincing takes {sips} strike(s).";
       },
       {"card 7008 (English): {Player2} against \"everyone else\""}},
      {"touch without the intimate tag",
       [](Json&, Json& s, Json&, const fs::path&) {
         // The card's tags come from the pack's defaults, which are just "t", so "intimate" is
         // absent.
         Card(s, 8)["text"]["en"] =
             "{Player1}, offer {Player2} a shoulder massage. If {Player2} qzzzz, take {sips} strike(s).";
       },
       {"card 7009 (English): touch between two players: tag the card \"intimate\""}},
      {"a prop nobody may have",
       [](Json&, Json& s, Json&, const fs::path&) {
         Card(s, 9)["text"]["en"] = "{Player1}, balance a spoon qzzzz. Drop it and take {sips} strike(s).";
       },
       {"card 7010 (English): assumes a prop or a device the group may not have: \"spoon\""}},
      {"unknown emblem",
       [](Json&, Json& s, Json&, const fs::path&) { s["emblem"] = "moon"; },
       {"pack 7 \"seven\": \"emblem\" \"moon\" is not one of"}},
      {"missing icon",
       [](Json&, Json&, Json&, const fs::path& src) { fs::remove(src / "icons" / "seven.png"); },
       {"pack 7 \"seven\": icon icons/seven.png is missing"}},
      {"pack that is not JSON",
       [](Json&, Json&, Json&, const fs::path& src) {
         // The text breaks off after a comma. Assemble does not touch this file, so it lasts until
         // the loop deletes it before the next row.
         Write(src / "packs" / "nine.json", "{\"id\": 1,");
       },
       {"packs/nine.json: is not JSON"}},
      {"catalogue pack without French",
       [](Json&, Json&, Json& e, const fs::path&) {
         // This is the same edit as in the number-only test, but "catalogue" is not set to false.
         // A pack therefore counts as listed unless it says otherwise.
         for (Json& card : e["challenges"]) card["text"].erase("fr");
         e["name"].erase("fr");
         e["description"].erase("fr");
       },
       {"packs/eight.json, pack 8 \"eight\": not written in French (\"fr\"): a pack of the "
        "catalogue has its name, its description and every card in every language"}},
      {"wheel colours without a pack",
       [](Json&, Json&, Json&, const fs::path& src) {
         Write(src / "resources" / "WheelColorData.json",
               Json{{"LocalWheelColors", Wheels({7})}, {"BackupJSONFile", Wheels({8, 7})}}.dump());
       },
       {"resources/WheelColorData.json: \"LocalWheelColors\" has no entry for pack 8 \"eight\"; "
        "every pack has one wheel colour entry in each colour list"}},
      {"wheel colours of a pack twice and of one that is gone",
       [](Json&, Json&, Json&, const fs::path& src) {
         // One list carries two faults, pack 8 twice and the unknown pack 9, and both messages
         // must appear.
         Write(src / "config" / "production.json",
               Json{{"WheelColorSetting", Wheels({7, 8, 8, 9})}}.dump());
       },
       {"config/production.json: \"WheelColorSetting\" has 2 entries for pack 8; one each",
        "config/production.json: \"WheelColorSetting\" has an entry for pack 9, which no pack "
        "file has"}},
      {"combos without a pack",
       [](Json&, Json&, Json&, const fs::path& src) {
         // Both combos lack pack 7, and the assembler reports them together on one line.
         Write(src / "resources" / "RemoteConfig.json",
               Json{{"PersonalizePackOrder", Combos({8})}}.dump());
       },
       {"resources/RemoteConfig.json: \"PersonalizePackOrder\" combos 1 and 2 do not list pack 7 "
        "\"seven\"; every combo lists every catalogue pack"}},
      {"combos that differ between the configurations",
       [](Json&, Json&, Json&, const fs::path& src) {
         // Each file lists both packs, so neither is incomplete; they differ in order alone.
         // Production agrees with the built-in copy from SetUp, which leaves staging as the odd
         // one out.
         Write(src / "config" / "production.json",
               Json{{"PersonalizePackOrder", Combos({7, 8})}}.dump());
         Write(src / "config" / "staging.json",
               Json{{"PersonalizePackOrder", Combos({8, 7})}}.dump());
       },
       {"config/staging.json: \"PersonalizePackOrder\" differs from config/production.json's; the "
        "built-in copy and both environments carry the same combos"}},
      {"configuration not an object",
       [](Json&, Json&, Json&, const fs::path& src) {
         // An empty array is valid JSON, so this reaches the check on the type and not the one on
         // parsing.
         Write(src / "config" / "production.json", "[]");
       },
       {"config/production.json: must be a JSON object"}},
  };
  for (const Planted& row : rows) {
    // The order matters: the members are rebuilt first because SetUp edits them, and SetUp
    // restores the files, such as a removed icon. The fault is planted last, or the reset would
    // wipe it out.
    catalogue = CatalogueFixture();
    seven = PackFixture(7, 1, "seven");
    eight = PackFixture(8, 2, "eight");
    SetUp();
    // Output left by a row that wrongly passed would otherwise make the later rows fail their
    // check that nothing was written.
    fs::remove_all(Out());
    // SetUp and Assemble never overwrite this file, so it needs deleting by name. Removing a file
    // that is not there is no error.
    fs::remove(Src() / "packs" / "nine.json");
    row.plant(catalogue, seven, eight, Src());
    std::string error;
    // EXPECT and not ASSERT, so that one failing row does not hide the results of the rest.
    EXPECT_NE(Assemble(&error), 0) << row.name;
    // Each text must occur somewhere in the output; further faults in the same run do not count
    // against the row.
    for (const std::string& named : row.named)
      EXPECT_NE(error.find(named), std::string::npos) << row.name << ":\n" << error;
    // A non-zero status could also mean that the program never started. The closing count shows
    // that it ran and refused the folder.
    EXPECT_NE(error.find("fault(s)"), std::string::npos) << row.name;
    EXPECT_FALSE(fs::exists(Out() / "v2")) << row.name << ": a faulty folder writes nothing";
  }
}

TEST_F(AssemblerFixture, ListsEveryFaultInOneRun) {
  // The three faults are of different kinds, in the pack record, a card's text and a card's id,
  // and they span both packs.
  seven["color"] = "zzzzzz";
  Card(seven, 2)["text"].erase("fr");
  // The fourth card of pack 8, normally 8004, takes the id of pack 7's first card.
  Card(eight, 3)["id"] = 7001;
  std::string error;
  EXPECT_NE(Assemble(&error), 0);
  // The total of 3 also shows that a shared id counts once, not once per card. It holds only while
  // the fixture itself has no faults, so a new rule may require changes to the fixture.
  for (const char* named : {"\"color\" \"zzzzzz\"", "card 7003: has no French text",
                            "id 7001 is also used by", "3 fault(s)"})
    EXPECT_NE(error.find(named), std::string::npos) << named << ":\n" << error;
}

}  // namespace
}  // namespace quillora::testing::content
