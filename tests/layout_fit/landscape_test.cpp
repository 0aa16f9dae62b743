// The screens and panels on a wide screen (a phone on its side, a window wider than tall:
// the canvas turns to 1920 x 1080), built headless as the app builds them: every button a
// player can press lies inside the screen, none covers another, and the Player screen's list
// keeps room for its rows beside its buttons.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <string>
#include <vector>

#include "custom/custom_challenge_file.h"
#include "engine/engine.h"
#include "engine/scene/button.h"
#include "engine/scene/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/text_label.h"
#include "engine/screens/screen_manager.h"
#include "game/game_over.h"
#include "game/game_result.h"
#include "game/game_screen.h"
#include "players/player_ui.h"
#include "startup/screen_registry.h"
#include "storage/game_data.h"
#include "storage/roster_storage.h"
#include "tests/support/node_boxes.h"
#include "tests/support/test_context.h"
#include "ui/fonts.h"
#include "wheel/wheel_geometry.h"

namespace quillora {
namespace {

using engine::Node;

constexpr glm::vec2 kWide{1920, 1080};
constexpr float kSlack = 1;

using testing::Box;
using testing::BoxOf;
using testing::PathOf;

bool IsAncestor(const Node& a, const Node& b) {
  for (const Node* p = b.Parent(); p; p = p->Parent())
    if (p == &a) return true;
  return false;
}

// The texts shown now.
void ShownTexts(const Node& node, std::vector<const Node*>& out) {
  if (!node.ActiveSelf() || node.Opacity() <= 0.01f) return;
  if (const auto* text = node.GetComponent<engine::Text>(); text && !text->GetText().empty())
    out.push_back(&node);
  for (const auto& child : node.Children()) ShownTexts(*child, out);
}

// The buttons a player could press now: active, interactable, not faded out.
void PressableButtons(const Node& node, std::vector<const Node*>& out) {
  if (!node.ActiveSelf()) return;
  if (const auto* button = node.GetComponent<engine::Button>();
      button && button->IsPressable() && node.Size().x > 0)
    out.push_back(&node);
  for (const auto& child : node.Children()) PressableButtons(*child, out);
}

class LandscapeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::InstallTestContext(data.Path());
    ui::fonts::Register();
    RegisterScreens(screens());
    GameData::Players() = {Models::Player("Alexandra"), Models::Player("Bartholomew"),
                           Models::Player("Chloé")};
    GameData::SavePlayerList();  // the Player screen shows the stored list
  }
  void TearDown() override { Context::Uninstall(); }
  engine::ScreenManager& screens() { return engine::ScreenManager::Current(); }
  engine::Engine& eng() { return engine::Current(); }

  // Runs as the window does on a wide screen: every root takes the turned canvas each frame.
  void RunWide(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60) {
      for (Node* root : screens().Roots())
        if (root && root->IsUi() && root->Size() != kWide) root->SetSize(kWide);
      eng().RunFrames(1);
    }
  }
  // Every text of `top` (the current overlay, or the screen) and every pressable button inside
  // the screen, and each button clear of every other one (a button inside another, such as a
  // row's switch, is fine).
  void CheckButtons(const Node& top, const std::string& where) {
    const Box screen{-kWide / 2.0f, kWide / 2.0f};
    std::vector<const Node*> texts;
    ShownTexts(top, texts);
    for (const Node* text : texts)
      EXPECT_TRUE(BoxOf(*text).Inside(screen, kSlack))
          << where << ": " << PathOf(*text) << " is cut off";
    std::vector<const Node*> buttons;
    PressableButtons(top, buttons);
    EXPECT_FALSE(buttons.empty()) << where;
    // A dim over the whole screen that closes its panel is under everything, not beside it.
    std::erase_if(buttons, [&](const Node* b) { return screen.Inside(BoxOf(*b), kSlack); });
    for (size_t i = 0; i < buttons.size(); ++i) {
      const Box a = BoxOf(*buttons[i]);
      EXPECT_TRUE(a.Inside(screen, kSlack))
          << where << ": " << PathOf(*buttons[i]) << " leaves the screen";
      for (size_t j = i + 1; j < buttons.size(); ++j) {
        if (IsAncestor(*buttons[i], *buttons[j]) || IsAncestor(*buttons[j], *buttons[i])) continue;
        EXPECT_FALSE(a.Overlaps(BoxOf(*buttons[j]), kSlack))
            << where << ": " << PathOf(*buttons[i]) << " covers " << PathOf(*buttons[j]);
      }
    }
  }

  testing::TempFolder data;
};

