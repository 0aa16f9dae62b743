// The pack screen headless: tiles in order under group headers, both selection types, the
// single/multiple toggle, the remembered selection across a restart, and downloads on tap.

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/scene/button.h"
#include "engine/screens/screen_manager.h"
#include "packs/level_item.h"
#include "packs/level_manager.h"
#include "packs/pack_downloads.h"
#include "packs/pack_selection_toggle_manager.h"
#include "platform/context.h"
#include "storage/game_data.h"
#include "tests/packs/pack_fixture.h"
#include "tests/support/screen_kit.h"
#include "tests/support/test_context.h"

namespace quillora::testing {
namespace {
using Numbers = std::vector<int>;
using Names = std::vector<std::string>;

class Blank : public engine::Screen {};

// Fixture that starts the pack screen on six packs and drives it by taps. Tiles are looked up by
// main_category (50, 61, 72, 83, 94, 1020), while the stored selection uses the small numbers 1 to
// 6.
class LevelScreenTest : public ContextTest {
 protected:
  TestContextOptions Options() const override {
    TestContextOptions o;
    // The restart test reads back what an earlier run stored, so the preferences are kept in
    // SQLite.
    o.sqlitePrefs = true;
    return o;
  }
  // A start of the app that goes straight to the pack screen.
  void OpenLevel(const std::string& selectionType = "MultiSelection") {
    // The selection type and the packs are set before LoadScreen, so that they are there when the
    // screen builds its list.
    MakeRemoteConfigReady({{"PackSelectionType", selectionType}});
    GameData::Levels() = SixPacks();
    auto& screens = engine::ScreenManager::Current();
    screens.Register("Level", [] { return std::make_unique<LevelManager>(); });
    // Blank screens stand in for the places the pack screen leads to, so a test can check the name
    // of the active screen without building a real game or player page.
    screens.Register("Game", [] { return std::make_unique<Blank>(); });
    screens.Register("Player", [] { return std::make_unique<Blank>(); });
    screens.LoadScreen("Level");
    ASSERT_TRUE(RunFramesUntil(
        [] { return LevelManager::Instance() && LevelManager::Instance()->BuildDone(); }));
  }
  LevelManager& level() { return *LevelManager::Instance(); }
  LevelItem& Tile(int number) {
    for (LevelItem* tile : level().Tiles())
      if (tile->GetCategory().main_category == number) return *tile;
    // Throwing fails the test at the lookup, where a null tile would crash it.
    throw std::runtime_error("no tile");
  }
  void Tap(int number) {
    Tile(number).GetNode().GetComponent<engine::Button>()->Click();
    engine::Current().RunFrames(1);
  }
  std::string ActiveScreen() { return engine::ScreenManager::Current().ActiveScreenName(); }
  Numbers Chosen() {
    Numbers numbers;
    for (const auto& pack : GameData::SelectedCategories()) numbers.push_back(pack.main_category);
    return numbers;
  }
};

TEST_F(LevelScreenTest, TilesFollowThePackOrderWithAHeaderBeforeEachLaterGroup) {
  OpenLevel();
  Names children;
  // Inactive children are skipped, so the list holds what the player sees.
  for (const auto& child : level().Views().parent->Children())
    if (child->ActiveSelf()) children.push_back(child->Name());
  EXPECT_EQ(children, (Names{"Cat_1", "Cat_2", "Cat_3", "Separator", "Cat_4", "Cat_5", "Cat_6"}));
  EXPECT_TRUE(level().Animated()) << "the first build of a run animates";
  // Tiles are stacked from the top, the header between them.
  float lastY = 1e9f;
  for (const auto& child : level().Views().parent->Children()) {
    if (!child->ActiveSelf()) continue;
    EXPECT_LT(child->AnchoredPosition().y, lastY) << child->Name();
    lastY = child->AnchoredPosition().y;
  }
  EXPECT_FALSE(level().Views().blocker->ActiveSelf());
  EXPECT_FALSE(level().Views().objBtnPlay->ActiveSelf()) << "nothing picked yet";
  EXPECT_TRUE(level().Views().infoEmptyList->ActiveSelf());
}

// A tap while the list builds itself (about three seconds behind the blocker) is answered: the
// rest of the list comes at once, the blocker goes, and the next tap picks a pack.
TEST_F(LevelScreenTest, ATapWhileTheListBuildsBringsTheWholeListAtOnce) {
  MakeRemoteConfigReady({{"PackSelectionType", "MultiSelection"}});
  GameData::Levels() = SixPacks();
  auto& screens = engine::ScreenManager::Current();
  screens.Register("Level", [] { return std::make_unique<LevelManager>(); });
  screens.LoadScreen("Level");
  engine::Engine& engine = engine::Current();
  engine.RunFor(0.3);
  ASSERT_TRUE(level().Animated());
  // These checks make sure the tap lands in the middle of the build; on a finished list the rest
  // of the test would prove nothing.
  ASSERT_FALSE(level().BuildDone());
  engine::Node* blocker = level().Views().blocker.Get();
  ASSERT_TRUE(blocker->ActiveSelf());
  ASSERT_TRUE(blocker->GetComponent<engine::Button>()->Click());
  engine.RunFrames(2);
  EXPECT_TRUE(level().BuildDone());
  EXPECT_FALSE(blocker->ActiveSelf());
  EXPECT_EQ(level().Tiles().size(), 6u);
  for (LevelItem* tile : level().Tiles()) {
    // Full height and scale show that tiles caught in mid-animation were brought to their end
    // state, not left partly grown.
    EXPECT_FLOAT_EQ(tile->GetNode().Size().y, 320) << tile->GetNode().Name();
    EXPECT_FLOAT_EQ(tile->GetNode().LocalScale().x, 1) << tile->GetNode().Name();
  }
  Tap(61);
  EXPECT_TRUE(Tile(61).selected);
}

TEST_F(LevelScreenTest, MultipleSelectionIsPlayedAndRememberedAcrossARestart) {
  OpenLevel();
  // Clicked directly and not through Tap, because Tap runs a frame and the download could move on
  // before its Loading state is checked.
  Tile(83).GetNode().GetComponent<engine::Button>()->Click();
  EXPECT_EQ(PackDownloads::Of(83), PackDownloads::State::Loading) << "the tap starts the download";
  Tap(61);
  Tap(72);
  Tap(72);  // and off again
  EXPECT_TRUE(level().Views().objBtnPlay->ActiveSelf());
  EXPECT_TRUE(RunFramesUntil([] { return PackDownloads::Of(83) == PackDownloads::State::Ready; }));
  level().Views().objBtnPlay->GetComponent<engine::Button>()->Click();
  engine::Current().RunFrames(1);
  EXPECT_EQ(ActiveScreen(), "Game");
  // The order is that of the packs, not of the taps: 83 was tapped first but comes second. 72 was
  // tapped twice and is absent. In the stored text below, 61 and 83 appear as 2 and 4.
  EXPECT_EQ(Chosen(), (Numbers{61, 83}));
  EXPECT_EQ(ctx().Prefs().GetString(LevelManager::kCategoriesSelectedKey), R"({"array":[2,4]})");
  // Index 1 is pack 83, the one whose download was awaited before Play.
  EXPECT_FALSE(GameData::SelectedCategories()[1].challenges.empty()) << "the download reached it";

  // Back on the pack screen in the same run: no second animation within three minutes.
  engine::ScreenManager::Current().LoadScreen("Level");
  ASSERT_TRUE(RunFramesUntil(
      [] { return LevelManager::Instance() && LevelManager::Instance()->BuildDone(); }));
  EXPECT_FALSE(level().Animated());

  Restart();
  OpenLevel();
  // The saved numbers come back as 2 and 4, and the loop below checks that they select tiles 61
  // and 83 and no others.
  EXPECT_EQ(level().Preselected(), (Numbers{2, 4}));
  for (int number : {50, 61, 72, 83, 94, 1020})
    EXPECT_EQ(Tile(number).selected, number == 61 || number == 83) << number;
  EXPECT_TRUE(level().Views().objBtnPlay->ActiveSelf());
}

TEST_F(LevelScreenTest, SingleSelectionStartsTheGameWithTheTappedPackAndStoresNothing) {
  // A selection of two packs is planted first, to show that single mode neither applies it nor
  // overwrites it; the last check finds the same text.
  ctx().Prefs().SetString(LevelManager::kCategoriesSelectedKey, R"({"array":[1,2]})");
  OpenLevel("UniqueSelection");
  EXPECT_TRUE(log().Has("Can't Select multiple pack, return"));
  for (LevelItem* tile : level().Tiles()) EXPECT_FALSE(tile->selected);
  EXPECT_FALSE(level().Views().objBtnPlay->ActiveSelf());
  EXPECT_FALSE(level().Views().toggle->ActiveSelf());
  Tap(94);
  EXPECT_TRUE(level().Views().blocker->ActiveSelf())
      << "the screen is blocked until the game opens";
  // Tap has already run one frame, and the pack screen is still active: the game opens after a
  // short delay, which the 0.65 seconds below cover.
  EXPECT_EQ(ActiveScreen(), "Level");
  engine::Current().RunFor(0.65);
  EXPECT_EQ(ActiveScreen(), "Game");
  EXPECT_EQ(Chosen(), (Numbers{94}));
  EXPECT_EQ(ctx().Prefs().GetString(LevelManager::kCategoriesSelectedKey), R"({"array":[1,2]})");
}

TEST_F(LevelScreenTest, TheToggleSwitchesBetweenOneAndSeveralPacks) {
  ctx().Prefs().SetString(LevelManager::kCategoriesSelectedKey, R"({"array":[1]})");
  OpenLevel("UniqueSelection_v2");
  ASSERT_TRUE(level().Views().toggle->ActiveSelf());
  EXPECT_FALSE(GameData::CanSelectMultiplePack()) << "each run starts in single-pack mode";
  // Pack 50 is the stored 1, but the remembered selection is not applied in single mode.
  EXPECT_FALSE(Tile(50).selected);
  level().Views().multiPackButton->GetComponent<engine::Button>()->Click();
  EXPECT_TRUE(GameData::CanSelectMultiplePack());
  EXPECT_FALSE(level().Views().objBtnPlay->ActiveSelf()) << "Play waits for a tile change";
  Tap(50);
  Tap(1020);
  EXPECT_TRUE(level().Views().objBtnPlay->ActiveSelf());
  // One second is longer than the 0.65 that suffices for a single-mode start, so a game wrongly
  // started by either tap would show by now.
  engine::Current().RunFor(1);
  EXPECT_EQ(ActiveScreen(), "Level") << "no game starts in multiple mode";
  level().Views().singlePackButton->GetComponent<engine::Button>()->Click();
  // Going back to one pack clears both picks and hides Play, so the next tap alone decides what is
  // played.
  for (LevelItem* tile : level().Tiles()) EXPECT_FALSE(tile->selected);
  EXPECT_FALSE(level().Views().objBtnPlay->ActiveSelf());
  engine::Current().RunFor(0.3);
  Tap(61);
  engine::Current().RunFor(0.65);
  EXPECT_EQ(ActiveScreen(), "Game");
  EXPECT_EQ(Chosen(), (Numbers{61}));
}

TEST_F(LevelScreenTest, PlayWithNothingChosenStaysAndBackGoesToThePlayers) {
  OpenLevel();
  // Play is hidden while nothing is chosen, so the handler is called directly to show that it
  // refuses an empty selection by itself.
  level().ClickPlay();
  engine::Current().RunFrames(1);
  EXPECT_EQ(ActiveScreen(), "Level");
  level().Views().btnBack->GetComponent<engine::Button>()->Click();
  engine::Current().RunFrames(1);
  EXPECT_EQ(ActiveScreen(), "Player");
}

}  // namespace
}  // namespace quillora::testing
