#include "game/challenge_selector.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/engine.h"
#include "storage/game_data.h"
#include "storage/json_helper.h"
#include "tests/support/test_context.h"

namespace quillora {
namespace {

using Models::Category;
using Models::Challenge;
using Models::CustomChallenge;

// The content number is part of the preference keys, so the seen list of a default pack is stored
// under Ids_KVL_Seen_12.
constexpr int kPack = 12;

// Text with {Player1} makes a challenge for a player turn, text without it one for the group. A
// playersMin of 0 fits any roster.
Challenge Make(int id, std::string text, int playersMin = 0) {
  Challenge c;
  c.id = id;
  c.text = std::move(text);
  c.players_min = playersMin;
  return c;
}

Category Pack(std::vector<Challenge> challenges, int mainCategory = kPack) {
  Category pack;
  pack.main_category = mainCategory;
  pack.challenges = std::move(challenges);
  return pack;
}

// Gives the ids in the pack's present order, so a shuffle made in place shows up here.
std::vector<int> Ids(const Category& pack) {
  std::vector<int> ids;
  for (const auto& c : pack.challenges) ids.push_back(c.id);
  return ids;
}

class ChallengeSelectorTest : public testing::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    // Three players, so a challenge with players_min of 4 or more does not fit until a test adds
    // someone.
    GameData::Players() = {Models::Player("Anna"), Models::Player("Ben"), Models::Player("Cleo")};
  }
  // The fallback text tells a list that was never written from one that is empty.
  std::string Seen(int pack = kPack) {
    return ctx().Prefs().GetString("Ids_KVL_Seen_" + std::to_string(pack), "<none>");
  }
  // With bAll the draw is for the group, otherwise for a player. A draw that gives nothing fails
  // the test and returns -1, which no test uses as an id.
  int Draw(ChallengeSelector& selector, Category& pack, bool bAll) {
    auto c = selector.NextChallenge(pack, bAll);
    EXPECT_TRUE(c.has_value());
    return c ? c->id : -1;
  }
  // Call this before running the frame on which the selector reads the file. A test that never
  // calls it plays with no custom file.
  void WriteCustomFile(const std::vector<CustomChallenge>& list) {
    const std::string text = JsonHelper::RemoveArrayText(JsonHelper::ToJson(list));
    ASSERT_TRUE(ctx().Files().WriteText(dataDir() + "/CustomChallenges.json", text));
  }
};

// A pack of three single-player challenges played by a group.
TEST_F(ChallengeSelectorTest, TakesThePackInOrderThenResetsAndFallsBack) {
  Category pack =
      Pack({Make(1, "{Player1} sings"), Make(2, "{Player1} dances"), Make(3, "{Player1} jumps")});
  ChallengeSelector selector;
  const std::vector<int> order = Ids(pack);
  // Open is not called, so the pack is not shuffled and the draws follow the order written above:
  // 1, 2, 3.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(Draw(selector, pack, false), order[static_cast<size_t>(k)]);
  EXPECT_EQ(Seen(), std::to_string(order[0]) + "/" + std::to_string(order[1]) + "/" +
                        std::to_string(order[2]));
  EXPECT_FALSE(log().Has("RESET LIST DONE "));

  // Used up: the next player draw resets the pack and starts its new order.
  const int fourth = Draw(selector, pack, false);
  EXPECT_TRUE(log().Has("RESET LIST DONE "));
  EXPECT_EQ(fourth, Ids(pack).front());
  // The reset emptied the list before the draw was recorded, so only the fourth id is in it.
  EXPECT_EQ(Seen(), std::to_string(fourth));

  // The group slice: no group challenge exists, so the pack resets at once and any challenge
  // comes out, recorded as seen.
  log().Clear();
  const int group = Draw(selector, pack, true);
  EXPECT_TRUE(log().Has("RESET LIST DONE "));
  EXPECT_TRUE(group >= 1 && group <= 3);
  EXPECT_EQ(Seen(), std::to_string(group));
}

