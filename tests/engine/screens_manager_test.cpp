/*
 * Drives ScreenManager frame by frame and checks how screens replace each other and how overlays
 * stack on them. LoadScreen only records a request, and the switch happens at the end of the
 * frame, so the tests run a frame before they look at CurrentScreen. The screens made here write
 * to a journal owned by the fixture, which makes the order of making, opening and destroying
 * visible. A switch destroys the old screen with its nodes, steps and tweens, so what must be
 * checked afterwards is kept in NodeRefs, flags and counters outside it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/scene/button.h"
#include "engine/scene/mesh.h"
#include "engine/scene/node_tweens.h"
#include "engine/screens/screen_manager.h"
#include "engine/tasks/awaiters.h"
#include "tests/engine/loop_fixture.h"

namespace quillora::testing {
namespace {

using namespace engine;

using Journal = std::vector<std::string>;

// Notes when it is made, opened and destroyed; its label slides and a step of it waits.
class JournalScreen : public Screen {
 public:
  // The tag comes from the factory, while Name() in Open is the name the manager knows the screen
  // by. An entry such as "open Player as Player" therefore shows that the two agree.
  JournalScreen(std::string tag, Journal& journal) : _tag(std::move(tag)), _journal(journal) {
    _journal.push_back("make " + _tag);
    Root().AddUiChild("Label");
  }
  // Writes through a reference while being destroyed, so the journal must outlive the screen.
  ~JournalScreen() override { _journal.push_back("end " + _tag); }
  void Open() override { _journal.push_back("open " + _tag + " as " + Name()); }

 private:
  std::string _tag;
  Journal& _journal;
};

// Notes when the step that owns it is destroyed.
struct Guard {
  explicit Guard(bool& flag) : destroyed(flag) {}
  ~Guard() { destroyed = true; }
  // Refers to a bool of the test, because the Guard itself lives among the step's locals and is
  // gone by the time the test looks.
  bool& destroyed;
};

class ScreensTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The factory copies name because the loop variable changes, and captures this to reach the
    // journal. Registering makes no screen: the journal stays empty until a frame carries out a
    // LoadScreen.
    for (const char* name : {"Player", "Level", "Game"})
      screens().Register(name,
                         [this, name] { return std::make_unique<JournalScreen>(name, journal); });
  }
  ScreenManager& screens() { return ScreenManager::Current(); }
  Journal journal;
};

TEST_F(ScreensTest, LoadScreenReplacesTheCurrentScreenAtTheEndOfTheFrame) {
  ASSERT_TRUE(screens().LoadScreen("Player"));
  eng().RunFrames(1);
  ASSERT_EQ(screens().ActiveScreenName(), "Player");
  Screen* player = screens().CurrentScreen();

  // The play button asks for the next screen from a step; the step runs on to its next wait
  // and the old screen stays current until the frame ends.
  std::vector<std::string> seen;
  player->Start([&]() -> Task {
    co_await NextFrame();
    screens().LoadScreen("Level");
    seen.push_back(screens().ActiveScreenName());
    co_await Wait(0.1);
    seen.push_back("resumed");
  });
  // Speaks only while a request is pending, so it adds a single entry. That entry comes after the
  // step's own, which shows that updates later in the same frame still find the old screen
  // current.
  eng().AddUpdate([&] {
    if (!screens().PendingScreen().empty())
      seen.push_back("update sees " + screens().ActiveScreenName());
  });
  eng().RunFrames(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"Player", "update sees Player"}));
  EXPECT_EQ(screens().ActiveScreenName(), "Level");
  EXPECT_EQ(journal, (Journal{"make Player", "open Player as Player", "end Player", "make Level",
                              "open Level as Level"}))
      << "the old screen is gone before the new one is made";
  // One second is well past the 0.1 s wait, so a surviving step would have added "resumed" as a
  // third entry.
  eng().RunFor(1);
  EXPECT_EQ(seen.size(), 2u) << "a step of the old screen never resumes";
}

TEST_F(ScreensTest, ReplacedScreenTakesItsStepsTweensAndNodesAlong) {
  screens().LoadScreen("Game");
  eng().RunFrames(1);
  Screen& game = *screens().CurrentScreen();
  Node& label = *game.Root().Find("Label");
  // Taken before the switch, since label and game dangle once the screen is replaced, while a
  // NodeRef turns false.
  NodeRef labelRef = label.Ref();
  bool stepLocalsDestroyed = false;
  bool stepResumed = false;
  game.Start([&]() -> Task {
    Guard guard(stepLocalsDestroyed);
    co_await Wait(2);
    stepResumed = true;
  });
  float slid = 0, counted = 0;
  // Tweens are tied to the screen in two ways: this one moves a node below its root, the next
  // names the screen itself as target. Both must go with the switch, which takes the active count
  // from 2 to 0.
  node_tweens::MoveAnchoredX(label, 450, 2).OnUpdate([&] { slid += 1; });
  // A value the screen animates for itself, under the screen as target.
  tweens().To<float>([] { return 0.0f; }, [&](float v) { counted = v; }, 10.0f, 2).SetTarget(&game);
  eng().RunFor(0.5);
  ASSERT_GT(slid, 0);
  ASSERT_EQ(tweens().ActiveCount(), 2u);

  screens().LoadScreen("Player");
  eng().RunFrames(1);
  // Read after the switching frame, because the tweens can still advance in it before the screen
  // goes at its end.
  float slidAtSwitch = slid, countedAtSwitch = counted;
  EXPECT_FALSE(labelRef);
  EXPECT_TRUE(stepLocalsDestroyed);
  EXPECT_EQ(tweens().ActiveCount(), 0u);
  // With the 0.5 s before the switch this passes the 2 s of the wait and of both tweens, so
  // anything left alive would have resumed or moved by now.
  eng().RunFor(3);
  EXPECT_FALSE(stepResumed);
  EXPECT_EQ(slid, slidAtSwitch);
  EXPECT_EQ(counted, countedAtSwitch);
}

TEST_F(ScreensTest, OverlaysAreClonedOverTheScreenAndGoWithIt) {
  screens().LoadScreen("Game");
  eng().RunFrames(1);
  Node settingsTemplate("Settings");
  settingsTemplate.AddUiChild("Close").AddComponent<Button>();
  // The template stays with the test and each call adds a new clone of it, so one template gives
  // two independent overlays.
  Node* first = screens().AddOverlay(settingsTemplate);
  Node* second = screens().AddOverlay(settingsTemplate);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, &settingsTemplate);
  ASSERT_NE(first->FindComponent<Button>("Close"), nullptr);
  Screen& game = *screens().CurrentScreen();
  EXPECT_EQ(game.Overlays(), (std::vector<Node*>{first, second})) << "newest on top";
  // The order is fixed: the screen's root, the node that parents the overlays, then the persistent
  // root.
  std::vector<Node*> roots = screens().Roots();
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(roots[0], &game.Root());
  EXPECT_EQ(roots[1], first->Parent());
  EXPECT_EQ(roots[2], &screens().PersistentRoot());

  // The panel's close button removes its own overlay.
  first->FindComponent<Button>("Close")->AddListener([&] { screens().RemoveOverlay(*first); });
  // The click destroys the panel together with the button whose listener is running, so first must
  // not be used afterwards. The refs are taken beforehand, and Click still has to return true.
  NodeRef firstRef = first->Ref(), secondRef = second->Ref();
  EXPECT_TRUE(first->FindComponent<Button>("Close")->Click());
  EXPECT_FALSE(firstRef);
  EXPECT_EQ(game.Overlays(), (std::vector<Node*>{second}));
  EXPECT_FALSE(screens().RemoveOverlay(settingsTemplate)) << "not an overlay";

  // Hangs outside the screen, so the switch that destroys second must leave this very node in
  // place.
  Node& kept = screens().PersistentRoot().AddUiChild("Confetti");
  screens().LoadScreen("Level");
  eng().RunFrames(1);
  EXPECT_FALSE(secondRef);
  EXPECT_TRUE(screens().CurrentScreen()->Overlays().empty());
  EXPECT_EQ(screens().PersistentRoot().Find("Confetti"), &kept) << "persistent nodes stay";
}

TEST_F(ScreensTest, UnknownNamesChangeNothingAndTheLastRequestOfAFrameWins) {
  // A name that was never registered is refused at once, and no request is left for the next frame
  // to carry out.
  EXPECT_FALSE(screens().LoadScreen("Options"));
  EXPECT_TRUE(log().Has("Screen not found: Options"));
  eng().RunFrames(1);
  EXPECT_EQ(screens().CurrentScreen(), nullptr);
  EXPECT_EQ(screens().ActiveScreenName(), "");

  // Both requests fall before the same frame end. The journal has no "make Player", so the earlier
  // screen is not even constructed.
  screens().LoadScreen("Player");
  screens().LoadScreen("Game");
  eng().RunFrames(1);
  EXPECT_EQ(screens().ActiveScreenName(), "Game");
  EXPECT_EQ(journal, (Journal{"make Game", "open Game as Game"}));
  EXPECT_TRUE(screens().PendingScreen().empty());
}

TEST_F(ScreensTest, TriggersOfTheScreenAreCheckedEveryFrame) {
  screens().LoadScreen("Game");
  eng().RunFrames(1);
  Node& root = screens().CurrentScreen()->Root();
  Node& pin = root.AddChild("Pin");
  pin.AddComponent<Trigger>().radius = 0.2f;
  int ticks = 0;
  pin.GetComponent<Trigger>()->AddEnterListener([&](MeshCollider&) { ++ticks; });
  // Three slices on a holder; one full turn brings each of them past the pin once.
  Node& holder = root.AddChild("Holder");
  auto mesh = std::make_shared<Mesh>();
  mesh->positions = {{-0.1f, 0.9f, 0}, {0.1f, 0.9f, 0}, {0, 1.1f, 0}};
  mesh->indices = {0, 1, 2};
  for (int i = 0; i < 3; ++i) {
    Node& slice = holder.AddChild("Slice" + std::to_string(i));
    // The slices start at 60, 180 and 300 degrees, and the pin sits at the top, at 0. They reach
    // it after 60, 180 and 300 degrees of turning, so none overlaps it at the start or the end and
    // each enters once.
    slice.SetLocalEulerAngles({0, 0, 60.0f + 120.0f * float(i)});
    slice.AddComponent<MeshCollider>(mesh);
  }
  pin.SetLocalPosition({0, 1, 0});
  node_tweens::Turn(holder, {0, 0, 1}, 360, 1.0);
  // The extra 0.1 s makes sure the 1.0 s turn has finished.
  eng().RunFor(1.1);
  EXPECT_EQ(ticks, 3);
}

TEST_F(ScreensTest, OverlaysOpenAndCloseByNameOverTheCurrentScreen) {
  int made = 0;
  screens().RegisterOverlay("Settings", [&made] {
    ++made;
    auto panel = Node::NewUi("Panel");
    panel->AddUiChild("Close").AddComponent<Button>();
    return panel;
  });
  screens().RegisterOverlay("GameOver", [] { return Node::NewUi("Results"); });
  screens().RegisterOverlay("Broken", [] { return std::unique_ptr<Node>(); });

  EXPECT_EQ(screens().OpenOverlay("Settings"), nullptr) << "no screen to open over yet";
  screens().LoadScreen("Game");
  eng().RunFrames(1);
  Screen& game = *screens().CurrentScreen();

  Node* settings = screens().OpenOverlay("Settings");
  ASSERT_NE(settings, nullptr);
  // The factory called its node "Panel", so the name it was registered under replaces the node's
  // own.
  EXPECT_EQ(settings->Name(), "Settings");
  Node* over = screens().OpenOverlay("GameOver");
  EXPECT_EQ(game.Overlays(), (std::vector<Node*>{settings, over}));
  EXPECT_EQ(screens().OpenOverlay("Settings"), settings) << "a name is open at most once";
  // Still 1 after three calls: neither the refused call before there was a screen nor the repeated
  // one ran the factory.
  EXPECT_EQ(made, 1);
  EXPECT_EQ(game.Overlays(), (std::vector<Node*>{over, settings})) << "brought to the top";
  EXPECT_EQ(screens().FindOverlay("GameOver"), over);

  // Two failures with the same nullptr, told apart by the log: a name that was never registered,
  // and a factory that returned null.
  EXPECT_EQ(screens().OpenOverlay("Credits"), nullptr);
  EXPECT_EQ(screens().OpenOverlay("Broken"), nullptr);
  EXPECT_TRUE(log().Has("Overlay not found: Credits"));
  EXPECT_TRUE(log().Has("Overlay could not be made: Broken"));

  // The panel closes itself by name from its own button.
  settings->FindComponent<Button>("Close")->AddListener(
      [&] { screens().CloseOverlay("Settings"); });
  NodeRef settingsRef = settings->Ref(), overRef = over->Ref();
  settings->FindComponent<Button>("Close")->Click();
  EXPECT_FALSE(settingsRef);
  EXPECT_EQ(screens().FindOverlay("Settings"), nullptr);
  EXPECT_FALSE(screens().CloseOverlay("Settings")) << "already closed";
  EXPECT_NE(screens().OpenOverlay("Settings"), nullptr) << "and it opens again";
  // Closing destroyed the first panel, so opening again runs the factory a second time and gives a
  // panel without the earlier listener.
  EXPECT_EQ(made, 2);

  screens().LoadScreen("Level");
  eng().RunFrames(1);
  EXPECT_FALSE(overRef) << "overlays go with their screen";
  EXPECT_EQ(screens().FindOverlay("GameOver"), nullptr);
}

}  // namespace
}  // namespace quillora::testing
