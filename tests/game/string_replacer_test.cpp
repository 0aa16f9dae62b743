/*
 * Card texts go through StringReplacer, and game-over totals through GameOverRanking::StrikeWord,
 * and the exact strings that come out are compared. The fixture loads a small translation table,
 * picks English and sets up three players, and the tests then swap the table, language, roster or
 * soft-mode flag for their own case. All of that is shared state, read by the calls under test, so
 * it has to be set before each call. Random results are checked over many draws, by replaying a
 * copy of the generator, or against the number the result reports.
 */
#include "game/string_replacer.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/text/rich_text.h"
#include "game/game_over.h"
#include "storage/game_data.h"
#include "tests/support/test_context.h"
#include "tests/support/test_files.h"

namespace quillora {
namespace {

// Each term lists its texts in the order of "languages", so a new language needs a text at the
// same position in every term. The English text, "All players", is also the name the tests pass
// for a group turn.
constexpr const char* kTable = R"({
  "languages": ["English", "Norwegian", "Polish", "German"],
  "terms": {"Game/All players": ["All players", "Alle spillere", "Wszyscy", "Alle"]}
})";

// Gives the tests a known table, language and roster. Several tests rely on the roster having
// exactly three names with "Anna" as the chosen one, so changing it means changing their expected
// sets and the replayed draw range.
class StringReplacerTest : public testing::ContextTest {
 protected:
  // The base SetUp comes first because ctx() is used right after it, and the table is loaded
  // before a language is picked from it.
  void SetUp() override {
    ContextTest::SetUp();
    ASSERT_TRUE(ctx().Localization().Load(kTable));
    ASSERT_TRUE(ctx().Localization().SetCurrentLanguage("English"));
    GameData::Players() = {Models::Player("Anna"), Models::Player("Ben"), Models::Player("Cleo")};
  }
};

TEST_F(StringReplacerTest, FillsNamesLetterAndSipsWithMatchingPlural) {
  std::map<int, int> sips;
  std::set<std::string> seconds;
  std::set<char> letters;
  // With 400 draws, missing a given letter has a chance of about (25/26)^400, roughly one in six
  // million, so the checks after the loop can ask for both ends of the alphabet.
  for (int i = 0; i < 400; ++i) {
    const auto r = StringReplacer::FinalString(
        "{Player1} and {Player2} drink {sips} sip(s) for {AtoZ}/{AtoZ}", "Anna");
    ASSERT_GE(r.sip, 1);
    ASSERT_LE(r.sip, 4);
    ++sips[r.sip];
    const std::string word = r.sip == 1 ? "sip" : "sips";
    const std::string prefix = "Anna and ";
    ASSERT_EQ(r.text.rfind(prefix, 0), 0u) << r.text;
    // The second name is whatever stands between the prefix and " drink ", so its length does not
    // matter.
    const size_t drink = r.text.find(" drink ");
    const std::string second = r.text.substr(prefix.size(), drink - prefix.size());
    seconds.insert(second);
    const std::string tail = r.text.substr(drink);
    // For 3 sips and the letter Q the tail is " drink 3 sips for Q/Q". Dropping its last three
    // characters leaves the part that depends on the sips alone.
    ASSERT_EQ(tail.substr(0, tail.size() - 3),
              " drink " + std::to_string(r.sip) + " " + word + " for ")
        << r.text;
    const char a = tail[tail.size() - 3], b = tail[tail.size() - 1];
    EXPECT_EQ(a, b) << "every {AtoZ} gets the same letter";
    EXPECT_TRUE(a >= 'A' && a <= 'Z');
    letters.insert(a);
  }
  EXPECT_EQ(sips.size(), 4u) << "1 to 4 sips are all drawn";
  EXPECT_EQ(seconds, (std::set<std::string>{"Ben", "Cleo"})) << "never the chosen entry";
  EXPECT_TRUE(letters.count('A') && letters.count('Z'));
}