// A used-up pack is reshuffled by the reset, with the app's generator: the new order is the one
// a copy of the generator, taken just before, gives the pack's order as it stood.
// A drawn card keeps the language its text is written in, from the pack and from the backup
// list alike: its markers are resolved by it.
TEST_F(ChallengeSelectorTest, ADrawnCardKeepsItsLanguage) {
  Challenge english = Make(1, "{Player1}: {sips} strike(s)");
  english.language = "English";
  Challenge backup = Make(900, "{Player1}: {sips} штрафных(ую)");
  backup.language = "Russian";
  GameData::BackupChallenges() = {backup};
  Category pack = Pack({english});
  Category empty = Pack({}, kPack + 1);
  ChallengeSelector selector;

  const auto fromPack = selector.NextChallenge(pack, false);
  const auto fromBackup = selector.NextChallenge(empty, false);

  ASSERT_TRUE(fromPack && fromBackup);
  EXPECT_EQ(fromPack->language, "English");
  EXPECT_EQ(fromBackup->id, 900);
  EXPECT_EQ(fromBackup->language, "Russian");
}

// A used-up pack is reshuffled by the reset, with the app's generator: the new order is the one
// a copy of the generator, taken just before, gives the pack's order as it stood.
TEST_F(ChallengeSelectorTest, TheResetReshufflesThePackWithTheSharedGenerator) {
  std::vector<Challenge> list;
  for (int id = 1; id <= 20; ++id)
    list.push_back(Make(id, "{Player1} counts to " + std::to_string(id)));
  Category pack = Pack(list);
  ChallengeSelector selector;
  for (int i = 0; i < 5; ++i) ctx().Rng().NextU64();  // used by the app before, as in a game
  for (int k = 0; k < 20; ++k) Draw(selector, pack, false);
  // Read after the twenty draws, right before the reset, because the shuffle starts from the order
  // the pack has then.
  std::vector<int> expected = Ids(pack);
  // A copy by value: shuffling with it leaves the app's generator where it was, so the reset draws
  // the same numbers again.
  Random copy = ctx().Rng();
  copy.Shuffle(expected);
  ASSERT_NE(expected, Ids(pack)) << "this seed's shuffle happens to change nothing";

  const int first = Draw(selector, pack, false);

  EXPECT_TRUE(log().Has("RESET LIST DONE "));
  EXPECT_EQ(Ids(pack), expected);
  EXPECT_EQ(first, expected.front());
  // The shuffle drew from the shared generator itself (not from a copy of it): it has moved on.
  EXPECT_EQ(ctx().Rng().NextU64(), copy.NextU64());
}

TEST_F(ChallengeSelectorTest, ChallengesFitTheEntryAndTheRosterSize) {
  Category pack = Pack({Make(1, "{Player1} drinks", 4), Make(2, "{Player1} sings"),
                        Make(3, "Everyone sings"), Make(4, "Everyone drinks", 4)});
  ChallengeSelector selector;
  std::multiset<int> players, groups;
  // With three players only 2 fits a player turn and only 3 a group turn. Each has to come back
  // twenty times, so the filters must hold across resets as well.
  for (int k = 0; k < 20; ++k) {
    players.insert(Draw(selector, pack, false));
    groups.insert(Draw(selector, pack, true));
  }
  EXPECT_EQ(players.count(2), 20u) << "players only get player texts within the roster size";
  EXPECT_EQ(groups.count(3), 20u) << "the group only gets group texts within the roster size";

  // With a fourth player the bigger challenges come into play.
  GameData::Players().emplace_back("Dan");
  std::set<int> all;
  // Even k draws for a player and odd k for the group, four times each, enough to go through the
  // two challenges on either side.
  for (int k = 0; k < 8; ++k) all.insert(Draw(selector, pack, k % 2 == 1));
  EXPECT_EQ(all, (std::set<int>{1, 2, 3, 4}));
}

// An intimate card (a massage, a slow dance) is dealt to two players alone, never to a group.
TEST_F(ChallengeSelectorTest, IntimateCardsOnlyForTwoPlayers) {
  Challenge intimate = Make(1, "{Player1} and {Player2} slow dance", 2);
  intimate.tags = "couple, intimate";
  Category pack = Pack({intimate, Make(2, "{Player1} sings")});
  ChallengeSelector selector;
  std::multiset<int> three;
  for (int k = 0; k < 10; ++k) three.insert(Draw(selector, pack, false));
  EXPECT_EQ(three.count(2), 10u) << "three players never get the intimate card";
  // Not even when nothing else in the pack suits the turn and any card will do.
  Category nothingElse = Pack({intimate, Make(3, "Everyone sings")}, kPack + 1);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(Draw(selector, nothingElse, false), 3);
  GameData::Players().pop_back();
  std::set<int> two;
  for (int k = 0; k < 4; ++k) two.insert(Draw(selector, pack, false));
  EXPECT_EQ(two, (std::set<int>{1, 2}));
  Challenge intimateWord = intimate;
  intimateWord.tags = "intimates";
  EXPECT_FALSE(ChallengeSelector::IsIntimate(intimateWord));
}

