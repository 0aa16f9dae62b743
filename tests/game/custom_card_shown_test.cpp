// The group's own challenges in a played game: a switched-on one comes on the configured card
// (the 9th), filled in with the names in bold, the drawn sips and the language's sip words.

#include <algorithm>
#include <optional>

#include "custom/custom_challenge_file.h"
#include "engine/scene/image.h"
#include "engine/scene/panel.h"
#include "engine/scene/text_label.h"
#include "game/game_result.h"
#include "game/layout/layout_kit.h"
#include "storage/game_data.h"
#include "tests/game/game_screen_fixture.h"
#include "tests/support/screen_kit.h"
#include "ui/player_avatar.h"

namespace quillora::testing {
namespace {

class CustomCardShownTest : public GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    engine::ScreenManager::Current().Register("Blank",
                                              [] { return std::make_unique<engine::Screen>(); });
  }
};

TEST_F(CustomCardShownTest, TheNinthCardIsTheGroupsOwnFilledIn) {
  // One for a player's turn and one for the group's, so card 9 finds one whoever it falls on.
  ASSERT_TRUE(CustomChallengeFile::Save(
      {{"<b>{Player1}</b> and <b>{Player2}</b> swap glasses: {sips} strike(s) each.", 123456, 1},
       {"Everybody takes {sips} strike(s) for <b>{Player2}</b>.", 234567, 1},
       {"{Player1} never comes: switched off.", 345678, 0}}));
  SetRoster(5);
  GameScreen& screen = OpenGame();
  std::vector<GameManager::ShownCard> shown;
  screen.Game().onCardShown = [&](const GameManager::ShownCard& card) { shown.push_back(card); };
  PlayUntilGameOver();
  ASSERT_GE(shown.size(), 9u);
  const GameManager::ShownCard& ninth = shown[8];
  const std::string& text = ninth.challenge.text;
  EXPECT_EQ(ninth.challenge.id, 0) << text;  // the group's own cards carry no pack id
  const std::string word = ninth.sips == 1 ? " strike" : " strikes";
  const std::string sips = std::to_string(ninth.sips) + word;
  if (text.rfind("<b>", 0) == 0) {  // a player's turn
    EXPECT_EQ(text.find("<b>" + ninth.player + "</b> and <b>"), 0u) << text;
    EXPECT_NE(text.find(": " + sips + " each."), std::string::npos) << text;
  } else {
    EXPECT_EQ(text.rfind("Everybody takes " + sips + " for <b>", 0), 0u) << text;
  }
  EXPECT_EQ(text.find('{'), std::string::npos) << text;
  for (const auto& card : shown)
    EXPECT_EQ(card.challenge.text.find("never comes"), std::string::npos);
}

// The group's own card wears its own look, not a pack's: its tag and colour, no vote counts
// and no rating; and the score adds what its text says, the drawn sips or none. Each row has
// one challenge for a player's turn and one for the group's, so the first card finds one.
struct OwnCard {
  const char* name;
  const char* player;
  const char* group;
  bool namesSips;
};

void PrintTo(const OwnCard& row, std::ostream* out) {
  *out << row.name;
}

class OwnCardTest : public CustomCardShownTest, public ::testing::WithParamInterface<OwnCard> {};

TEST_P(OwnCardTest, TheGroupsOwnCardLooksItsOwnAndScoresWhatItSays) {
  const OwnCard& row = GetParam();
  ASSERT_TRUE(CustomChallengeFile::Save({{row.player, 123456, 1}, {row.group, 234567, 1}}));
  MakeRemoteConfigReady({{"GameplayConfig", {{"GameDuration", 3}, {"CustomChallengeAt", {1}}}}});
  GameScreen& screen = OpenGame();
  std::optional<GameManager::ShownCard> first;
  screen.Game().onCardShown = [&](const GameManager::ShownCard& card) {
    if (!first) first = card;
  };
  ASSERT_TRUE(UntilSpinReady());
  screen.Game().Spin();
  ASSERT_TRUE(RunUntil([&] { return screen.Game().Card() && screen.Game().Card()->DoneShown(); }));
  ASSERT_TRUE(first.has_value());
  EXPECT_TRUE(first->challenge.own);
  EXPECT_EQ(first->pack, nullptr) << "a pack's look on the group's card";
  GameResult& card = *screen.Game().Card();
  EXPECT_EQ(card.Root()->FindComponent<engine::Text>("Title")->GetText(), "Your challenge");
  EXPECT_TRUE(card.Root()->Find("Title")->ActiveSelf());
  EXPECT_EQ(card.Root()->FindComponent<engine::Panel>("Header")->color,
            layout::palette::kOwnChallenge);
  EXPECT_FALSE(card.Root()->Find("Like")->ActiveSelf()) << "vote counts on the group's card";
  // Its own emblem, a quill on its own colour, where a pack shows its icon.
  engine::Node* emblem = card.Root()->Find("OwnEmblem");
  ASSERT_NE(emblem, nullptr);
  EXPECT_TRUE(emblem->ActiveInHierarchy());
  EXPECT_FALSE(card.Root()->Find("Icon")->ActiveSelf()) << "a pack icon on the group's card";
  EXPECT_EQ(emblem->GetComponent<engine::Panel>()->color, layout::palette::kOwnChallenge);
  EXPECT_EQ(emblem->Find("Emblem")->GetComponent<engine::Image>()->picture,
            ui::OwnChallengeLook().emblem);
  // The turn's totals grew by the number the card shows (the first card of the game).
  int total = 0;
  for (const Models::Result& r : screen.Game().results) total = std::max(total, r.strike);
  EXPECT_EQ(total, row.namesSips ? first->sips : 0) << first->challenge.text;
  if (row.namesSips) {
    EXPECT_NE(first->challenge.text.find("Take " + std::to_string(first->sips) + " strike"),
              std::string::npos)
        << first->challenge.text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, OwnCardTest,
    ::testing::Values(OwnCard{"WithSips", "<b>{Player1}</b> sings a song. Take {sips} strike(s).",
                              "Everybody sings a song. Take {sips} strike(s).", true},
                      OwnCard{"WithoutSips", "<b>{Player1}</b> sings a song.",
                              "Everybody sings a song.", false}),
    [](const ::testing::TestParamInfo<OwnCard>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace quillora::testing