// Names are shown exactly as typed: their markup is not applied, a placeholder in a name is
// not filled in, and the parts of one card filled with the same draws agree. A stored name far
// longer than any typed one is cut, between characters.
TEST_F(StringReplacerTest, NamesAreShownAsTypedAndOneCardsPartsAgree) {
  // The first character takes two bytes in UTF-8. The expected cut keeps 24 characters (this one
  // and 23 x) before the ellipsis, so a cut that counted bytes would keep one x fewer and fail.
  const std::string longName = "\xC3\xA9" + std::string(10000, 'x');
  const struct {
    std::string name;
    std::string shown;
  } rows[] = {
      {"{sips}", "{sips}"},
      {"<size=500%>Big</size>", "<size=500%>Big</size>"},
      {"<b>{Player2}<sprite=5>", "<b>{Player2}<sprite=5>"},
      {"{AtoZ}", "{AtoZ}"},
      {longName, "\xC3\xA9" + std::string(23, 'x') + "\xE2\x80\xA6"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name.substr(0, 40));
    // Ben is the only other player, which makes {Player2} predictable without looking at the
    // draws.
    GameData::Players() = {Models::Player(row.name), Models::Player("Ben")};
    const std::string card = "{Player1} starts. Refuse and drink {sips} for {Player2}.";
    // Drawn once and filled twice: both texts take their sips and second player from the same
    // draws, which is what keeps the parts of a card in agreement.
    const auto draws = StringReplacer::Draw(card, row.name);
    const std::string body = StringReplacer::Fill(card, row.name, draws);
    const std::string last =
        StringReplacer::Fill("Refuse and drink {sips} for {Player2}.", row.name, draws);
    const std::string sips = std::to_string(draws.sips);
    // The filled text may carry markup around a name, so the comparison is made on what remains
    // visible after stripping. A name that looks like a tag must survive that stripping.
    EXPECT_EQ(engine::StripRichText(body),
              row.shown + " starts. Refuse and drink " + sips + " for Ben.");
    EXPECT_EQ(engine::StripRichText(last), "Refuse and drink " + sips + " for Ben.");
    EXPECT_EQ(engine::StripRichText(StringReplacer::NameMarkup(row.name)), row.shown);
  }
}

TEST_F(StringReplacerTest, GroupTurnGetsTheGroupTextAndAnyPlayerSecond) {
  std::set<std::string> seconds;
  for (int i = 0; i < 200; ++i) {
    const auto r = StringReplacer::FinalString("{Player1}: {Player2}", "All players");
    ASSERT_EQ(r.text.rfind("All players: ", 0), 0u);
    // 13 is the length of "All players: ", so the rest is the second player's name. No single
    // player is chosen on a group turn, so all three names must turn up.
    seconds.insert(r.text.substr(13));
  }
  EXPECT_EQ(seconds, (std::set<std::string>{"Anna", "Ben", "Cleo"}));
}

// The letter (only when the text asks for one), then the sips, then the second player, whose
// draw is made for every card: replaying those draws on a copy of the generator must land on
// the same state.
TEST_F(StringReplacerTest, DrawsLetterSipsAndSecondPlayerInOrderForEveryCard) {
  for (const bool withLetter : {true, false}) {
    // A copy, so the replay does not advance the generator that FinalString is about to use.
    Random replay = ctx().Rng();
    // The upper bound of Range is excluded: 0 to 25 gives A to Z, and 1 to 4 gives the sips below.
    const char letter = withLetter ? static_cast<char>('A' + replay.Range(0, 26)) : '-';
    const int n = replay.Range(1, 5);
    std::string second;
    // A draw that hits the chosen player is thrown away and repeated, and the thrown-away draws
    // count too. The replay must therefore repeat them to end on the same state.
    do second = GameData::Players()[static_cast<size_t>(replay.Range(0, 3))].name;
    while (second == "Anna");

    const auto r = StringReplacer::FinalString(withLetter ? "{AtoZ} {sips}" : "No names", "Anna");
    EXPECT_EQ(r.sip, n);
    EXPECT_EQ(r.text, withLetter ? std::string(1, letter) + " " + std::to_string(n) : "No names");
    // Equal next values show that both generators stand at the same point, even for the text
    // without placeholders.
    EXPECT_EQ(ctx().Rng().NextU64(), replay.NextU64()) << "no draw more or fewer";
  }
}

TEST_F(StringReplacerTest, TextWithoutSipsKeepsItsMarkersButStillDrawsANumber) {
  const auto r = StringReplacer::FinalString("Drink a sip(s)", "Anna");
  EXPECT_EQ(r.text, "Drink a sip(s)");
  EXPECT_GE(r.sip, 1);
  EXPECT_LE(r.sip, 4);
}