TEST_F(ChallengeSelectorTest, TooBigForTheRosterComesOnlyThroughTheFallback) {
  Category pack = Pack({Make(1, "{Player1} drinks", 4), Make(2, "{Player1} sings", 5)});
  ChallengeSelector selector;
  // The challenges ask for 4 and 5 players and there are 3. A reset cannot help, so the draw gives
  // up the size rule and still records the id as seen.
  const int id = Draw(selector, pack, false);
  EXPECT_TRUE(id == 1 || id == 2);
  EXPECT_TRUE(log().Has("RESET LIST DONE "));
  EXPECT_EQ(Seen(), std::to_string(id));
}

TEST_F(ChallengeSelectorTest, SeenAndDislikedListsArePerContentNumberAndKeepTheirText) {
  ctx().Prefs().SetString("Ids_KVL_Seen_7", "1/2");  // from an earlier game
  ctx().Prefs().SetString("Ids_KVL_Disliked_7", "3");
  Category first = Pack({Make(1, "{Player1} a"), Make(4, "{Player1} b")}, 7);
  Category second = Pack({Make(1, "{Player1} a"), Make(2, "{Player1} c"), Make(3, "{Player1} d"),
                          Make(5, "{Player1} e")},
                         7);
  Category other = Pack({Make(1, "{Player1} a")}, 8);
  ChallengeSelector selector;
  // 1 is already seen, so 4 comes out and the shared list grows to 1/2/4.
  EXPECT_EQ(Draw(selector, first, false), 4);
  // 1 and 2 are seen and 3 is disliked under the same content number, which leaves 5.
  EXPECT_EQ(Draw(selector, second, false), 5) << "the two packs share one seen list";
  EXPECT_EQ(Seen(7), "1/2/4/5");
  // Content number 8 has its own list, so the 1 seen under 7 does not count here.
  EXPECT_EQ(Draw(selector, other, false), 1);
  EXPECT_EQ(Seen(8), "1");

  // The last argument selects the disliked list; the new id goes behind the one stored earlier.
  selector.SaveListId(Make(9, ""), first, true);
  EXPECT_EQ(ctx().Prefs().GetString("Ids_KVL_Disliked_7"), "3/9");
  EXPECT_FALSE(selector.id_pass(Make(9, ""), second));
  EXPECT_TRUE(selector.id_pass(Make(6, ""), second));
}

// Keeps the preferences in SQLite, so that the seen list is still there after Restart.
class ChallengeSelectorSqliteTest : public ChallengeSelectorTest {
  testing::TestContextOptions Options() const override {
    testing::TestContextOptions o;
    o.sqlitePrefs = true;
    return o;
  }
};

TEST_F(ChallengeSelectorSqliteTest, ANewGameContinuesWhereTheLastOneLeftOff) {
  Category pack = Pack({Make(1, "{Player1} a"), Make(2, "{Player1} b"), Make(3, "{Player1} c")});
  std::set<int> drawn;
  {
    ChallengeSelector selector;
    drawn.insert(Draw(selector, pack, false));
    drawn.insert(Draw(selector, pack, false));
  }
  Restart();
  GameData::Players() = {Models::Player("Anna"), Models::Player("Ben")};
  ChallengeSelector selector;
  // The first two draws gave 1 and 2. Had the seen list been lost, this draw would start over with
  // 1 and the set would lack 3.
  drawn.insert(Draw(selector, pack, false));
  EXPECT_EQ(drawn, (std::set<int>{1, 2, 3}));
  EXPECT_FALSE(log().Has("RESET LIST DONE "));
}

