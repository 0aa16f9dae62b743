/*
 * Checks how GameData::LoadPreviousPlayerList brings a roster back: it converts two older stored
 * forms into the PlayerList key, removes their keys and fills GameData::Players(). The tests write
 * raw preference text and load it; several then clear the players and load again, which tells a
 * stored result from one held only in memory. The bound of ten players and a start with nothing
 * stored are covered too.
 */
#include "storage/roster_storage.h"

#include <gtest/gtest.h>

#include "storage/game_data.h"
#include "storage/player_service.h"
#include "tests/support/test_context.h"

namespace quillora {
namespace {

using Models::Player;

// Both fields are set because the comparison with a converted player covers the random-name flag
// and the key as well as the name.
Player Nick(const char* name, const char* key) {
  Player p(name);
  p.isRandomName = true;
  p.nameKey = key;
  return p;
}

class RosterStorageTest : public testing::ContextTest {
 protected:
  PreferenceStore& prefs() { return ctx().Prefs(); }
};

TEST_F(RosterStorageTest, ConvertsTheOlderStoredForms) {
  const struct {
    const char* name;
    const char* namesList;   // "LastPlayerListSaved", or nullptr
    const char* playerList;  // "LastPlayerListSaved_2", or nullptr
    std::vector<Player> expected;
    // A fragment that must turn up in the log by the end of both loads.
    const char* logLine;
  } cases[] = {
      {"names",
       R"({"array":["Anna","Ben"]})",
       nullptr,
       {Player("Anna"), Player("Ben")},
       "PlayerCount : 2"},
      {"broken names", R"({"array":["Anna",)", nullptr, {}, "Parse error : "},
      {"players",
       nullptr,
       R"({"players":[{"name":"Fox","isRandomName":true,"nameKey":"nickname2"},{"name":"Ben"}]})",
       {Nick("Fox", "nickname2"), Player("Ben")},
       "Loaded player: Fox, random: True"},
      {"empty players", nullptr, R"({"players":[]})", {}, "Loaded 0 players, json : "},
      {"no players key", nullptr, R"({"other":1})", {}, "Loaded 0 players"},
      {"empty text", nullptr, "", {}, "PlayerCount : 0"},
      // Both present: the second form is converted last and wins.
      {"both",
       R"({"array":["Old"]})",
       R"({"players":[{"name":"New"}]})",
       {Player("New")},
       "PlayerCount : 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prefs().DeleteAll();
    log().Clear();
    // A leftover that has to go: rows that convert to nothing expect an empty roster, not this
    // player.
    GameData::Players() = {Player("Before")};
    // A nullptr leaves the key unset, which is not the same as the "empty text" row, where the key
    // exists and holds "".
    if (c.namesList) prefs().SetString("LastPlayerListSaved", c.namesList);
    if (c.playerList) prefs().SetString("LastPlayerListSaved_2", c.playerList);

    GameData::LoadPreviousPlayerList();

    EXPECT_EQ(GameData::Players(), c.expected);
    EXPECT_FALSE(prefs().HasKey("LastPlayerListSaved"));
    EXPECT_FALSE(prefs().HasKey("LastPlayerListSaved_2"));
    // The key is written even when the conversion yields no players. With the older keys gone, the
    // second load below has only this one to read.
    ASSERT_TRUE(prefs().HasKey("PlayerList"));
    GameData::Players().clear();
    GameData::LoadPreviousPlayerList();
    EXPECT_EQ(GameData::Players(), c.expected) << "converted roster is stored";
    EXPECT_TRUE(log().Contains(c.logLine)) << c.logLine;
  }
}

// A stored roster past the players screen's bound keeps its first ten, with a line, and is
// stored so.
TEST_F(RosterStorageTest, AStoredRosterPastTenPlayersKeepsItsFirstTen) {
  std::vector<Player> twelve;
  for (int i = 0; i < 12; ++i) twelve.emplace_back("P" + std::to_string(i));
  // Saving does not apply the bound: the load still finds all 12, as its log line says, then keeps
  // P0 to P9 and drops P10 and P11.
  PlayerService::SavePlayers(twelve);
  GameData::LoadPreviousPlayerList();
  EXPECT_EQ(GameData::Players(), std::vector<Player>(twelve.begin(), twelve.begin() + 10));
  EXPECT_TRUE(log().Contains("roster of 12 players is cut to its first 10"));
  GameData::Players().clear();
  GameData::LoadPreviousPlayerList();
  EXPECT_EQ(GameData::Players().size(), 10u);
}

// The second form is not valid JSON, so it replaces nothing and Anna stays, but its key is removed
// all the same. Her stored entry has no color or avatar and still loads equal to a plain
// Player("Anna").
TEST_F(RosterStorageTest, UnreadableSecondFormKeepsTheCurrentRoster) {
  prefs().SetString("PlayerList", R"([{"name":"Anna","isRandomName":false,"nameKey":null}])");
  prefs().SetString("LastPlayerListSaved_2", "{players:");
  GameData::LoadPreviousPlayerList();
  EXPECT_EQ(GameData::Players(), std::vector<Player>{Player("Anna")});
  EXPECT_FALSE(prefs().HasKey("LastPlayerListSaved_2"));
}

TEST_F(RosterStorageTest, NothingStoredKeepsPlayersAndSaveWritesThem) {
  GameData::Players() = {Player("Anna"), Player("Ben")};
  GameData::LoadPreviousPlayerList();
  EXPECT_EQ(GameData::Players().size(), 2u);
  // A load that finds no stored form writes nothing either; the key appears only with the explicit
  // save below.
  EXPECT_FALSE(prefs().HasKey("PlayerList"));

  GameData::SavePlayerList();
  GameData::Players().clear();
  GameData::LoadPreviousPlayerList();
  EXPECT_EQ(GameData::Players(), (std::vector<Player>{Player("Anna"), Player("Ben")}));
}

}  // namespace
}  // namespace quillora
