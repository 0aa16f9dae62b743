// The game-over panels: places by sip totals, equal totals sharing a place, the group's line
// never shown, and a long list that opens on its winner.

#include <gtest/gtest.h>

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
  RunFor(2);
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

}  // namespace
}  // namespace quillora::testing