TEST_F(ChallengeSelectorTest, HandsOutACopyWithTheCardFields) {
  Challenge full = Make(5, "{Player1} text", 2);
  full.main_category = 12;
  full.colortemp = 3;
  full.timer = 30;
  full.mode = 4;
  full.liked = 700;
  full.disliked = 200;
  full.point = 6;
  full.round = 7;
  full.type_id = 19;
  full.title = "Title";
  full.text_over = "Answer";
  full.tags = "tag";
  full.is_soft = true;
  Category pack = Pack({full});
  ChallengeSelector selector;
  auto c = selector.NextChallenge(pack, false);
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(
      std::tie(c->id, c->timer, c->players_min, c->liked, c->disliked, c->type_id),
      std::tie(full.id, full.timer, full.players_min, full.liked, full.disliked, full.type_id));
  EXPECT_EQ(std::tie(c->title, c->text, c->text_over),
            std::tie(full.title, full.text, full.text_over));
  // These fields are set in the pack but do not travel with the card: they come back as zero.
  EXPECT_EQ(std::tie(c->main_category, c->colortemp, c->mode, c->point, c->round),
            std::make_tuple(0, 0, 0, 0, 0));
  EXPECT_TRUE(c->tags.empty());
  EXPECT_FALSE(c->is_soft);
  // The draw hands out its own copy, so a card may change its text without touching the pack.
  c->text = "changed";
  EXPECT_EQ(pack.challenges[0].text, "{Player1} text");
}

TEST_F(ChallengeSelectorTest, EmptyPackDrawsFromTheBackupListOrGivesNone) {
  Category empty = Pack({});
  GameData::BackupChallenges() = {Make(40, "{Player1} backup"), Make(41, "Everyone backup")};
  ChallengeSelector selector;
  std::set<int> ids;
  for (int k = 0; k < 30; ++k) ids.insert(Draw(selector, empty, k % 2 == 0));
  EXPECT_EQ(ids, (std::set<int>{40, 41})) << "backup draws ignore the filters and repeat";
  EXPECT_TRUE(log().Has("Backup chalenge count : 2"));
  // Draws from the backup list leave no trace in the seen list, which is why they can repeat
  // without a reset.
  EXPECT_EQ(Seen(), "<none>");

  GameData::BackupChallenges().clear();
  EXPECT_FALSE(selector.NextChallenge(empty, false).has_value());
  EXPECT_TRUE(log().Contains("the pack and the backup list are both empty"));
}

TEST_F(ChallengeSelectorTest, NextCategoryDrawsAChosenPackOrTheCatalogueFirst) {
  ChallengeSelector selector;
  EXPECT_EQ(selector.NextCategory(), nullptr);
  GameData::Levels() = {Pack({}, 1), Pack({}, 2)};
  ASSERT_NE(selector.NextCategory(), nullptr);
  // Compares addresses: the result points into GameData and is not a copy, so it is valid only as
  // long as that list keeps its elements in place.
  EXPECT_EQ(selector.NextCategory(), &GameData::Levels()[0]);

  GameData::SelectedCategories() = {Pack({}, 3), Pack({}, 4), Pack({}, 5)};
  std::set<int> drawn;
  for (int k = 0; k < 60; ++k) drawn.insert(selector.NextCategory()->main_category);
  // The catalogue still holds 1 and 2, and neither may appear once packs have been chosen.
  EXPECT_EQ(drawn, (std::set<int>{3, 4, 5}));
}

TEST_F(ChallengeSelectorTest, OpeningShufflesEveryChosenPackInPlace) {
  std::vector<Challenge> list;
  for (int id = 1; id <= 20; ++id) list.push_back(Make(id, "{Player1}"));
  GameData::SelectedCategories() = {Pack(list, 1), Pack(list, 2)};
  ChallengeSelector selector;
  selector.Open();
  for (const Category& pack : GameData::SelectedCategories()) {
    std::vector<int> ids = Ids(pack);
    // With twenty cards, a shuffle that leaves the order unchanged is practically impossible.
    // Sorting afterwards shows that no card was lost or doubled.
    EXPECT_NE(ids, Ids(Pack(list)));
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, Ids(Pack(list)));
  }
}

TEST_F(ChallengeSelectorTest, APackFilledAfterOpeningIsDrawnInTheOrderReceived) {
  GameData::SelectedCategories() = {Pack({})};
  ChallengeSelector selector;
  selector.Open();
  Category& pack = GameData::SelectedCategories()[0];
  // Open found the pack empty and had nothing to shuffle. Cards that arrive later keep their order
  // until a reset.
  for (int id : {5, 3, 9, 1}) pack.challenges.push_back(Make(id, "{Player1} x"));
  std::vector<int> drawn;
  for (int k = 0; k < 4; ++k) drawn.push_back(Draw(selector, pack, false));
  EXPECT_EQ(drawn, (std::vector<int>{5, 3, 9, 1}));
}