TEST_F(LandscapeTest, ThePlayerScreenShowsItsRowsBesideItsButtons) {
  screens().LoadScreen("Player");
  RunWide(PlayerUI::kConfigWaitSeconds + 3);  // no configuration service here
  Node& root = screens().CurrentScreen()->Root();
  Node* list = root.Find("Scroll");
  ASSERT_NE(list, nullptr);
  const Box view = BoxOf(*list);
  // Room for at least three rows of the list.
  EXPECT_GE(view.max.y - view.min.y, 3 * 171.0f);
  int rows = 0;
  for (const auto& row : list->Find("Content")->Children()) {
    if (!row->ActiveSelf()) continue;
    ++rows;
    EXPECT_TRUE(BoxOf(*row).Inside(view, kSlack)) << row->Name() << " is cut by the list's edge";
  }
  EXPECT_EQ(rows, 3);
  for (const char* name : {"AddPlayer", "Play", "Logo"}) {
    Node* node = root.Find(name);
    ASSERT_NE(node, nullptr) << name;
    EXPECT_FALSE(BoxOf(*node).Overlaps(view, kSlack)) << name << " lies over the list";
  }
  CheckButtons(root, "Player");
}

// The pack list on a wide screen uses the width: tiles two to a row, each inside the list's
// view, and the Play button below the list rather than over its tiles.
TEST_F(LandscapeTest, ThePackListShowsTwoTilesToARowAboveItsPlayButton) {
  GameData::CanSelectMultiplePack() = true;
  for (int i = 1; i <= 5; ++i) {
    Models::Category pack;
    pack.id = i;
    pack.main_category = 10 * i;
    pack.name = "Pack " + std::to_string(i);
    pack.description = "Dares, songs and quick questions for the whole group.";
    pack.group = i <= 3 ? "Party" : "Bold";
    GameData::Levels().push_back(pack);
  }
  screens().LoadScreen("Level");
  RunWide(4);
  Node& root = screens().CurrentScreen()->Root();
  Node* view = root.Find("List");
  Node* play = root.Find("Play");
  ASSERT_NE(view, nullptr);
  ASSERT_NE(play, nullptr);
  // Picked, so its Play button shows.
  auto* first = root.FindComponent<engine::Button>("Cat_1");
  ASSERT_NE(first, nullptr);
  first->Click();
  RunWide(1);
  ASSERT_TRUE(play->ActiveInHierarchy());
  const Box list = BoxOf(*view);
  EXPECT_FALSE(BoxOf(*play).Overlaps(list, kSlack)) << "Play lies over the list";
  std::vector<Box> tiles;
  for (const auto& child : view->Find("Content")->Children())
    if (child->ActiveSelf() && child->Name().rfind("Cat_", 0) == 0) tiles.push_back(BoxOf(*child));
  ASSERT_GE(tiles.size(), 4u);
  int besideAnother = 0;
  for (size_t i = 0; i < tiles.size(); ++i) {
    EXPECT_GE(tiles[i].min.x, list.min.x - kSlack) << "tile " << i << " leaves the list";
    EXPECT_LE(tiles[i].max.x, list.max.x + kSlack) << "tile " << i << " leaves the list";
    for (size_t j = i + 1; j < tiles.size(); ++j) {
      EXPECT_FALSE(tiles[i].Overlaps(tiles[j], kSlack)) << "tiles " << i << " and " << j;
      besideAnother += std::abs(tiles[i].max.y - tiles[j].max.y) < 1;
    }
  }
  EXPECT_GE(besideAnother, 1) << "no two tiles share a row";
  // The list opens on its top: two full rows show, clear of the header's buttons.
  int shown = 0;
  for (const Box& tile : tiles)
    if (tile.Inside(list, kSlack)) {
      ++shown;
      for (const char* name : {"Back", "Settings", "Play"})
        EXPECT_FALSE(tile.Overlaps(BoxOf(*root.Find(name)), kSlack)) << name << " covers a tile";
    }
  EXPECT_GE(shown, 3) << "fewer than two rows of tiles show";
}

TEST_F(LandscapeTest, EveryPanelStaysOnTheScreenWithItsButtonsApart) {
  ASSERT_TRUE(
      CustomChallengeFile::Save({{"<b>{Player1}</b> and <b>{Player2}</b> swap glasses, "
                                  "then both take {sips}.",
                                  111111, 1}}));
  for (const char* over : {"Player", "Level"}) {
    screens().LoadScreen(over);
    RunWide(3);
    CheckButtons(screens().CurrentScreen()->Root(), over);
    for (const std::string& name : screens().OverlayNames()) {
      const std::string where = name + " over " + over;
      Node* overlay = screens().OpenOverlay(name);
      ASSERT_NE(overlay, nullptr) << where;
      RunWide(1.5);
      CheckButtons(*overlay, where);
      auto press = [&](const char* button) {
        auto* b = overlay->FindComponent<engine::Button>(button);
        ASSERT_NE(b, nullptr) << where << ": " << button;
        b->Click();
        RunWide(1.5);
      };
      if (name == "Settings") {
        press("LanguageButton");
        CheckButtons(*overlay->Find("ObjLanguage"), where + ", language list");
        press(over == std::string("Player") ? "Lang_French" : "Lang_Greek");
        CheckButtons(*overlay->Find("ConfirmLanguage"), where + ", confirmation");
      }
      if (name == "OwnChallenge") {
        press("BtnNew");
        CheckButtons(*overlay->Find("Edition"), where + ", editor");
      }
      screens().CloseOverlay(name);
      RunWide(0.5);
    }
  }
}