// With Anna alone, redrawing until another name comes up would never end, and an empty roster has
// nothing to draw from. Both cases must return the group text instead.
TEST_F(StringReplacerTest, RosterWithoutASecondPlayerFallsBackToTheGroupText) {
  GameData::Players() = {Models::Player("Anna")};
  EXPECT_EQ(StringReplacer::FinalString("{Player2}", "Anna").text, "All players");
  GameData::Players().clear();
  EXPECT_EQ(StringReplacer::FinalString("{Player1} {Player2}", "All players").text,
            "All players All players");
}

// The rules follow the current language of the table and the soft-mode flag of the game.
TEST_F(StringReplacerTest, UsesTheCurrentLanguageAndSoftMode) {
  // GetSipCount writes the number into {sips}, while ReplaceStrikeWord leaves the placeholder and
  // uses the number only to choose the word's form. Soft mode also swaps the English word, as in
  // "3 ultimate stinkers".
  const struct {
    const char* language;
    bool soft;
    const char* text;
    int n;
    const char* sipCount;    // GetSipCount
    const char* strikeWord;  // ReplaceStrikeWord
  } cases[] = {
      {"English", false, "{sips} strike(s)", 1, "1 strike", "{sips} strike"},
      {"English", true, "{sips} ultimate strike(s)", 3, "3 ultimate stinkers",
       "{sips} ultimate stinkers"},
      {"Norwegian", false, "{sips} slurk(e)/(er)", 1, "1 slurk/", "{sips} slurk/"},
      {"Norwegian", true, "{sips} strike(er)", 2, "2 strikeer", "{sips} strikeer"},
      {"Polish", false, "{sips} kar a(-i/-ów)", 4, "4 kar i", "{sips} kar i"},
      {"German", true, "{sips} strike(s)", 2, "2 strike(s)", "{sips} strike(s)"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(ctx().Localization().SetCurrentLanguage(c.language));
    GameData::Soft() = c.soft;
    EXPECT_EQ(StringReplacer::GetSipCount(c.text, c.n), c.sipCount) << c.language << c.soft;
    EXPECT_EQ(StringReplacer::ReplaceStrikeWord(c.text, c.n), c.strikeWord) << c.language;
  }
}

// Holds every language the next test selects, for players and for cards, and takes the place of
// the fixture's table there.
constexpr const char* kManyLanguages = R"({
  "languages": ["English", "French", "Italian", "German", "Spanish", "Swedish", "Russian", "Polish"],
  "terms": {"Game/All players": ["All", "Tous", "Tutti", "Alle", "Todos", "Alla", "Все", "Wszyscy"]}
})";

// A card's markers are resolved by the language it is written in, whatever the player's
// language: an English card read by an Italian player says "3 strikes", not "3 strike(s)".
TEST_F(StringReplacerTest, MarkersFollowTheCardsLanguageInEveryPlayersLanguage) {
  ASSERT_TRUE(ctx().Localization().Load(kManyLanguages));
  // An ending in the marker can replace the end of the word before it: Polish 5 takes the second
  // ending, turning "karniaka" into "karniaków", and Russian 1 turns "штрафных" into "штрафную".
  const struct {
    const char* cardLanguage;
    const char* text;
    int n;
    const char* expected;
  } cards[] = {
      {"English", "Take {sips} strike(s).", 1, "Take 1 strike."},
      {"English", "Take {sips} strike(s).", 3, "Take 3 strikes."},
      {"French", "Bois {sips} gorgée(s).", 2, "Bois 2 gorgées."},
      {"Russian", "Получи {sips} штрафных(ую).", 1, "Получи 1 штрафную."},
      {"Polish", "Dostajesz {sips} karniaka(-i/-ów).", 5, "Dostajesz 5 karniaków."},
  };
  for (const char* ui :
       {"English", "Italian", "German", "Spanish", "Swedish", "French", "Russian", "Polish"}) {
    ASSERT_TRUE(ctx().Localization().SetCurrentLanguage(ui));
    for (const auto& c : cards)
      EXPECT_EQ(StringReplacer::GetSipCount(c.text, c.n, c.cardLanguage), c.expected)
          << "player's language " << ui << ", card in " << c.cardLanguage;
    // The whole fill: names elided in a French card, markers resolved in an English one.
    EXPECT_EQ(
        StringReplacer::FinalString("Devine le plat préféré de {Player1}.", "Emma", "French").text,
        "Devine le plat préféré d'Emma.")
        << ui;
    // The sips are drawn at random, so the expected text is built from the number the result
    // reports. Emma is not in the roster: the chosen name comes from the argument.
    const auto english =
        StringReplacer::FinalString("{Player1}: {sips} strike(s).", "Emma", "English");
    EXPECT_EQ(english.text, "Emma: " + std::to_string(english.sip) +
                                (english.sip == 1 ? " strike." : " strikes."))
        << ui;
  }
}

}  // namespace
}  // namespace quillora