// --- custom challenges --------------------------------------------------------------------

class CustomChallengeTest : public ChallengeSelectorTest {
 protected:
  void SetUp() override {
    ChallengeSelectorTest::SetUp();
    // One player challenge and one group challenge with ids that are not 0, so a pack card can be
    // told from a custom one, which is dealt with id 0.
    GameData::SelectedCategories() = {
        Pack({Make(1, "{Player1} sings"), Make(2, "Everyone sings")})};
  }
  // Opens a selector over the file and lets the load finish.
  std::unique_ptr<ChallengeSelector> OpenScreen(std::vector<int> cardNumbers = {9, 20}) {
    auto selector = std::make_unique<ChallengeSelector>(std::move(cardNumbers));
    selector->Open();
    engine::Current().RunFrames(2);
    return selector;
  }
  std::optional<Challenge> Card(ChallengeSelector& selector, int cardNumber, bool bAll) {
    // The selector goes by the number of finished cards, so card 9 is drawn when 8 are done.
    GameData::QuestionDone() = cardNumber - 1;
    return selector.NextChallenge(GameData::SelectedCategories()[0], bAll);
  }
};

TEST_F(CustomChallengeTest, LoadsSwitchedOnChallengesOnALaterFrame) {
  WriteCustomFile(
      {{"{Player1} hums", 111111, 1}, {"off", 222222, 0}, {"Everyone hums", 333333, 1}});
  ChallengeSelector selector;
  selector.Open();
  EXPECT_TRUE(selector.customChallenges().empty()) << "the read waits for a frame";
  engine::Current().RunFrames(1);
  ASSERT_EQ(selector.customChallenges().size(), 2u);
  EXPECT_EQ(selector.customChallenges()[0].id, 111111);
  EXPECT_EQ(selector.customChallenges()[1].id, 333333);
  EXPECT_TRUE(log().Has("Custom challenge count : 2"));
}

TEST_F(CustomChallengeTest, MissingOrBrokenFileGivesNoCustomChallenges) {
  auto selector = OpenScreen();
  EXPECT_TRUE(log().Has("Custom challenge count : 0"));

  ASSERT_TRUE(ctx().Files().WriteText(dataDir() + "/CustomChallenges.json", "[{\"content\":"));
  // Clears the count logged by the first load, so the zero checked below must come from the broken
  // file.
  log().Clear();
  selector = OpenScreen();
  EXPECT_TRUE(selector->customChallenges().empty());
  EXPECT_TRUE(log().Contains("Parse error : "));
  EXPECT_TRUE(log().Has("Custom challenge count : 0"));
}

TEST_F(CustomChallengeTest, ALoadStartedAgainReplacesThePendingOne) {
  WriteCustomFile({{"{Player1} hums", 111111, 1}});
  ChallengeSelector selector;
  selector.Open();
  // The first load is still waiting for its frame. If both ran to the end, the list would hold the
  // challenge twice.
  selector.LoadCustomChallengesLocal();
  engine::Current().RunFrames(2);
  EXPECT_EQ(selector.customChallenges().size(), 1u) << "one copy, so it comes once per screen";
}

TEST_F(CustomChallengeTest, LoadStopsWhenTheScreenGoesFirst) {
  WriteCustomFile({{"{Player1} hums", 111111, 1}});
  auto selector = std::make_unique<ChallengeSelector>();
  selector->Open();
  // Destroyed before any frame has run, so the waiting load must end with it and never reach the
  // line that logs the count.
  selector.reset();
  engine::Current().RunFrames(3);
  EXPECT_FALSE(log().Contains("Custom challenge count"));
}

TEST_F(CustomChallengeTest, TriedFirstOnTheConfiguredCardsOnly) {
  WriteCustomFile({{"{Player1} hums", 111111, 1}, {"Everyone hums", 333333, 1}});
  const struct {
    std::vector<int> cardNumbers;
    int card;
    bool bAll;
    const char* expected;  // custom text, or nullptr for a pack challenge
  } cases[] = {
      {{9, 20}, 9, false, "{Player1} hums"},
      {{9, 20}, 20, true, "Everyone hums"},
      {{9, 20}, 10, false, nullptr},
      {{9, 20}, 1, true, nullptr},
      {{9, 20, 3}, 3, false, "{Player1} hums"},
  };
  for (const auto& c : cases) {
    // A new selector for every case, because a custom challenge that has been dealt is gone until
    // the screen opens again.
    auto selector = OpenScreen(c.cardNumbers);
    auto drawn = Card(*selector, c.card, c.bAll);
    ASSERT_TRUE(drawn.has_value());
    if (c.expected) {
      EXPECT_EQ(drawn->text, c.expected) << "card " << c.card;
      // The id from the file, 111111, is not passed on; the card carries 0 instead.
      EXPECT_EQ(std::tie(drawn->id, drawn->timer, drawn->players_min), std::make_tuple(0, 0, 0));
      EXPECT_TRUE(drawn->title.empty());
    } else {
      EXPECT_NE(drawn->id, 0) << "card " << c.card;
    }
  }
}