// The game screen turned wide: the wheel's buttons, a timed card with its banner (and, once its
// countdown is skipped, its Done button), and both game-over panels stay on the screen with
// their buttons apart; the name of the close-up shows inside the screen.
TEST_F(LandscapeTest, TheGameScreenItsCardsAndItsGameOverPanelsStayOnTheScreen) {
  GameData::Levels() = {Models::Category{}};
  GameData::Levels()[0].main_category = 50;
  GameData::Levels()[0].name = "Classic";
  Models::Challenge timed;
  timed.id = 1;
  timed.timer = 30;
  timed.text =
      "{Player1}, name ten animals that live in the sea before the time is up. Miss "
      "and take {sips} strike(s).";
  GameData::Levels()[0].challenges = {timed};
  GameData::SelectedCategories() = GameData::Levels();
  screens().LoadScreen(GameScreen::kName);
  RunWide(0.1);
  auto* screen = dynamic_cast<GameScreen*>(screens().CurrentScreen());
  ASSERT_NE(screen, nullptr);
  GameManager& game = screen->Game();
  for (int i = 0; i < 600 && !screen->Layout().spinButton->ActiveSelf(); ++i) RunWide(1.0 / 60);
  RunWide(1);
  // The slice names follow the wheel only where a window draws it: not here.
  screen->Layout().wheelLabels->SetActive(false);
  CheckButtons(screen->Root(), "Game");
  // The wheel with the disk behind its rim, as the camera shows it through its idle swing: on
  // the screen, clear of every button.
  {
    const Node* wheel = screen->Layout().wheel.wheel.Get();
    auto* camera = engine::FindCamera(*screen->Layout().world.Get());
    ASSERT_NE(camera, nullptr);
    const float radius = wheel_geometry::kRingOuter + 0.8f;  // the back disk's
    Box rim{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (int frame = 0; frame < 12; ++frame, RunWide(0.25))
      for (int k = 0; k < 32; ++k) {
        const float a = glm::two_pi<float>() * float(k) / 32;
        const glm::vec3 at = glm::vec3(wheel->WorldMatrix() *
                                       glm::vec4(radius * std::cos(a), radius * std::sin(a), 0, 1));
        const glm::vec2 p =
            (glm::vec2(camera->WorldToViewport(at, kWide.x / kWide.y)) - 0.5f) * kWide;
        rim.min = glm::min(rim.min, p);
        rim.max = glm::max(rim.max, p);
      }
    EXPECT_TRUE(rim.Inside(Box{-kWide / 2.0f, kWide / 2.0f}, kSlack)) << "the wheel is cut off";
    for (const char* name : {"SpinButton", "SpeedButton", "SkipButton", "BackButton"}) {
      const Node* button = screen->Root().Find(name);
      if (button && button->ActiveInHierarchy()) {
        EXPECT_FALSE(BoxOf(*button).Overlaps(rim, kSlack)) << name << " lies over the wheel";
      }
    }
  }

  screen->Layout().spinButton->GetComponent<engine::Button>()->Click();
  for (int i = 0; i < 900 && !screen->Layout().namePanel->ActiveSelf(); ++i) RunWide(1.0 / 60);
  RunWide(1.2);
  const Box wide{-kWide / 2.0f, kWide / 2.0f};
  for (const char* label : {"NameLabel", "IntroLabel"})
    EXPECT_TRUE(BoxOf(*screen->Root().Find(label)).Inside(wide, kSlack)) << label << " is cut off";

  for (int i = 0; i < 900 && !(game.Card() && game.Card()->GetTimer().TimerIsActive()); ++i)
    RunWide(1.0 / 60);
  ASSERT_NE(game.Card(), nullptr);
  RunWide(1);
  EXPECT_TRUE(game.Card()->LastSentenceBannerShown());
  CheckButtons(*game.Card()->Root(), "Timed card");
  game.Card()->GetTimer().Skip();
  RunWide(0.5);
  ASSERT_TRUE(game.Card()->DoneShown());
  CheckButtons(*game.Card()->Root(), "Card with its Done button");

  game.GameOver();  // the classic panel, by default
  RunWide(2);
  Node* classic = screens().CurrentScreen()->Overlays().back();
  ASSERT_NE(classic, nullptr);
  CheckButtons(*classic, "Game over, classic");
  classic->Destroy();
  RunWide(0.1);
  Node* list = screens().AddOverlay(*screen->Layout().gameOverListTemplate.Get());
  list->SetActive(true);
  GameOverManager manager(*list);
  manager.Show(game.results);
  RunWide(2);
  CheckButtons(*list, "Game over, list");
}

}  // namespace
}  // namespace quillora
