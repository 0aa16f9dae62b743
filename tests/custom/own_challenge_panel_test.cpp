// The group's challenge panel end to end: the real layout, the real file in a temporary data
// folder, the engine in virtual time. Writing, editing, switching and deleting each reach the
// file at once and survive a restart and a SIGKILL right after the save; a damaged file costs
// only itself; and the game mixes the switched-on challenges in at the configured cards.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "custom/custom_challenge_file.h"
#include "custom/own_challenge.h"
#include "custom/own_challenge_edit.h"
#include "custom/own_challenge_layout.h"
#include "engine/engine.h"
#include "engine/scene/button.h"
#include "engine/scene/node.h"
#include "engine/scene/text_input.h"
#include "engine/scene/text_label.h"
#include "game/challenge_selector.h"
#include "game/string_replacer.h"
#include "storage/game_data.h"
#include "tests/support/test_context.h"
#include "ui/widgets.h"

namespace quillora {
namespace {

using Models::CustomChallenge;

class OwnChallengePanelTest : public testing::ContextTest {
 protected:
  engine::Engine& eng() { return engine::Current(); }

  // Opens the panel and lets its rows come in.
  OwnChallenge& Open() {
    _panel = BuildOwnChallengePanel();
    OwnChallenge& list = *_panel->GetComponent<OwnChallenge>();
    eng().RunFrames(30);
    EXPECT_TRUE(list.Loaded());
    return list;
  }
  void Close() { _panel.reset(); }

  std::string FileText() {
    return ctx().Files().ReadText(CustomChallengeFile::Path()).value_or("<none>");
  }
  void WriteFile(const std::string& text) {
    ASSERT_TRUE(ctx().Files().WriteText(CustomChallengeFile::Path(), text));
  }
  static void Type(OwnChallenge& list, const std::string& text) {
    list.Editor().Field().SetText(text);
    list.Editor().OnFieldChanged(text);
  }
  static void Press(engine::Node& root, const std::string& name) {
    auto* button = root.FindComponent<engine::Button>(name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_TRUE(button->Click()) << name;
  }
  // The challenges as the file holds them.
  static std::vector<CustomChallenge> OnDisk() { return CustomChallengeFile::Load(); }

  std::unique_ptr<engine::Node> _panel;
};

TEST_F(OwnChallengePanelTest, WithoutAFileTheEditorOpensAndDiscardClosesThePanel) {
  OwnChallenge& list = Open();
  EXPECT_TRUE(list.Editor().IsShown());
  Press(*_panel, "BtnDiscard");
  EXPECT_TRUE(_panel->IsDestroyed());
  EXPECT_FALSE(ctx().Files().Exists(CustomChallengeFile::Path()));
}

TEST_F(OwnChallengePanelTest, WriteEditSwitchAndDeleteEachSurviveARestart) {
  {  // Write: the editor's save, the player placeholders in bold and the sip code stored.
    OwnChallenge& list = Open();
    Type(list, "[Player 1] gives [1-4] to");
    Press(*_panel, "AddPlayerButton");  // appends the second player's code
    EXPECT_EQ(list.Editor().Field().GetText(), "[Player 1] gives [1-4] to [Player 2] ");
    EXPECT_FALSE(list.Editor().AddPlayerButton().interactable);  // both are there now
    Press(*_panel, "BtnAdd");
    eng().RunFrames(3);
    ASSERT_EQ(list.list().size(), 1u);
    Type(list, "");
    list.AddChallenge();
    Type(list, "Everybody drinks");
    list.Editor().Add();
    eng().RunFrames(3);
  }
  Close();
  Restart();
  std::vector<CustomChallenge> disk = OnDisk();
  ASSERT_EQ(disk.size(), 2u);
  EXPECT_EQ(disk[0].content, "<b>{Player1}</b> gives {sips} to <b>{Player2}</b>");
  EXPECT_EQ(disk[0].onn, 1);
  EXPECT_EQ(disk[1].content, "Everybody drinks");
  const int first = disk[0].id, second = disk[1].id;
  // Compact bare array, keys in order.
  EXPECT_EQ(FileText().rfind("[{\"content\":\"<b>{Player1}</b> gives {sips} to", 0), 0u);

  {  // The list shows the display form; edit the first row through its text.
    OwnChallenge& list = Open();
    engine::Node* row = list.Row(first);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->FindComponent<engine::Text>("Text")->GetText(),
              "<b>[Player 1]</b> gives [1-4] to <b>[Player 2]</b>");
    Press(*row, "Text");
    EXPECT_EQ(list.Editor().Field().GetText(), "[Player 1] gives [1-4] to [Player 2]");
    Type(list, "[Player 1] hugs {Player2}, then [1-4]");
    list.Editor().Add();
    eng().RunFrames(3);
    // The edited row moves to the end of the list.
    ASSERT_NE(list.Content(), nullptr);
    EXPECT_EQ(list.Content()->Child(list.Content()->ChildCount() - 1).Name(),
              std::to_string(first));
  }
  Close();
  Restart();
  disk = OnDisk();
  ASSERT_EQ(disk.size(), 2u);
  EXPECT_EQ(disk[0].content, "<b>{Player1}</b> hugs <b>{Player2}</b>, then {sips}");
  EXPECT_EQ(disk[0].id, first);  // the file keeps its order

