// Players with identity: each player wears a colour and an avatar, handed out so nobody on the
// list shares them, changed on the player screen and stored with the roster; a roster stored
// before players had them reads as it was and shows every player with a look of its own.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scene/button.h"
#include "engine/scene/panel.h"
#include "engine/screens/screen_manager.h"
#include "models/player_identity.h"
#include "players/player_item.h"
#include "players/player_manager.h"
#include "players/player_ui.h"
#include "storage/game_data.h"
#include "storage/player_service.h"
#include "tests/support/screen_kit.h"
#include "tests/support/test_context.h"
#include "ui/player_avatar.h"

namespace quillora::testing {
namespace {

using Models::Player;

Player With(std::string name, std::string color, std::string avatar) {
  Player p(std::move(name));
  p.color = std::move(color);
  p.avatar = std::move(avatar);
  return p;
}

TEST(PlayerIdentity, EveryPlayerGetsAColourAndAnEmblemNobodyElseWears) {
  const struct {
    const char* what;
    std::vector<Player> roster;
    std::vector<std::pair<std::string, std::string>> expected;  // colour, avatar
  } rows[] = {
      {"an older roster: none has one",
       {Player("Anna"), Player("Ben"), Player("Cleo")},
       {{"coral", "star"}, {"sky", "heart"}, {"gold", "moon"}}},
      {"chosen ones stay; the others take what is free",
       {Player("Anna"), With("Ben", "coral", "star"), Player("Cleo")},
       {{"sky", "heart"}, {"coral", "star"}, {"gold", "moon"}}},
      {"an unknown key is replaced, a known one kept",
       {With("Anna", "plaid", "moon"), With("Ben", "teal", "dragon")},
       {{"coral", "moon"}, {"teal", "star"}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<Player> roster = row.roster;
    Models::AssignIdentities(roster);
    ASSERT_EQ(roster.size(), row.expected.size());
    for (size_t i = 0; i < roster.size(); ++i) {
      EXPECT_EQ(roster[i].color, row.expected[i].first) << roster[i].name;
      EXPECT_EQ(roster[i].avatar, row.expected[i].second) << roster[i].name;
      EXPECT_EQ(roster[i].name, row.roster[i].name);
    }
  }
  // Ten players, ten colours, ten emblems.
  std::vector<Player> ten;
  for (int i = 0; i < 10; ++i) ten.emplace_back("P" + std::to_string(i));
  Models::AssignIdentities(ten);
  std::set<std::string> colors, avatars;
  for (const Player& p : ten) colors.insert(p.color), avatars.insert(p.avatar);
  EXPECT_EQ(colors.size(), 10u);
  EXPECT_EQ(avatars.size(), 10u);
}

TEST(PlayerIdentity, TheNextKeySkipsWhatOthersWearAndWrapsAround) {
  const auto& keys = Models::PlayerColorKeys();
  EXPECT_EQ(Models::NextKey(keys, "coral", {}), "sky");
  EXPECT_EQ(Models::NextKey(keys, "coral", {"sky", "gold"}), "violet");
  EXPECT_EQ(Models::NextKey(keys, keys.back(), {}), keys.front());
  EXPECT_EQ(Models::NextKey(keys, "plaid", {}), keys.front()) << "an unknown key starts over";
}

class Blank : public engine::Screen {};

class PlayerIdentityScreenTest : public ContextTest {
 protected:
  TestContextOptions Options() const override {
    TestContextOptions o;
    o.sqlitePrefs = true;
    return o;
  }
  void OpenPlayerScreen() {
    MakeRemoteConfigReady({{"PlayerScreen", "Manual"}});
    auto& screens = engine::ScreenManager::Current();
    screens.Register("Player", [] { return std::make_unique<PlayerManager>(); });
    screens.Register("Level", [] { return std::make_unique<Blank>(); });
    screens.LoadScreen("Player");
    ASSERT_TRUE(RunFramesUntil([&] { return List() && List()->RosterShown(); }));
    engine::Current().RunFor(2);
  }
  PlayerUI* List() {
    auto* screen = dynamic_cast<PlayerManager*>(engine::ScreenManager::Current().CurrentScreen());
    return screen ? screen->List() : nullptr;
  }
  PlayerItem* Row(const std::string& name) {
    for (PlayerItem* row : List()->Rows())
      if (row->GetPlayer()->name == name) return row;
    return nullptr;
  }
  static engine::Color BadgeColor(PlayerItem& row) {
    return row.GetNode().Find("Badge")->GetComponent<engine::Panel>()->color;
  }
};

// A roster stored before players had colours and avatars (only name, isRandomName, nameKey):
// it reads as it was, shows each player with a look of its own, and the player screen stores
// the looks with its next change; a tap on the badge gives another emblem, a tap on its dot
// another colour, both stored at once and nobody else's.
TEST_F(PlayerIdentityScreenTest, AnOlderRosterShowsDefaultsAndTheScreenChangesAndStoresLooks) {
  ctx().Prefs().SetString(GameData::kPlayerListKey,
                          R"([{"name":"Anna","isRandomName":false,"nameKey":null},)"
                          R"({"name":"Ben","isRandomName":false,"nameKey":null}])");
  const std::vector<Player> read = PlayerService::LoadPlayerList();
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].color, "");
  EXPECT_EQ(read[0].avatar, "");
  GameData::Players() = read;
  const ui::PlayerLook anna = ui::LookOfName("Anna"), ben = ui::LookOfName("Ben");
  EXPECT_NE(anna.color, ben.color);
  EXPECT_NE(anna.emblem, ben.emblem);
  EXPECT_EQ(anna.color, ui::PlayerColor("coral"));

  OpenPlayerScreen();
  PlayerItem* row = Row("Ben");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(BadgeColor(*row), ui::PlayerColor("sky"));
  engine::Node* badge = row->GetNode().Find("Badge");
  ASSERT_TRUE(badge->GetComponent<engine::Button>()->Click());
  ASSERT_TRUE(badge->Find("ColorDot")->GetComponent<engine::Button>()->Click());
  engine::Current().RunFrames(2);
  EXPECT_EQ(BadgeColor(*row), ui::PlayerColor("gold")) << "the colour after sky nobody wears";

  const std::vector<Player> stored = PlayerService::LoadPlayerList();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].color, "coral");
  EXPECT_EQ(stored[0].avatar, "star");
  EXPECT_EQ(stored[1].color, "gold");
  EXPECT_EQ(stored[1].avatar, "moon") << "the emblem after heart nobody wears";
  EXPECT_EQ(GameData::Players(), stored) << "the game plays with what the screen stored";
}

// A new player wears what nobody on the list wears yet.
TEST_F(PlayerIdentityScreenTest, ANewPlayerWearsAFreeLook) {
  GameData::Players() = {With("Anna", "coral", "heart")};
  PlayerService::SavePlayers(GameData::Players());
  OpenPlayerScreen();
  List()->TryAddPlayer();
  ASSERT_NE(List()->ActiveRow(), nullptr);
  TypeAndCommit(*List()->ActiveRow()->tmpInputField, "Ben");
  engine::Current().RunFrames(2);
  const std::vector<Player> stored = PlayerService::LoadPlayerList();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1].name, "Ben");
  EXPECT_EQ(stored[1].color, "sky");
  EXPECT_EQ(stored[1].avatar, "star");
}

}  // namespace
}  // namespace quillora::testing