namespace quillora {
namespace {

// Every total of the game-over panels in every language of the shipped table, in normal and
// soft play, takes the form its language gives it: no marker left, and the forms CLDR names.
TEST_F(StringReplacerTest, ShippedTotalsReadRightInEveryLanguage) {
  const std::string table =
      testing::ReadFile(std::string(QUILLORA_ASSETS_DIR) + "/data/localization.json");
  ASSERT_TRUE(ctx().Localization().Load(table));
  const std::vector<std::string> languages = ctx().Localization().Languages();
  // Fails if the shipped table gains or loses a language, which the loop below would otherwise
  // pass over silently.
  ASSERT_EQ(languages.size(), 16u);
  std::vector<int> totals;
  // Slavic and Romanian plurals depend on the last two digits, so the totals cover 0 to 30 and
  // again 100 to 125, where 111 to 114 must not follow the rule for 1 to 4.
  for (int n = 0; n <= 30; ++n) totals.push_back(n);
  for (int n = 100; n <= 125; ++n) totals.push_back(n);
  for (const std::string& language : languages) {
    ASSERT_TRUE(ctx().Localization().SetCurrentLanguage(language));
    for (bool soft : {false, true}) {
      GameData::Soft() = soft;
      for (int n : totals) {
        const std::string word = GameOverRanking::StrikeWord(n);
        EXPECT_FALSE(word.empty()) << language << " " << n;
        // These characters belong to the marker syntax. Spaces are allowed, since a Romanian form
        // can be two words.
        EXPECT_EQ(word.find_first_of("(){}|/"), std::string::npos)
            << language << (soft ? " soft " : " ") << n << ": " << word;
      }
    }
  }
  // The loop above ends with soft mode on, and the words below are the normal ones.
  GameData::Soft() = false;
  // The totals sit where a form changes: Russian 21 is singular but 111 is not, French 0 is
  // singular, and Romanian adds "de" at 20 and 120 but not at 19 or 101.
  const struct {
    const char* language;
    int total;
    const char* word;
  } spots[] = {
      {"English", 0, "strikes"},
      {"English", 1, "strike"},
      {"French", 0, "gorgée"},
      {"French", 2, "gorgées"},
      {"Polish", 1, "łyk"},
      {"Polish", 22, "łyki"},
      {"Polish", 25, "łyków"},
      {"Polish", 112, "łyków"},
      {"Russian", 0, "глотков"},
      {"Russian", 21, "глоток"},
      {"Russian", 23, "глотка"},
      {"Russian", 111, "глотков"},
      {"Ukrainian", 21, "ковток"},
      {"Ukrainian", 24, "ковтки"},
      {"Croatian", 21, "gutljaj"},
      {"Croatian", 25, "gutljaja"},
      {"Romanian", 19, "înghițituri"},
      {"Romanian", 20, "de înghițituri"},
      {"Romanian", 101, "înghițituri"},
      {"Romanian", 120, "de înghițituri"},
      {"Greek", 1, "γουλιά"},
      {"Greek", 3, "γουλιές"},
  };
  for (const auto& s : spots) {
    ASSERT_TRUE(ctx().Localization().SetCurrentLanguage(s.language));
    EXPECT_EQ(GameOverRanking::StrikeWord(s.total), s.word) << s.language << " " << s.total;
  }
  // Soft play has words of its own, but the number picks the form in the same way: Polish 22 takes
  // the form for few, English 1 the singular.
  GameData::Soft() = true;
  ASSERT_TRUE(ctx().Localization().SetCurrentLanguage("Polish"));
  EXPECT_EQ(GameOverRanking::StrikeWord(22), "fanty");
  ASSERT_TRUE(ctx().Localization().SetCurrentLanguage("English"));
  EXPECT_EQ(GameOverRanking::StrikeWord(1), "stinker");
  GameData::Soft() = false;
}

}  // namespace
}  // namespace quillora
