/*
 * Checks how the player roster gets its unique names, is stored as JSON under the PlayerList key
 * and is read back. The tests share the remembered list that PlayerService::PlayerList() returns
 * by reference, so they set or clear it themselves before checking what a call leaves there. The
 * last fixture turns on the SQLite store, because its roster has to outlive a restart.
 */
#include "storage/player_service.h"

#include <gtest/gtest.h>

#include "storage/game_data.h"
#include "tests/support/test_context.h"

namespace quillora {
namespace {

using Models::Player;

std::vector<Player> Named(std::initializer_list<const char*> names) {
  std::vector<Player> players;
  for (const char* n : names) players.emplace_back(n);
  return players;
}

class PlayerServiceTest : public testing::ContextTest {};

// The result keeps the requested spelling, not the taken one. With "Bob" and "bob 1" taken, a
// request for "Bob" finds both "Bob" and "Bob 1" in use whatever their case, and gets "Bob 2". A
// free name comes back unchanged, and a trailing space makes "Anna " a different name from "Anna".
TEST_F(PlayerServiceTest, UniqueNamesIgnoreLetterCaseAndCountUp) {
  const struct {
    std::vector<Player> taken;
    const char* requested;
    const char* expected;
  } cases[] = {
      {Named({"Bob"}), "bob", "bob 1"},
      {Named({"Bob", "bob 1"}), "Bob", "Bob 2"},
      {Named({"anna", "Anna 1"}), "Anna", "Anna 2"},
      {Named({"Anna"}), "Ben", "Ben"},
      {Named({}), "Anna", "Anna"},
      {Named({"Анна", "ölja", "ΣΟΦΊΑ"}), "анна", "анна 1"},
      {Named({"Анна", "ölja", "ΣΟΦΊΑ"}), "Ölja", "Ölja 1"},
      {Named({"Анна", "ölja", "ΣΟΦΊΑ"}), "σοφία", "σοφία 1"},
      {Named({"Łucja"}), "łucja", "łucja 1"},
      {Named({"Anna"}), "Anna ", "Anna "},
      // Every script folds, not only Latin, Greek and Cyrillic.
      {Named({"\xE1\xBA\xA0nh"}), "\xE1\xBA\xA1nh", "\xE1\xBA\xA1nh 1"},  // Ạnh, ạnh
      {Named({"\xC7\x8D"}), "\xC7\x8E", "\xC7\x8E 1"},                    // Ǎ, ǎ
      {Named({"\xC6\x8F"}), "\xC9\x99", "\xC9\x99 1"},                    // Ə, ə
      {Named({"\xEF\xBC\xA1"}), "\xEF\xBD\x81", "\xEF\xBD\x81 1"},        // Ａ, ａ
      {Named({"\xD4\xB1"}), "\xD5\xA1", "\xD5\xA1 1"},                    // Ա, ա
      {Named({"\xC7\x85"}), "\xC7\x86", "\xC7\x86 1"},                    // ǅ, ǆ
      {Named({"\xCE\xA3\xCE\xA9\xCE\xA3"}), "\xCF\x83\xCF\x89\xCF\x82",
       "\xCF\x83\xCF\x89\xCF\x82 1"},  // ΣΩΣ, σως
      // Different names stay different.
      {Named({"\xC3\x9F"}), "ss", "ss"},       // ß, ss
      {Named({"e"}), "\xC3\xA9", "\xC3\xA9"},  // e, é
  };
  for (const auto& c : cases) {
    // Assigning through the reference replaces the whole list, so no name carries over from the
    // row before.
    PlayerService::PlayerList() = c.taken;
    EXPECT_EQ(PlayerService::GetUniqueName(c.requested), c.expected) << c.requested;
  }
}

TEST_F(PlayerServiceTest, SavesTheRosterInItsStoredForm) {
  // Anna keeps the defaults and fox fills each field, so the stored text pins both: an unset
  // nameKey becomes null, unset color and avatar become empty strings.
  Player fox("Fox");
  fox.isRandomName = true;
  fox.nameKey = "nickname3";
  fox.color = "gold";
  fox.avatar = "crown";
  PlayerService::SavePlayers({Player("Anna"), fox});
  EXPECT_EQ(ctx().Prefs().GetString("PlayerList"),
            R"([{"name":"Anna","isRandomName":false,"nameKey":null,"color":"","avatar":""},)"
            R"({"name":"Fox","isRandomName":true,"nameKey":"nickname3","color":"gold",)"
            R"("avatar":"crown"}])");
  EXPECT_EQ(PlayerService::PlayerList().size(), 2u);

  // Cleared so that the roster can only come back from the stored text.
  PlayerService::PlayerList().clear();
  const auto loaded = PlayerService::LoadPlayerList();
  EXPECT_EQ(loaded, (std::vector<Player>{Player("Anna"), fox}));
  EXPECT_EQ(PlayerService::PlayerList(), loaded);
}

TEST_F(PlayerServiceTest, MissingEmptyOrBrokenStoredRosterLoadsEmpty) {
  PlayerService::PlayerList() = Named({"Kept"});
  EXPECT_TRUE(PlayerService::LoadPlayerList().empty());
  EXPECT_EQ(PlayerService::PlayerList(), Named({"Kept"})) << "no key: remembered list unchanged";

  for (const char* stored :
       {"", "not json", "null", R"({"name":"Anna"})", R"([{"name":["Anna"]}])", "[1,2]"}) {
    // A key that is present but unusable differs from a missing one: the remembered list is
    // emptied too, so "Kept" must be gone. The rows include valid JSON of the wrong shape, such as
    // a name that is an array.
    PlayerService::PlayerList() = Named({"Kept"});
    ctx().Prefs().SetString("PlayerList", stored);
    EXPECT_TRUE(PlayerService::LoadPlayerList().empty()) << stored;
    EXPECT_TRUE(PlayerService::PlayerList().empty()) << stored;
  }
}

class PlayerServiceSqliteTest : public testing::ContextTest {
  testing::TestContextOptions Options() const override {
    testing::TestContextOptions o;
    o.sqlitePrefs = true;
    return o;
  }
};

TEST_F(PlayerServiceSqliteTest, RosterSurvivesARestart) {
  PlayerService::SavePlayers(Named({"Anna", "Ben", "Cleo"}));
  Restart();
  // The restart loses the remembered list; the names return only when LoadPlayerList reads the
  // store.
  EXPECT_TRUE(PlayerService::PlayerList().empty());
  EXPECT_EQ(PlayerService::LoadPlayerList(), Named({"Anna", "Ben", "Cleo"}));
}

}  // namespace
}  // namespace quillora
