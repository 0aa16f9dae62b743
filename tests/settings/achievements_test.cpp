// Achievements reached from the stored totals, each type at, below and above its threshold,
// and the tiles and tooltips of the panel.

#include "settings/achievements/achievements.h"
#include "engine/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/panel.h"
#include "engine/scene/text_label.h"
#include "settings/achievements/achievement_display.h"
#include "settings/achievements/achievements_layout.h"
#include "storage/game_data.h"
#include "storage/text_lookup.h"
#include "tests/support/test_context.h"

namespace quillora {
namespace {

using Type = Achievements::AchievementType;

// Follows an achievement from the stored total to its tile. Totals go into the preferences under
// keys such as GameFinished, IsAchieved weighs them against a threshold, and AchievementDisplay
// turns the answer into a tint, a Reached mark and a tooltip. A total has to be stored before the
// achievement or panel that reads it is looked at, and an open panel needs a Refresh to show a
// later change.
class AchievementsTest : public testing::ContextTest {};

// Thresholds are inclusive, so a row at its threshold expects true. 130 ml for 4 challenges is
// 32.5 ml each: 30 challenges give 975 and miss 1000, 31 give 1007.5 and reach it. The last row
// pairs a type outside the four used above it with threshold 0 and a total of 100; a plain
// comparison would say reached, so false shows that the type itself is turned down.
TEST_F(AchievementsTest, EachTypeIsReachedAtItsThresholdFromTheStoredTotals) {
  struct Case {
    const char* name;
    Type type;
    int32_t value;
    const char* key;  // the stored total
    int stored;
    bool reached;
  } cases[] = {
      {"games below", Type::Game, 10, "GameFinished", 9, false},
      {"games at", Type::Game, 10, "GameFinished", 10, true},
      {"games above", Type::Game, 10, "GameFinished", 11, true},
      {"challenges below", Type::Challenge, 100, "TotalChallengeCount", 99, false},
      {"challenges at", Type::Challenge, 100, "TotalChallengeCount", 100, true},
      {"challenges above", Type::Challenge, 100, "TotalChallengeCount", 250, true},
      // 4 challenges are 130 ml.
      {"millilitres at", Type::MilliLitre, 130, "TotalChallengeCount", 4, true},
      {"millilitres just below", Type::MilliLitre, 131, "TotalChallengeCount", 4, false},
      {"millilitres above", Type::MilliLitre, 129, "TotalChallengeCount", 4, true},
      {"millilitres half a card short", Type::MilliLitre, 1000, "TotalChallengeCount", 30, false},
      {"millilitres a card past", Type::MilliLitre, 1000, "TotalChallengeCount", 31, true},
      {"streak below", Type::DaysStreak, 7, "DayStreakMax", 6, false},
      {"streak at", Type::DaysStreak, 7, "DayStreakMax", 7, true},
      {"streak above", Type::DaysStreak, 7, "DayStreakMax", 30, true},
      {"unknown type", static_cast<Type>(4), 0, "GameFinished", 100, false},
  };
  for (const Case& c : cases) {
    // Drops the total of the row before, since several rows share a key.
    Restart();
    ctx().Prefs().SetInt(c.key, c.stored);
    Achievements::Achievement a;
    a.achievementType = c.type;
    a.value = c.value;
    EXPECT_EQ(a.IsAchieved(), c.reached) << c.name;
  }
  // Nothing stored: nothing reached, not even a threshold of 1.
  Restart();
  for (const auto& a : Achievements::achievements()) EXPECT_FALSE(a.IsAchieved()) << a.id;
}

TEST_F(AchievementsTest, TheListCoversEveryTypeWithTextsInEveryLanguage) {
  const auto& list = Achievements::achievements();
  ASSERT_GE(list.size(), 12u);
  // Indexed by the integer value of the type, so the array has to grow with any type numbered 4 or
  // higher.
  bool seen[4] = {};
  for (const auto& a : list) {
    seen[static_cast<int>(a.achievementType)] = true;
    // With inclusive thresholds, 0 would count as reached before anything was stored.
    EXPECT_GT(a.value, 0) << a.id;
    // Asks by language rather than through the current one, so a gap in any translation shows up
    // with its key.
    for (const std::string& language : ctx().Localization().Languages())
      for (const std::string* key : {&a.name, &a.description, &a.description_reach})
        EXPECT_FALSE(TextLookup::GetTextByLanguage(*key, language).empty())
            << *key << " in " << language;
  }
  // Games, challenges and day runs; none counts what was drunk.
  EXPECT_TRUE(seen[static_cast<int>(Type::Game)]);
  EXPECT_TRUE(seen[static_cast<int>(Type::Challenge)]);
  EXPECT_TRUE(seen[static_cast<int>(Type::DaysStreak)]);
  EXPECT_FALSE(seen[static_cast<int>(Type::MilliLitre)]);
}

TEST_F(AchievementsTest, TilesShowTheReachedStateAndOneTooltipAtATime) {
  ctx().Prefs().SetInt("GameFinished", 10);
  auto panel = BuildAchievementsPanel();
  auto& display = *panel->GetComponent<AchievementDisplay>();
  ASSERT_NE(display.Container(), nullptr);
  engine::Node& tiles = *display.Container();
  const auto& list = Achievements::achievements();
  ASSERT_EQ(tiles.ChildCount(), list.size() + 1);  // the template stays, inactive
  const engine::Color tint = AchievementDisplay::ReachedTint();
  EXPECT_EQ(tint, engine::Color(0xEF / 255.0f, 0xDE / 255.0f, 0xFE / 255.0f, 1));
  for (const auto& a : list) {
    engine::Node* tile = tiles.Find(a.id);
    ASSERT_NE(tile, nullptr) << a.id;
    const bool reached = a.IsAchieved();
    // Compared with the flag in both directions: an unreached tile must not carry the tint.
    EXPECT_EQ(tile->GetComponent<engine::Panel>()->color == tint, reached) << a.id;
    EXPECT_EQ(tile->Find("Reached")->ActiveSelf(), reached) << a.id;
    EXPECT_EQ(tile->FindComponent<engine::Text>("Name")->GetText(), TextLookup::GetText(a.name));
  }
  // The loop takes its expectation from IsAchieved; these two fixed answers tie it to the 10
  // stored games.
  EXPECT_TRUE(tiles.Find("TenGames")->Find("Reached")->ActiveSelf());
  EXPECT_FALSE(tiles.Find("FiftyGames")->Find("Reached")->ActiveSelf());

  // A tap opens the tile's tooltip; another tile's tap closes it.
  engine::Node& first = *tiles.Find(list[0].id);
  engine::Node& second = *tiles.Find(list[1].id);
  display.ShowTooltip(first, list[0]);
  EXPECT_TRUE(first.Find("Tooltip")->ActiveSelf());
  EXPECT_EQ(first.Find("Tooltip")->FindComponent<engine::Text>("Text")->GetText(),
            TextLookup::GetText(list[0].description));
  EXPECT_TRUE(first.Find("BottomArrowLeft")->ActiveSelf());
  EXPECT_FALSE(first.Find("BottomArrowRight")->ActiveSelf());
  display.ShowTooltip(second, list[1]);
  EXPECT_FALSE(first.Find("Tooltip")->ActiveSelf());
  EXPECT_TRUE(second.Find("Tooltip")->ActiveSelf());
  // Left alone, it hides itself after five seconds.
  engine::Current().RunFor(4.9);
  EXPECT_TRUE(second.Find("Tooltip")->ActiveSelf());
  // 4.9 and 0.2 seconds add up to 5.1, so the two checks sit on either side of the limit.
  engine::Current().RunFor(0.2);
  EXPECT_FALSE(second.Find("Tooltip")->ActiveSelf());

  // The last two entries point from the right, raised to the fixed height; the others from the
  // left. Every tooltip stays inside the grid, its arrow under the middle of its tile.
  for (size_t i = 0; i < list.size(); ++i) {
    engine::Node& tile = *tiles.Find(list[i].id);
    display.ShowTooltip(tile, list[i]);
    engine::Node& tooltip = *tile.Find("Tooltip");
    // Written as an addition because size() - 2 is unsigned and would wrap for a list shorter than
    // two. With 12 entries it holds for 10 and 11.
    const bool lastTwo = i + 2 >= list.size();
    EXPECT_EQ(tooltip.Find("BottomArrowRight")->ActiveSelf(), lastTwo) << i;
    EXPECT_EQ(tooltip.Find("BottomArrowLeft")->ActiveSelf(), !lastTwo) << i;
    if (lastTwo) {
      EXPECT_EQ(tooltip.AnchoredPosition().y, AchievementDisplay::kRightTooltipY) << i;
    }
    // The tooltip's position is relative to its tile, so the tile's x is added before comparing
    // with the grid's edges.
    const float left = tile.AnchoredPosition().x + tooltip.AnchoredPosition().x;
    EXPECT_GE(left, 0) << i;
    EXPECT_LE(left + tooltip.Size().x, tiles.Size().x) << i;
    engine::Node& arrow = *tooltip.Find(lastTwo ? "BottomArrowRight" : "BottomArrowLeft");
    // The arrow's x is relative to the tooltip, so a tooltip shifted to stay inside the grid needs
    // its arrow shifted back by the same amount.
    EXPECT_FLOAT_EQ(left + arrow.AnchoredPosition().x,
                    tile.AnchoredPosition().x + tile.Size().x / 2)
        << i;
  }
  // A total changed later shows after the next refresh.
  ctx().Prefs().SetInt("GameFinished", 50);
  display.Refresh();
  EXPECT_TRUE(tiles.Find("FiftyGames")->Find("Reached")->ActiveSelf());
}

}  // namespace
}  // namespace quillora
