// The players' looks in the game: each slice's name wears its player's avatar, the name shown
// after the spin and the card wear the chosen player's (the group's on a group turn), and the
// ranking's rows their players'.

#include <gtest/gtest.h>

#include "engine/scene/image.h"
#include "engine/scene/panel.h"
#include "engine/scene/text_label.h"
#include "game/game_over.h"
#include "game/game_result.h"
#include "models/player_identity.h"
#include "tests/game/game_screen_fixture.h"
#include "ui/player_avatar.h"

namespace quillora::testing {
namespace {

class PlayerLooksInGameTest : public GameScreenTest {
 protected:
  // The roster of the fixture, each player with a look of its own.
  void GiveLooks() {
    Models::AssignIdentities(GameData::Players());
    // One player changed hers on the player screen.
    GameData::Players()[0].color = "teal";
    GameData::Players()[0].avatar = "crown";
  }
  static void ExpectLook(const engine::Node& avatar, const ui::PlayerLook& look,
                         const std::string& where) {
    EXPECT_EQ(avatar.GetComponent<engine::Panel>()->color, look.color) << where;
    const engine::Node* emblem = avatar.Find("Emblem");
    ASSERT_NE(emblem, nullptr) << where;
    EXPECT_EQ(emblem->GetComponent<engine::Image>()->picture, look.emblem) << where;
  }
};

TEST_F(PlayerLooksInGameTest, SlicesTheNameTheCardAndTheRankingWearThePlayersLooks) {
  GiveLooks();
  GameScreen& screen = OpenGame();
  // Every slice's name, by the slice's entry.
  const std::vector<std::string>& names = screen.Builder().playerNames;
  engine::Node* labels = screen.Layout().wheelLabels.Get();
  ASSERT_NE(labels, nullptr);
  ASSERT_EQ(labels->ChildCount(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    const engine::Node* avatar = labels->Child(i).Find("Avatar");
    ASSERT_NE(avatar, nullptr) << names[i];
    ExpectLook(*avatar, ui::LookOfName(names[i]), "slice of " + names[i]);
  }
  EXPECT_EQ(ui::LookOfName("Anna").color, ui::PlayerColor("teal"));
  EXPECT_EQ(ui::LookOfName(GameData::AllPlayerText()).emblem, ui::GroupLook().emblem);

  // A turn: the name's avatar and the card's are the chosen entry's.
  ASSERT_TRUE(UntilSpinReady());
  screen.Game().Spin();
  ASSERT_TRUE(RunUntil([&] { return screen.Layout().namePanel->ActiveSelf(); }, 10));
  const ui::PlayerLook chosen = ui::LookOfName(screen.Game().currentPlayer);
  ExpectLook(*screen.Layout().nameAvatar.Get(), chosen, "name of " + screen.Game().currentPlayer);
  ASSERT_TRUE(RunUntil([&] { return screen.Game().Card() && screen.Game().Card()->Settled(); }));
  ExpectLook(*screen.Game().Card()->Root()->Find("PlayerAvatar"), chosen, "card");

  // The ranking's rows.
  engine::Node& node = engine::ScreenManager::Current().CurrentScreen()->AddOverlay(
      *screen.Layout().gameOverClassicTemplate.Get());
  node.SetActive(true);
  GameOver classic(node);
  classic.Show({{"Anna", 0, 3}, {"Ben", 0, 5}, {"Cleo", 0, 1}, {GameData::AllPlayerText(), 0, 2}});
  for (engine::Node* row : classic.Rows()) {
    const std::string name = row->FindComponent<engine::Text>("Name")->GetText();
    ExpectLook(*row->Find("Avatar"), ui::LookOfName(name), "ranking row of " + name);
  }
}

}  // namespace
}  // namespace quillora::testing