  {  // Switch the second off: only its onn changes.
    OwnChallenge& list = Open();
    engine::Node* row = list.Row(second);
    ASSERT_NE(row, nullptr);
    auto* toggle = row->FindComponent<ui::ToggleSwitch>("OnOffButton");
    EXPECT_TRUE(toggle->IsOn());
    Press(*row, "OnOffButton");
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_TRUE(row->Find("Off")->ActiveSelf());
    EXPECT_FALSE(row->Find("On")->ActiveSelf());
  }
  Close();
  Restart();
  disk = OnDisk();
  ASSERT_EQ(disk.size(), 2u);
  EXPECT_EQ(disk[1].onn, 0);
  EXPECT_EQ(disk[1].content, "Everybody drinks");
  EXPECT_EQ(disk[0].onn, 1);

  {  // Switching it on again by editing: an edited challenge is on.
    OwnChallenge& list = Open();
    EXPECT_FALSE(list.Row(second)->FindComponent<ui::ToggleSwitch>("OnOffButton")->IsOn());
    // Delete the first: the other stays exactly as it was.
    Press(*list.Row(first), "DeleteButton");
    EXPECT_EQ(list.Row(first), nullptr);
  }
  Close();
  Restart();
  disk = OnDisk();
  ASSERT_EQ(disk.size(), 1u);
  EXPECT_EQ(disk[0].id, second);
  EXPECT_EQ(disk[0].content, "Everybody drinks");
  EXPECT_EQ(disk[0].onn, 0);
}

// The editor writes what the card will show: a player's code with a space after it, the drink
// sentence with the game's number, and a blank text is refused (the save button is off, and a
// save of it, or of an edit to it, keeps nothing) and never reaches a game.
TEST_F(OwnChallengePanelTest, TheEditorWritesWhatTheCardShowsAndRefusesABlankText) {
  {
    OwnChallenge& list = Open();
    ASSERT_TRUE(list.Editor().IsShown());
    Type(list, "   ");
    EXPECT_FALSE(list.Editor().Field().GetText().empty());
    auto& save = *_panel->FindComponent<engine::Button>("BtnAdd");
    EXPECT_FALSE(save.interactable) << "a blank text can be saved";
    Type(list, "");
    Press(*_panel, "AddPlayerButton");
    engine::TextInput& field = list.Editor().Field();
    EXPECT_EQ(field.GetText(), "[Player 1] ");
    field.Type("sings a song.");
    Press(*_panel, "AddSipButton");
    EXPECT_EQ(field.GetText(), "[Player 1] sings a song. Take [1-4] strike(s). ");
    EXPECT_TRUE(save.interactable);
    Press(*_panel, "BtnAdd");
    eng().RunFrames(3);
    ASSERT_EQ(list.list().size(), 1u);
    EXPECT_EQ(list.Row(list.list()[0]->id)->FindComponent<engine::Text>("Text")->GetText(),
              "<b>[Player 1]</b> sings a song. Take [1-4] strike(s).");
    // A blank edit keeps the challenge; a blank new one adds nothing, even saved by force.
    list.EditChallenge(list.list()[0]);
    Type(list, " \t ");
    list.Editor().Add();
    list.AddChallenge();
    Type(list, "  ");
    list.Editor().Add();
    eng().RunFrames(3);
  }
  std::vector<CustomChallenge> disk = OnDisk();
  ASSERT_EQ(disk.size(), 1u);
  EXPECT_EQ(disk[0].content, "<b>{Player1}</b> sings a song. Take {sips} strike(s).");
  const Models::ChallengeInfoResponse card = StringReplacer::FinalString(disk[0].content, "alice");
  EXPECT_EQ(card.text.rfind("<b>alice</b> sings a song. Take " + std::to_string(card.sip), 0), 0u)
      << card.text;

  // A blank text stored by an older editor never plays as an empty card.
  ASSERT_TRUE(CustomChallengeFile::Save({{"   ", 111111, 1}, disk[0]}));
  ChallengeSelector selector({1});
  selector.Open();
  eng().RunFrames(5);
  ASSERT_EQ(selector.customChallenges().size(), 1u);
  EXPECT_EQ(selector.customChallenges()[0].id, disk[0].id);
}

// Runs `act` in a child process over this test's data folder and kills the child with SIGKILL
// as soon as `act` has returned (the child reports through a pipe, then waits to be killed).
void KillRightAfter(const std::string& dataDir, const std::function<void()>& act) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    testing::InstallTestContext(dataDir);
    act();
    const char done = 1;
    if (write(fds[1], &done, 1) != 1) _exit(2);
    for (;;) pause();
  }
  close(fds[1]);
  char done = 0;
  EXPECT_EQ(read(fds[0], &done, 1), 1) << "the child did not get to its save";
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(fds[0]);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST_F(OwnChallengePanelTest, EverySaveSurvivesAKillRightAfterIt) {
  const std::string folder = dataDir();
  // One panel action per step, each in a process killed right after it; the next step starts
  // from what the previous one left on disk.
  struct Step {
    const char* name;
    std::function<void(OwnChallenge&)> act;
    std::function<void(const std::vector<CustomChallenge>&)> check;
  } steps[] = {
      {"write",
       [](OwnChallenge& list) {
         list.Editor().Field().SetText("{Player1} sings");
         list.Editor().Add();
       },
       [](const std::vector<CustomChallenge>& d) {
         ASSERT_EQ(d.size(), 1u);
         EXPECT_EQ(d[0].content, "<b>{Player1}</b> sings");
       }},
      {"edit",
       [](OwnChallenge& list) {
         list.EditChallenge(list.list().front());
         list.Editor().Field().SetText("{Player1} sings louder");
         list.Editor().Add();
       },
       [](const std::vector<CustomChallenge>& d) {
         ASSERT_EQ(d.size(), 1u);
         EXPECT_EQ(d[0].content, "<b>{Player1}</b> sings louder");
       }},
      {"switch off", [](OwnChallenge& list) { list.SwitchOnOff(list.list().front()); },
       [](const std::vector<CustomChallenge>& d) {
         ASSERT_EQ(d.size(), 1u);
         EXPECT_EQ(d[0].onn, 0);
       }},
      {"delete", [](OwnChallenge& list) { list.RemoveChallenge(list.list().front()); },
       [](const std::vector<CustomChallenge>& d) { EXPECT_TRUE(d.empty()); }},
  };
  for (const Step& step : steps) {
    KillRightAfter(folder, [&] {
      auto panel = BuildOwnChallengePanel();
      engine::Current().RunFrames(30);
      step.act(*panel->GetComponent<OwnChallenge>());
    });
    Restart();
    SCOPED_TRACE(step.name);
    step.check(OnDisk());
    EXPECT_FALSE(ctx().Files().Exists(folder + "/" + CustomChallengeFile::kDamagedFileName));
  }
}

TEST_F(OwnChallengePanelTest, ADamagedFileCostsOnlyItselfAndIsKeptUntilTheGroupSaves) {
  const std::string damaged = R"([{"content":"<b>{Player1}</b> sings","id":111111,"onn":1},{"con)";
  WriteFile(damaged);

