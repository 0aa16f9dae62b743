// The Player screen driven as a player would: names typed into the row inputs and committed,
// the rules of a committed name, the limits of 2 and 10, and the roster stored after every
// change (also across a kill of the app right after a commit).

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scene/button.h"
#include "engine/scene/scroll_view.h"
#include "engine/screens/screen_manager.h"
#include "models/json_record.h"
#include "platform/context.h"
#include "players/keyboard_manager.h"
#include "players/player_item.h"
#include "players/player_manager.h"
#include "players/player_ui.h"
#include "settings/settings_layout.h"
#include "storage/game_data.h"
#include "storage/player_service.h"
#include "storage/roster_storage.h"
#include "tests/support/screen_kit.h"
#include "tests/support/test_context.h"

namespace quillora::testing {
namespace {

using engine::Node;
using Names = std::vector<std::string>;

// The roster as the preference store holds it now.
Names StoredNames() {
  // Read as a later start reads it (which also refreshes the list names are made unique
  // against, to what it already is).
  Names names;
  for (const auto& p : PlayerService::LoadPlayerList()) names.push_back(p.name);
  return names;
}

// A blank "Level" screen, so that Play has somewhere to go.
class Blank : public engine::Screen {};

// Each test begins with the Player screen open on an empty roster. The helpers ask for the screen
// and the list anew each time, because loading the screen again makes a new PlayerManager.
class PlayerScreenTest : public ContextTest {
 public:
  TestContextOptions Options() const override {
    TestContextOptions o;
    o.sqlitePrefs = true;
    return o;
  }
  void SetUp() override {
    ContextTest::SetUp();
    OpenPlayerScreen();
  }
  // The remote config has to be ready before the screen is loaded, since it decides between typed
  // and automatic names. After Restart() a test calls this again, with another config if it wants
  // one.
  void OpenPlayerScreen(nlohmann::json config = {{"PlayerScreen", "Manual"}}) {
    MakeRemoteConfigReady(config);
    auto& screens = engine::ScreenManager::Current();
    screens.Register("Player", [] { return std::make_unique<PlayerManager>(); });
    screens.Register("Level", [] { return std::make_unique<Blank>(); });
    screens.LoadScreen("Player");
    ASSERT_TRUE(RunFramesUntil([&] { return list() && list()->HasBegun(); }));
    engine::Current().RunFor(2);  // the show animation
  }
  // Null when another screen is current, such as Blank after Play.
  PlayerManager* screen() {
    return dynamic_cast<PlayerManager*>(engine::ScreenManager::Current().CurrentScreen());
  }
  PlayerUI* list() { return screen() ? screen()->List() : nullptr; }
  // Types into the uncommitted row (opening one when there is none).
  void Enter(const std::string& text) {
    if (!list()->ActiveRow()) screen()->ClickAdd();
    ASSERT_NE(list()->ActiveRow(), nullptr);
    TypeAndCommit(*list()->ActiveRow()->tmpInputField, text);
    engine::Current().RunFrames(2);
  }
  PlayerItem* RowNamed(const std::string& name) {
    // The open row is passed over because it can already carry a name that is not committed, such
    // as a proposed automatic one.
    for (PlayerItem* row : list()->Rows())
      if (row->GetPlayer()->name == name && row != list()->ActiveRow()) return row;
    return nullptr;
  }
  void Rename(const std::string& from, const std::string& to) {
    PlayerItem* row = RowNamed(from);
    ASSERT_NE(row, nullptr) << from;
    row->btnEdit->Click();
    TypeAndCommit(*row->tmpInputField, to);
    engine::Current().RunFrames(2);
  }
};

TEST_F(PlayerScreenTest, AnEmptyRosterOpensOneBlankRowAndTheNotEnoughNotice) {
  ASSERT_NE(list()->ActiveRow(), nullptr);
  EXPECT_TRUE(list()->ActiveRow()->tmpInputField->IsFocused());
  EXPECT_EQ(list()->Rows().size(), 1u);
  EXPECT_TRUE(list()->Views().objNotEnough->ActiveSelf());
  EXPECT_EQ(list()->TypePlayerScreen(), PlayerScreenType::Manual);
}

// The steps share one roster, so their order matters: each builds on what the one before left. A
// new name is compared ignoring case and gets a number: anna beside Anna becomes anna 1, then ANNA
// becomes ANNA 2. A rename goes by exact spelling: Anna is taken, so anna 1 stays, but aNNa is
// accepted without a number. Command words and blanks do not become players, and renaming a player
// to one removes that player.
TEST_F(PlayerScreenTest, CommitsFollowTheNameRulesAndAreStoredEachTime) {
  const struct {
    const char* what;
    std::function<void(PlayerScreenTest&)> act;
    Names roster;  // the list and the stored roster afterwards
  } steps[] = {
      {"blank entry", [](auto& t) { t.Enter(""); }, {}},
      {"spaces only", [](auto& t) { t.Enter("   "); }, {}},
      {"a name, trimmed", [](auto& t) { t.Enter("  Anna "); }, {"Anna"}},
      {"a name command", [](auto& t) { t.Enter("Debugger"); }, {"Anna"}},
      {"same name in another case", [](auto& t) { t.Enter("anna"); }, {"Anna", "anna 1"}},
      {"and once more", [](auto& t) { t.Enter("ANNA"); }, {"Anna", "anna 1", "ANNA 2"}},
      {"rename to an existing name",
       [](auto& t) { t.Rename("anna 1", "Anna"); },
       {"Anna", "anna 1", "ANNA 2"}},
      {"rename in another case",
       [](auto& t) { t.Rename("anna 1", "aNNa"); },
       {"Anna", "aNNa", "ANNA 2"}},
      {"rename to a command removes",
       [](auto& t) { t.Rename("ANNA 2", "icon1"); },
       {"Anna", "aNNa"}},
      {"rename to blank removes", [](auto& t) { t.Rename("aNNa", " "); }, {"Anna"}},
      {"delete button", [](auto& t) { t.RowNamed("Anna")->btnDelete->Click(); }, {}},
  };
  // The screen's list, the store and the game's roster have to agree after each step, not only at
  // the end.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(*this);
    Names listed;
    for (const auto& p : list()->GetPlayerList()) listed.push_back(p.name);
    EXPECT_EQ(listed, step.roster);
    EXPECT_EQ(StoredNames(), step.roster);
    Names inGame;
    for (const auto& p : GameData::Players()) inGame.push_back(p.name);
    EXPECT_EQ(inGame, step.roster);
  }
  EXPECT_TRUE(ctx().Logger().ConsoleShown()) << "\"Debugger\" shows the log console";
  EXPECT_TRUE(log().Has("Test App Icon : icon1"));
  EXPECT_TRUE(log().Has("Delete blank field"));
  // An emptied roster always leaves one blank entry open, with the notice.
  ASSERT_NE(list()->ActiveRow(), nullptr);
  EXPECT_EQ(list()->Rows().size(), 1u);
  EXPECT_TRUE(list()->Views().objNotEnough->ActiveSelf());
}

TEST_F(PlayerScreenTest, TheEleventhPlayerIsRefusedWithTheWarningForTwoSeconds) {
  for (int i = 1; i <= 10; ++i) Enter("P" + std::to_string(i));
  EXPECT_EQ(StoredNames().size(), 10u);
  EXPECT_EQ(list()->ActiveRow(), nullptr);
  screen()->ClickAdd();
  EXPECT_EQ(list()->ActiveRow(), nullptr) << "no row for an eleventh player";
  EXPECT_TRUE(list()->Views().WarningTooManyPlayers->ActiveSelf());
  engine::Current().RunFor(1.9);
  // The warning began 1.9 s ago. Were it started again here, it would last until 3.9 s; the check
  // at 1.9 + 0.2 = 2.1 s finds it gone.
  screen()->ClickAdd();  // while it shows, the warning is not started again
  EXPECT_TRUE(list()->Views().WarningTooManyPlayers->ActiveSelf());
  engine::Current().RunFor(0.2);
  EXPECT_FALSE(list()->Views().WarningTooManyPlayers->ActiveSelf());
  EXPECT_EQ(list()->Rows().size(), 10u);
  EXPECT_EQ(StoredNames().size(), 10u);
}

TEST_F(PlayerScreenTest, RowsAreLaidOutNewestFirstAndPlayNeedsTwoPlayers) {
  Enter("Anna");
  screen()->ClickPlay();
  engine::Current().RunFrames(1);
  EXPECT_EQ(engine::ScreenManager::Current().ActiveScreenName(), "Player");
  ASSERT_NE(list()->ActiveRow(), nullptr) << "Play with one player opens an entry";
  Enter("Bob");
  Enter("Cleo");
  engine::Current().RunFor(1);
  std::vector<std::pair<std::string, float>> rows;
  for (PlayerItem* row : list()->Rows())
    rows.emplace_back(row->GetPlayer()->name, row->GetNode().AnchoredPosition().y);
  // Rows lie 171 apart: -98.5 - 171 = -269.5 and -269.5 - 171 = -440.5.
  const std::vector<std::pair<std::string, float>> expected{
      {"Cleo", -98.5f}, {"Bob", -269.5f}, {"Anna", -440.5f}};
  EXPECT_EQ(rows, expected);
  // Three rows of 171 plus 50 make a content height of 563.
  EXPECT_FLOAT_EQ(list()->Views().parent->Size().y, 171 * 3 + 50);

  screen()->ClickPlay();
  engine::Current().RunFrames(1);
  EXPECT_EQ(engine::ScreenManager::Current().ActiveScreenName(), "Level");
}

// Both ways from the players to the packs hold one player back: Play, and "Packs" in the
// settings panel opened over the screen.
struct WayToThePacks {
  const char* name;
  void (*take)(PlayerManager&);
};

class PlayerScreenWayTest : public PlayerScreenTest,
                            public ::testing::WithParamInterface<WayToThePacks> {};

TEST_P(PlayerScreenWayTest, TheWayToThePacksNeedsTwoPlayers) {
  auto& screens = engine::ScreenManager::Current();
  screens.RegisterOverlay(kSettingsOverlayName, BuildSettingsPanel);
  Enter("Anna");
  GetParam().take(*screen());
  engine::Current().RunFrames(2);
  EXPECT_EQ(screens.ActiveScreenName(), "Player");
  EXPECT_EQ(screens.FindOverlay(kSettingsOverlayName), nullptr)
      << "the panel makes way for the new entry";
  ASSERT_NE(list()->ActiveRow(), nullptr) << "one player: a new entry opens";
  Enter("Bob");
  GetParam().take(*screen());
  engine::Current().RunFrames(2);
  EXPECT_EQ(screens.ActiveScreenName(), "Level");
  EXPECT_EQ(GameData::Players().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PlayerScreenWayTest,
    ::testing::Values(WayToThePacks{"Play", [](PlayerManager& s) { s.ClickPlay(); }},
                      WayToThePacks{"SettingsPacks",
                                    [](PlayerManager& s) {
                                      s.ClickSettings();
                                      engine::Current().RunFrames(1);
                                      Node* button = engine::ScreenManager::Current()
                                                         .FindOverlay(kSettingsOverlayName)
                                                         ->Find("LevelButton");
                                      ASSERT_TRUE(button->ActiveInHierarchy());
                                      button->GetComponent<engine::Button>()->Click();
                                    }}),
    [](const ::testing::TestParamInfo<WayToThePacks>& way) { return std::string(way.param.name); });

// A stored name of 10,000 characters (typed names stop far sooner) is shown cut, as on the
// wheel and the cards, and its row's label still fits its place.
TEST_F(PlayerScreenTest, AStoredNameOfTenThousandCharactersIsShownCutInItsRow) {
  const std::string endless(10000, 'W');
  GameData::Players() = {Models::Player("Anna"), Models::Player(endless)};
  OpenPlayerScreen();
  PlayerItem* row = RowNamed(endless);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->tmpName->GetText(), Models::ShownName(endless));
  EXPECT_TRUE(row->tmpName->Layout().fits);
  EXPECT_EQ(row->GetPlayer()->name, endless) << "the stored name itself is kept";
}

TEST_F(PlayerScreenTest, TheStoredRosterIsShownAgainLastPlayerOnTop) {
  Enter("Anna");
  Enter("Bob");
  Restart();
  // Emptying the roster in memory leaves the store as the only source of the names shown.
  GameData::Players().clear();
  OpenPlayerScreen();
  Names shown;
  for (PlayerItem* row : list()->Rows()) shown.push_back(row->GetPlayer()->name);
  // The store keeps the order of entry, Anna then Bob; the rows show it reversed.
  EXPECT_EQ(shown, (Names{"Bob", "Anna"}));
  EXPECT_EQ(list()->ActiveRow(), nullptr) << "two players: no new entry opens";
  EXPECT_FALSE(list()->Views().objNotEnough->ActiveSelf());
}

TEST_F(PlayerScreenTest, AutomaticNamesAreProposedAndCommittedAsTyped) {
  // SetUp opened the screen in Manual mode, so the context is started anew before the other config
  // is given.
  Restart();
  OpenPlayerScreen({{"PlayerScreen", "AutoName"}});
  ASSERT_EQ(list()->TypePlayerScreen(), PlayerScreenType::AutoName);
  ASSERT_NE(list()->ActiveRow(), nullptr);
  PlayerItem& row = *list()->ActiveRow();
  const std::string proposed = row.GetPlayer()->name;
  ASSERT_FALSE(proposed.empty());
  row.tmpInputField->EndEdit();  // accepted without a change
  engine::Current().RunFrames(2);
  ASSERT_EQ(list()->GetPlayerList().size(), 1u);
  EXPECT_EQ(list()->GetPlayerList()[0].name, proposed);
  EXPECT_TRUE(list()->GetPlayerList()[0].isRandomName);
  EXPECT_EQ(StoredNames(), (Names{proposed}));
}

// A proposed nickname stays one only as long as nobody types over it: a name typed over it,
// at once or by a later rename, is stored as a typed name and gives its nickname back.
TEST_F(PlayerScreenTest, ANameTypedOverAProposedNicknameIsATypedName) {
  Restart();
  OpenPlayerScreen({{"PlayerScreen", "AutoName"}});
  ASSERT_NE(list()->ActiveRow(), nullptr);
  const std::string proposed = list()->ActiveRow()->GetPlayer()->name;
  TypeAndCommit(*list()->ActiveRow()->tmpInputField, "Zoe");
  engine::Current().RunFrames(2);
  // The next proposal, accepted as it is, then renamed.
  screen()->ClickAdd();
  engine::Current().RunFrames(2);
  ASSERT_NE(list()->ActiveRow(), nullptr);
  PlayerItem& second = *list()->ActiveRow();
  const std::string secondProposed = second.GetPlayer()->name;
  second.tmpInputField->EndEdit();
  engine::Current().RunFrames(2);
  ASSERT_TRUE(PlayerService::LoadPlayerList()[1].isRandomName);
  second.ClickEdit();
  TypeAndCommit(*second.tmpInputField, "Yann");
  engine::Current().RunFrames(2);

  const std::vector<Models::Player> stored = PlayerService::LoadPlayerList();
  ASSERT_EQ(stored.size(), 2u);
  for (const Models::Player& p : stored) {
    SCOPED_TRACE(p.name);
    EXPECT_FALSE(p.isRandomName);
    EXPECT_FALSE(p.nameKey.has_value());
  }
  EXPECT_EQ(stored[0].name, "Zoe") << "over " << proposed;
  EXPECT_EQ(stored[1].name, "Yann") << "over " << secondProposed;
  // The stored text keeps its form: every key there, null for a name without a nickname, and
  // the colour and avatar the screen gave the player.
  const auto json = nlohmann::json::parse(ctx().Prefs().GetString(GameData::kPlayerListKey));
  EXPECT_EQ(json[0], (nlohmann::json{{"name", "Zoe"},
                                     {"isRandomName", false},
                                     {"nameKey", nullptr},
                                     {"color", "coral"},
                                     {"avatar", "star"}}));
}

TEST_F(PlayerScreenTest, TheListMakesRoomForTheOnScreenKeyboardAndGivesItBack) {
  auto* scroll = list()->Views().playerScrollRect->GetComponent<engine::ScrollView>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_FLOAT_EQ(scroll->Insets().bottom, list()->bottomScrollview) << "no keyboard on a desktop";
  // The list's visible part ends 250 above the keyboard's top (its lower edge, measured from
  // the screen's bottom edge, plus its bottom inset).
  const auto visibleEnd = [&] {
    return list()->Views().playerScrollRect.Get()->WorldCorners()[0].y -
           list()->Views().root.Get()->WorldCorners()[0].y + scroll->Insets().bottom;
  };
  device().keyboardHeight = 480;  // pixels, on a screen as tall as the layout
  device().keyboardVisible = true;
  engine::Current().RunFor(0.5);
  EXPECT_FLOAT_EQ(visibleEnd(), 480.0f / list()->screenHeightPixels * 1920 + 250);
  EXPECT_FLOAT_EQ(scroll->Insets().top, list()->topScrollview);
  // The keyboard says it is shown every 0.2 s; at the same height nothing moves again, so a
  // still screen with the keyboard up needs no frames.
  EXPECT_EQ(engine::Current().Tweens().ActiveCount(), 0u);
  // A loop that sleeps while the screen is still (the browser's, the desktop's) runs a frame
  // only when one is due: a keyboard that grows taller (a row of suggestions), which wakes the
  // loop for a frame, is heard of within its report interval, and the list follows.
  device().keyboardHeight = 600;
  engine::Current().Frame(1.0 / 60);
  for (int frame = 0; frame < 60; ++frame) {
    const double due = engine::Current().SecondsUntilNextFrame();
    if (due > KeyboardManager::kRepeatSeconds) break;
    engine::Current().Frame(std::max(due, 1.0 / 60));
  }
  EXPECT_FLOAT_EQ(visibleEnd(), 600.0f / list()->screenHeightPixels * 1920 + 250);
  device().keyboardVisible = false;
  engine::Current().RunFor(0.3);
  EXPECT_TRUE(log().Has("Keyboard Hide."));
  EXPECT_FLOAT_EQ(scroll->Insets().bottom, list()->bottomScrollview);
}

// The app is killed (SIGKILL) right after a commit returned: the new player is stored.
TEST(PlayerScreenCrash, ACommitSurvivesAKillRightAfterIt) {
  // Made before the fork, so that both processes work on the same path.
  TempFolder folder;
  const std::string dataDir = folder.Path();
  // The child sends one byte through the pipe for each commit that returned; the parent counts
  // them.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The fork comes before a context is installed: an open SQLite connection must not be carried
  // across one.
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    TestContextOptions options;
    options.sqlitePrefs = true;
    InstallTestContext(dataDir, options);
    MakeRemoteConfigReady({{"PlayerScreen", "Manual"}});
    auto& screens = engine::ScreenManager::Current();
    screens.Register("Player", [] { return std::make_unique<PlayerManager>(); });
    screens.LoadScreen("Player");
    auto manager = [&] { return dynamic_cast<PlayerManager*>(screens.CurrentScreen()); };
    RunFramesUntil([&] { return manager() && manager()->List()->ActiveRow(); });
    for (const char* name : {"Anna", "Bob", "Zoe"}) {
      if (!manager()->List()->ActiveRow()) manager()->ClickAdd();
      TypeAndCommit(*manager()->List()->ActiveRow()->tmpInputField, name);
      // Sent straight after the commit, with no frames run in between, so a save put off to a
      // later frame would be lost with the child.
      const char done = 1;
      if (write(fds[1], &done, 1) != 1) _exit(2);
    }
    // pause() returns after a handled signal, hence the loop. The child never closes its store, so
    // nothing can be written by an orderly shutdown.
    for (;;) pause();  // killed here, with the context and its store still open
  }
  // While the parent held a write end, read() would never see the end of the pipe if the child
  // died early, and the counting loop would hang.
  close(fds[1]);
  char done = 0;
  int commits = 0;
  while (commits < 3 && read(fds[0], &done, 1) == 1) ++commits;
  kill(child, SIGKILL);
  int status = 0;
  // Reaping the child tells how it ended and makes sure that it no longer has the store open when
  // the parent opens it.
  waitpid(child, &status, 0);
  close(fds[0]);
  // Asserted only after the child is reaped and the pipe closed, so a failure leaves neither
  // behind.
  ASSERT_EQ(commits, 3);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  TestContextOptions options;
  options.sqlitePrefs = true;
  InstallTestContext(dataDir, options);
  EXPECT_EQ(StoredNames(), (Names{"Anna", "Bob", "Zoe"}));
  GameData::LoadPreviousPlayerList();
  EXPECT_EQ(GameData::Players().size(), 3u);
  // This test has no ContextTest fixture, so it takes its context down itself, while the folder is
  // still in scope.
  Context::Install(nullptr);
}

}  // namespace
}  // namespace quillora::testing