TEST_F(CustomChallengeTest, GroupTurnWithOnlyAPlayerChallengeFallsThroughToThePack) {
  WriteCustomFile({{"{Player1} hums", 111111, 1}});
  auto selector = OpenScreen();
  log().Clear();
  Random replay = ctx().Rng();
  // Repeats on the copy what the draw should take from the generator: three tries on a list of
  // one, each finding a player challenge on a group turn. A further random call inside the
  // selector would break the comparison below.
  for (int attempt = 0; attempt < 3; ++attempt) replay.Range(0, 1);
  auto drawn = Card(*selector, 9, true);
  ASSERT_TRUE(drawn.has_value());
  EXPECT_EQ(ctx().Rng().NextU64(), replay.NextU64()) << "three custom draws, none for the pack";
  EXPECT_EQ(drawn->id, 2) << "the pack's group challenge";
  EXPECT_TRUE(log().Has("Get Custom challenge, 8"));
  EXPECT_EQ(selector->customChallenges().size(), 1u) << "the custom challenge stays for later";
}

TEST_F(CustomChallengeTest, ACustomChallengeComesOncePerGameScreen) {
  WriteCustomFile({{"{Player1} hums", 111111, 1}});
  auto selector = OpenScreen();
  EXPECT_EQ(Card(*selector, 9, false)->text, "{Player1} hums");
  log().Clear();
  // Card 20 is a custom card too, but the only custom challenge went out on card 9, so the pack's
  // player challenge takes its place.
  EXPECT_EQ(Card(*selector, 20, false)->id, 1);
  EXPECT_TRUE(log().Has("Custom challenge = 0"));

  selector = OpenScreen();  // the game screen opens again
  EXPECT_EQ(Card(*selector, 9, false)->text, "{Player1} hums");
}

// Earlier games saw cards 1 to 4; this game deals 5 and 6, then the pack resets. The new order
// deals the cards of earlier games before it comes back to 5 and 6, and a new game forgets.
TEST_F(ChallengeSelectorTest, AResetInTheMiddleOfAGameDealsNoCardOfThatGameAgain) {
  std::vector<Challenge> cards;
  for (int id = 1; id <= 6; ++id) cards.push_back(Make(id, "{Player1} task " + std::to_string(id)));
  Category pack = Pack(cards);
  ctx().Prefs().SetString("Ids_KVL_Seen_12", "1/2/3/4");
  // No card numbers, so custom challenges stay out of this test.
  ChallengeSelector selector(std::vector<int>{});
  std::vector<int> dealt;
  for (int card = 0; card < 7; ++card) {
    // Moves the count on as a game does. The selector needs it to know that these draws belong to
    // one game.
    GameData::QuestionDone() = card;
    dealt.push_back(Draw(selector, pack, false));
  }
  EXPECT_EQ(std::set<int>(dealt.begin(), dealt.begin() + 2), (std::set<int>{5, 6}));
  // Compared as sets, because the reset shuffles the pack and the order of these four is open.
  EXPECT_EQ(std::set<int>(dealt.begin() + 2, dealt.begin() + 6), (std::set<int>{1, 2, 3, 4}));
  // All six dealt in this game: the pack, too small for a game, deals again.
  EXPECT_NE(dealt[6], -1);

  GameData::QuestionDone() = 0;  // a new game
  // With the count at 0, the cards dealt before no longer matter, only the seen list does. If the
  // seventh card was 5, the list is 1 to 5 and this draw must give 6.
  const int first = Draw(selector, pack, false);
  EXPECT_TRUE(first == 5 || first == 6) << first;  // the seen list holds 1 to 4 and one more
}

}  // namespace
}  // namespace quillora
