// The group's own challenges in a played game: a switched-on one comes on the configured card
// (the 9th), filled in with the names in bold, the drawn sips and the language's sip words.

#include "custom/custom_challenge_file.h"
#include "storage/game_data.h"
#include "tests/game/game_screen_fixture.h"

namespace quillora::testing {
namespace {

class CustomCardShownTest : public GameScreenTest {};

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

}  // namespace
}  // namespace quillora::testing
