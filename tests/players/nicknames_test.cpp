/*
 * Checks how automatic players get their names and how they are told from typed ones. A
 * NicknamePool shuffles keys, draws one that no player in the roster holds and turns it into a
 * nickname through the localization table. Special compares player names with a nickname list that
 * has to be set up first. One fixture sets its own terms, the other uses the shipped data.
 */
#include <gtest/gtest.h>

#include <set>

#include "players/nickname_pool.h"
#include "storage/auto_name_count.h"
#include "storage/game_data.h"
#include "tests/support/test_context.h"

namespace quillora {
namespace {

using Models::Player;

// Makes a roster entry that occupies a key: flag and key are set together, as MakeAutoPlayer sets
// them, and the name matches no nickname.
Player Holding(const char* key) {
  Player p(std::string("Holder of ") + key);
  p.isRandomName = true;
  p.nameKey = key;
  return p;
}

class NicknameTest : public testing::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    // SetTerm takes its texts in the order of the languages here, English then French.
    ASSERT_TRUE(ctx().Localization().Load(R"({"languages":["English","French"],"terms":{}})"));
    ASSERT_TRUE(ctx().Localization().SetCurrentLanguage("English"));
  }
};

TEST_F(NicknameTest, KeyListIsTrimmedShuffledAndSkipsBlankLines) {
  NicknamePool pool;
  pool.CreateNameList("nickname0\r\n nickname1 \n\nnickname2\nnickname3\n");
  const std::set<std::string> keys(pool.Keys().begin(), pool.Keys().end());
  EXPECT_EQ(keys, (std::set<std::string>{"nickname0", "nickname1", "nickname2", "nickname3"}));
  EXPECT_EQ(pool.Keys().size(), 4u);

  // Over many shuffles every key reaches the front: the order really is drawn.
  std::set<std::string> firsts;
  // With a uniform shuffle, a given key misses the front 100 times with a chance of 0.75^100,
  // about 3 in 10^13.
  for (int i = 0; i < 100; ++i) {
    pool.CreateNameList("a\nb\nc\nd");
    firsts.insert(pool.Keys().front());
  }
  EXPECT_EQ(firsts.size(), 4u);
}

TEST_F(NicknameTest, HandsOutOnlyFreeKeysAndStopsWhenNoneIsLeft) {
  NicknamePool pool;
  pool.CreateNameList("a\nb\nc");
  const std::vector<Player> roster{Holding("a"), Holding("c")};
  // Drawing reserves nothing: the same roster leaves b free each time.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(pool.GetRandomNameKey(roster), "b");

  // As many players as keys, or every key taken through duplicates: nothing is drawn.
  EXPECT_EQ(pool.GetRandomNameKey({Holding("a"), Player("Typed"), Player("Other")}), "");
  // Two players against four lines, so the roster is not as long as the list; the result is empty
  // because a and b are both held.
  pool.CreateNameList("a\na\nb\nb");
  EXPECT_EQ(pool.GetRandomNameKey({Holding("a"), Holding("b")}), "");
  NicknamePool empty;
  EXPECT_EQ(empty.GetRandomNameKey({}), "");
}

TEST_F(NicknameTest, AutomaticPlayerTakesTheNicknameOfItsKey) {
  ctx().Localization().SetTerm("PlayerNickNames/nickname4", {"Captain Fizz", "Capitaine Bulle"});
  NicknamePool pool;
  pool.CreateNameList("nickname4");
  const auto player = pool.MakeAutoPlayer({});
  ASSERT_TRUE(player.has_value());
  EXPECT_EQ(player->name, "Captain Fizz");
  EXPECT_TRUE(player->isRandomName);
  EXPECT_EQ(player->nameKey, "nickname4");

  EXPECT_FALSE(pool.MakeAutoPlayer({*player}).has_value());
  EXPECT_TRUE(log().Has("No more random names available."));
}

TEST_F(NicknameTest, CountsNamesFromThePoolOfTheStartupLanguage) {
  for (int i = 0; i < Special::kAutoNameCount; ++i)
    ctx().Localization().SetTerm("PlayerNickNames/nickname" + std::to_string(i),
                                 {"Nick " + std::to_string(i), "Surnom " + std::to_string(i)});
  Special::SetupAutoNameList();
  EXPECT_TRUE(log().Has("SetupAutoNameList, count : 39"));
  EXPECT_EQ(Special::AutoNameList().back(), "Nick 38");

  // A suffixed nickname and a nickname from another language count as typed.
  GameData::Players() = {Player("Nick 0"), Player("Nick 38"), Player("Nick 0 1"),
                         Player("Surnom 5"), Player("Anna")};
  // Nick 0 and Nick 38 match the list in full; the other three do not, and 2 + 3 covers all five.
  EXPECT_EQ(Special::CountPlayerAutoName(), 2);
  EXPECT_EQ(Special::CountPlayerManualName(), 3);

  // The pool keeps the language it was built in.
  ASSERT_TRUE(ctx().Localization().SetCurrentLanguage("French"));
  // Looked up in French, only Surnom 5 would match and the count would be 1.
  EXPECT_EQ(Special::CountPlayerAutoName(), 2);
}

}  // namespace
}  // namespace quillora

namespace quillora {
namespace {

// The shipped key list and table: every key names a nickname, and every nickname counts as one.
class ShippedNicknameTest : public testing::ContextTest {};

TEST_F(ShippedNicknameTest, ShippedKeysNameTheCountedNicknames) {
  NicknamePool pool;
  pool.CreateNameList();
  ASSERT_EQ(pool.Keys().size(), static_cast<size_t>(Special::kAutoNameCount));
  Special::SetupAutoNameList();

  std::vector<Models::Player> roster;
  // Each player made joins the roster and takes its key, so the loop ends once no key is free.
  while (auto player = pool.MakeAutoPlayer(roster)) {
    EXPECT_FALSE(player->name.empty()) << *player->nameKey;
    roster.push_back(*player);
  }
  EXPECT_EQ(roster.size(), static_cast<size_t>(Special::kAutoNameCount));
  GameData::Players() = roster;
  EXPECT_EQ(Special::CountPlayerAutoName(), Special::kAutoNameCount);
  EXPECT_FALSE(log().Contains("not found"));
}

}  // namespace
}  // namespace quillora
