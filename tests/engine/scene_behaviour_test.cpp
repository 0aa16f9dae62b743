// Behaviours: the steps, updates and tweens that work for a node stop the moment it goes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/node.h"
#include "engine/tasks/awaiters.h"
#include "tests/engine/loop_fixture.h"

namespace quillora::testing {
namespace {

using namespace engine;

struct Tracked {
  explicit Tracked(int& live) : _live(live) { ++_live; }
  ~Tracked() { --_live; }
  int& _live;
};

class BehaviourTest : public EngineTest {};

TEST_F(BehaviourTest, AStepOfADestroyedNodeNeverResumesNotEvenLaterInThatFrame) {
  // The card is destroyed in the update phase of a frame in which its steps would still run:
  // one waits for the end of that frame, one for a wait due that frame, one for every frame.
  struct Case {
    const char* name;
    std::function<Task(std::vector<std::string>&, int&)> step;
  };
  const Case cases[] = {
      {"end of frame",
       [](std::vector<std::string>& seen, int& live) -> Task {
         Tracked local(live);
         co_await NextFrame();
         co_await EndOfFrame();
         seen.push_back("resumed");
       }},
      {"timed wait",
       [](std::vector<std::string>& seen, int& live) -> Task {
         Tracked local(live);
         co_await Wait(1.0 / 60);
         co_await Wait(1.0 / 60);
         seen.push_back("resumed");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node screen("Screen");
    Node& card = screen.AddChild("Card");
    Node& label = card.AddChild("Label");
    auto& behaviour = label.AddComponent<Behaviour>();  // on a child: the parent is destroyed
    std::vector<std::string> seen;
    int live = 0, updates = 0;
    behaviour.Start(c.step(seen, live));
    behaviour.EveryFrame([&] { ++updates; });
    StepOwner killer;
    const int64_t destroyAt = frame() + 1;
    killer.EveryFrame([&] {
      if (frame() == destroyAt) card.Destroy();
    });
    EXPECT_EQ(live, 1);
    eng().RunFrames(1);
    EXPECT_TRUE(seen.empty()) << "the step did not resume in the frame its node went";
    EXPECT_EQ(live, 0) << "its locals went at once (the behaviour itself is freed by now)";
    const int updatesAtDestroy = updates;
    eng().RunFrames(3);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(updates, updatesAtDestroy);
    EXPECT_EQ(screen.ChildCount(), 0u);
  }
}

TEST_F(BehaviourTest, RemovingABehaviourStopsItsStepsAndTemplatesDoNotCopyIt) {
  Node card("Card");
  auto& behaviour = card.AddComponent<Behaviour>();
  int live = 0;
  bool resumed = false;
  behaviour.Start([&]() -> Task {
    Tracked local(live);
    co_await Wait(0.5);
    resumed = true;
  });
  std::unique_ptr<Node> copy = card.Clone();
  EXPECT_EQ(copy->GetComponent<Behaviour>(), nullptr);
  EXPECT_TRUE(card.RemoveComponent<Behaviour>());
  EXPECT_EQ(live, 0);
  eng().RunFor(1);
  EXPECT_FALSE(resumed);
}

TEST_F(BehaviourTest, AStepMayDestroyItsOwnNodeAndReturnWithoutWaitingAgain) {
  // The card's own step removes the card and ends right there: it must end exactly once, and
  // the node and its behaviour must still be whole while the step finishes.
  Node screen("Screen");
  Node& card = screen.AddChild("Card");
  auto& behaviour = card.AddComponent<Behaviour>();
  int live = 0;
  std::vector<std::string> seen;
  behaviour.Start([&]() -> Task {
    Tracked local(live);
    co_await Wait(0.1);
    card.Destroy();
    seen.push_back(card.IsDestroyed() ? "destroyed" : "alive");
  });
  eng().RunFor(0.2);
  EXPECT_EQ(seen, (std::vector<std::string>{"destroyed"}));
  EXPECT_EQ(live, 0);
  EXPECT_EQ(screen.ChildCount(), 0u);
  eng().RunFrames(2);
}

}  // namespace
}  // namespace quillora::testing