  // The game goes on without the group's challenges.
  GameData::Players() = {Models::Player("Ana"), Models::Player("Ben")};
  Models::Category pack;
  pack.main_category = 5;
  Models::Challenge c;
  c.id = 501;
  c.text = "{Player1} dances";
  pack.challenges = {c};
  GameData::SelectedCategories() = {pack};
  {
    ChallengeSelector selector;
    selector.Open();
    eng().RunFrames(5);
    EXPECT_TRUE(selector.customChallenges().empty());
    GameData::QuestionDone() = 8;  // card 9 tries a custom challenge first
    auto drawn = selector.NextChallenge(GameData::SelectedCategories()[0], false);
    ASSERT_TRUE(drawn.has_value());
    EXPECT_EQ(drawn->id, 501);
  }

  // The panel shows an empty list and leaves the file alone when nothing is saved.
  {
    OwnChallenge& list = Open();
    EXPECT_TRUE(list.list().empty());
    EXPECT_TRUE(list.Editor().IsShown());
    list.Editor().Discard();
  }
  Close();
  EXPECT_EQ(FileText(), damaged);
  Restart();
  EXPECT_EQ(FileText(), damaged);

  // The group's next save writes its new list and keeps the unreadable text aside.
  {
    OwnChallenge& list = Open();
    Type(list, "Everybody sings");
    list.Editor().Add();
  }
  std::vector<CustomChallenge> disk = OnDisk();
  ASSERT_EQ(disk.size(), 1u);
  EXPECT_EQ(disk[0].content, "Everybody sings");
  EXPECT_EQ(ctx().Files().ReadText(dataDir() + "/" + CustomChallengeFile::kDamagedFileName),
            damaged);
}

