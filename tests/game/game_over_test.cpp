// The game-over panels: places by sip totals, equal totals sharing a place, the group's line
// never shown, the ranking building up from the last place to the winner (confetti on the
// winner), a long list that ends on its winner, and playing again with the same group.

#include <gtest/gtest.h>

#include "engine/scene/button.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/scroll_view.h"
#include "engine/scene/text_label.h"
#include "game/game_over.h"
#include "tests/game/game_screen_fixture.h"

namespace quillora::testing {
namespace {

class GameOverTest : public GameScreenTest {
 protected:
  static std::string TextIn(const engine::Node& row, const char* name) {
    const engine::Node* node = row.Find(name);
    auto* text = node ? node->GetComponent<engine::Text>() : nullptr;
    return text ? text->GetText() : "?";
  }
  // "name place total" per shown row, in display order.
  static std::vector<std::string> Shown(const std::vector<engine::Node*>& rows,
                                        const char* amount) {
    std::vector<std::string> list;
    for (const engine::Node* row : rows)
      list.push_back(TextIn(*row, "Name") + " " + TextIn(*row, "Badge") + " " +
                     TextIn(*row, amount));
    return list;
  }
  // The score lines: `strikes` for Anna, Ben, ... in turn, then the group's line.
  static std::vector<Models::Result> Lines(const std::vector<int>& strikes, int group) {
    static const char* kNames[] = {"Anna", "Ben", "Cleo", "Dan",  "Eva",
                                   "Finn", "Gia", "Hugo", "Ines", "Jon"};
    std::vector<Models::Result> lines;
    for (size_t i = 0; i < strikes.size(); ++i) lines.push_back({kNames[i], 0, strikes[i]});
    lines.push_back({GameData::AllPlayerText(), 0, group});
    return lines;
  }
  engine::Node& Overlay(const engine::Node* templ) {
    engine::Node& node = engine::ScreenManager::Current().CurrentScreen()->AddOverlay(*templ);
    node.SetActive(true);
    return node;
  }
};

TEST_F(GameOverTest, EqualTotalsShareAPlaceOnBothPanels) {
  struct Row {
    const char* name;
    std::vector<int> strikes;
    int group;
    std::vector<std::string> shown;
  };
  const Row rows[] = {
      {"all apart", {3, 9, 5}, 2, {"Ben 1 9", "Cleo 2 5", "Anna 3 3"}},
      {"a tie for second", {4, 7, 4, 1}, 0, {"Ben 1 7", "Anna 2 4", "Cleo 2 4", "Dan 4 1"}},
      {"a tie at the top and below",
       {6, 6, 2, 2, 0},
       1,
       {"Anna 1 6", "Ben 1 6", "Cleo 3 2", "Dan 3 2", "Eva 5 0"}},
      {"everybody level, the group far ahead", {2, 2, 2}, 12, {"Anna 1 2", "Ben 1 2", "Cleo 1 2"}},
  };
  GameScreen& screen = OpenGame();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GameOver classic(Overlay(screen.Layout().gameOverClassicTemplate.Get()));
    classic.Show(Lines(row.strikes, row.group));
    EXPECT_EQ(Shown(classic.Rows(), "Amount"), row.shown) << "classic";

    GameOverManager list(Overlay(screen.Layout().gameOverListTemplate.Get()));
    list.Show(Lines(row.strikes, row.group));
    RunFor(1);
    std::vector<engine::Node*> entries;
    for (const auto& entry : list.entries()) entries.push_back(entry->GetNode());
    EXPECT_EQ(Shown(entries, "Point"), row.shown) << "list";
  }
}

// Ten players: the list is longer than its view, and both panels show its top, the winner.
TEST_F(GameOverTest, ALongListOpensOnItsWinner) {
  GameScreen& screen = OpenGame();
  const auto lines = Lines({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 3);
  engine::Node& classicNode = Overlay(screen.Layout().gameOverClassicTemplate.Get());
  GameOver classic(classicNode);
  classic.Show(lines);
  engine::Node& listNode = Overlay(screen.Layout().gameOverListTemplate.Get());
  GameOverManager list(listNode);
  list.Show(lines);
  RunFor(3);  // the build-up: the last place first, the winner last
  for (engine::Node* panel : {&classicNode, &listNode}) {
    SCOPED_TRACE(panel->Name());
    engine::Node* scroll = panel->Find("Scroll");
    ASSERT_NE(scroll, nullptr);
    ASSERT_TRUE(scroll->ActiveSelf());
    auto* view = scroll->GetComponent<engine::ScrollView>();
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->VerticalPosition(), 1) << "at the top";
    const engine::Node* content = scroll->Find("Content");
    ASSERT_NE(content, nullptr);
    EXPECT_GT(content->Size().y, scroll->Size().y) << "a list longer than its view";
  }
  ASSERT_FALSE(classic.Rows().empty());
  EXPECT_EQ(TextIn(*classic.Rows().front(), "Name"), "Jon");
}

// The ranking builds up from the last place to the winner: each row shows after the ones
// below it, the winner last after a pause, with confetti over it; a tie shares its place.
TEST_F(GameOverTest, TheRankingBuildsUpFromTheLastPlaceToTheWinnerWithConfetti) {
  for (int players : {3, 4, 10}) {
    SCOPED_TRACE(::testing::Message() << players << " players");
    GameScreen& screen = OpenGame();
    std::vector<int> strikes;
    for (int i = 0; i < players; ++i) strikes.push_back(i == 1 ? players - 1 : i);  // a tie
    engine::Node& node = Overlay(screen.Layout().gameOverClassicTemplate.Get());
    GameOver classic(node);
    classic.Show(Lines(strikes, 2));
    const std::vector<engine::Node*> rows = classic.Rows();
    ASSERT_EQ(rows.size(), static_cast<size_t>(players));
    auto* confetti = node.Find("Confetti")->GetComponent<engine::ParticleEmitter>();
    std::vector<size_t> shownOrder;
    auto look = [&] {
      for (size_t k = 0; k < rows.size(); ++k)
        if (rows[k]->Opacity() > 0 &&
            std::find(shownOrder.begin(), shownOrder.end(), k) == shownOrder.end())
          shownOrder.push_back(k);
    };
    ASSERT_TRUE(RunUntil(
        [&] {
          look();
          return classic.BuiltUp();
        },
        5));
    Frames(2);
    look();
    std::vector<size_t> lastFirst;
    for (size_t k = rows.size(); k-- > 0;) lastFirst.push_back(k);
    EXPECT_EQ(shownOrder, lastFirst) << "one row a step, from the last place up";
    EXPECT_GT(confetti->AliveCount(ctx().Clock().Time()), 0) << "confetti over the winner";
    EXPECT_EQ(TextIn(*rows[0], "Badge"), "1");
    EXPECT_EQ(TextIn(*rows[1], "Badge"), "1") << "level totals share the first place";
  }
}

// Play again: one tap starts the same game again, the same players and the same packs.
TEST_F(GameOverTest, PlayAgainStartsTheSameGroupOnTheSamePacksInOneTap) {
  GameScreen& screen = OpenGame();
  const auto packs = GameData::SelectedCategories();
  const auto players = GameData::Players();
  // The new screen may be made where the old one was freed, so it is told apart by its root's
  // id, which is never reused.
  const uint64_t oldRoot = screen.Root().Id();
  engine::Node& node = Overlay(screen.Layout().gameOverClassicTemplate.Get());
  GameOver classic(node);
  classic.Show(Lines({3, 1, 2, 0, 4}, 5));
  _analytics->events.clear();
  ASSERT_TRUE(node.Find("PlayAgain")->GetComponent<engine::Button>()->Click());
  Frames(2);
  EXPECT_EQ(engine::ScreenManager::Current().ActiveScreenName(), GameScreen::kName);
  ASSERT_NE(Screen(), nullptr);
  ASSERT_NE(Screen()->Root().Id(), oldRoot) << "a new game screen";
  EXPECT_EQ(GameData::Players(), players);
  ASSERT_EQ(GameData::SelectedCategories().size(), packs.size());
  EXPECT_EQ(GameData::SelectedCategories()[0].main_category, packs[0].main_category);
  EXPECT_EQ(Events(),
            (std::vector<std::string>{"GameOver/PlayAgain", "GameOver/End", "Gameplay/Open"}));
  EXPECT_TRUE(UntilSpinReady()) << "the new game's first turn";
}

// A tap beside the buttons while the ranking builds up brings the rest at once, the winner's
// confetti included; the buttons keep their own taps.
TEST_F(GameOverTest, ATapWhileTheRankingBuildsUpBringsTheRestAtOnce) {
  GameScreen& screen = OpenGame();
  engine::Node& node = Overlay(screen.Layout().gameOverClassicTemplate.Get());
  GameOver classic(node);
  classic.Show(Lines({1, 2, 3, 4, 5, 6, 7, 8}, 3));
  RunFor(0.5);
  ASSERT_FALSE(classic.BuiltUp());
  ASSERT_TRUE(node.Find("BuildUpCatcher")->GetComponent<engine::Button>()->Click());
  Frames(2);
  EXPECT_TRUE(classic.BuiltUp());
  auto* confetti = node.Find("Confetti")->GetComponent<engine::ParticleEmitter>();
  EXPECT_GT(confetti->AliveCount(ctx().Clock().Time()), 0);
  RunFor(0.3);
  for (engine::Node* row : classic.Rows()) EXPECT_FLOAT_EQ(row->Opacity(), 1) << row->Name();
  EXPECT_FALSE(node.Find("BuildUpCatcher")->ActiveSelf()) << "out of the buttons' way after";
  EXPECT_EQ(engine::ScreenManager::Current().ActiveScreenName(), GameScreen::kName);
}

}  // namespace
}  // namespace quillora::testing