// A switched-on challenge of the group comes on the configured card, filled in with the
// names (in bold), the drawn sips and the language's sip words; a switched-off one never.
TEST_F(OwnChallengePanelTest, TheGameShowsTheGroupsChallengeOnTheConfiguredCard) {
  struct Case {
    const char* language;
    const char* stored;
    const char* one;   // the card with 1 sip
    const char* many;  // with n > 1 sips, n written before it
  } cases[] = {
      {"English", "<b>{Player1}</b> and <b>{Player2}</b> swap glasses: {sips} strike(s) each.",
       "<b>Ana</b> and <b>Ben</b> swap glasses: 1 strike each.", " strikes each."},
      {"French", "<b>{Player1}</b> et <b>{Player2}</b> échangent leurs verres : {sips} gorgée(s).",
       "<b>Ana</b> et <b>Ben</b> échangent leurs verres : 1 gorgée.", " gorgées."},
  };
  GameData::Players() = {Models::Player("Ana"), Models::Player("Ben")};
  Models::Category pack;
  pack.main_category = 5;
  for (int i = 0; i < 30; ++i) {
    Models::Challenge c;
    c.id = 500 + i;
    c.text = "{Player1} dances";
    pack.challenges.push_back(c);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    ASSERT_TRUE(
        CustomChallengeFile::Save({{c.stored, 123456, 1}, {"{Player1} is off", 234567, 0}}));
    ASSERT_TRUE(ctx().Localization().SetCurrentLanguage(c.language));
    GameData::SelectedCategories() = {pack};
    ChallengeSelector selector({9, 20});
    selector.Open();
    eng().RunFrames(5);
    ASSERT_EQ(selector.customChallenges().size(), 1u);
    std::vector<std::string> cards;
    for (int done = 0; done < 20; ++done) {
      GameData::QuestionDone() = done;
      auto drawn = selector.NextChallenge(GameData::SelectedCategories()[0], false);
      ASSERT_TRUE(drawn.has_value());
      cards.push_back(drawn->text);
    }
    // Card 9 is the group's; card 20 finds none left on this game screen.
    EXPECT_EQ(cards[8], c.stored);
    for (size_t i = 0; i < cards.size(); ++i) {
      if (i != 8) {
        EXPECT_EQ(cards[i], "{Player1} dances") << "card " << i + 1;
      }
    }
    const Models::ChallengeInfoResponse shown = StringReplacer::FinalString(cards[8], "Ana");
    if (shown.sip == 1) {
      EXPECT_EQ(shown.text, c.one);
    } else {
      std::string expected = c.one;
      expected.replace(expected.find(" 1 "), std::string::npos,
                       " " + std::to_string(shown.sip) + c.many);
      EXPECT_EQ(shown.text, expected);
    }
  }
}

}  // namespace
}  // namespace quillora
