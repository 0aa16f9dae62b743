/*
 * Checks the node tree: lookup, cloning, reparenting, inherited opacity and activity, destruction,
 * and the conversion between anchored, local and world placement. Most tests build a small tree on
 * the stack and read results back at once, since a change to a parent shows in its descendants
 * without a frame being run. Destruction is the exception: a node leaves the tree inside Destroy
 * but is freed only when the frame ends, so that test steps the engine loop. UI coordinates have y
 * pointing up and, for the parents used here, their origin at the parent's centre.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/scene/button.h"
#include "engine/scene/euler.h"
#include "engine/scene/node.h"
#include "engine/scene/node_tweens.h"
#include "engine/scene/opacity_group.h"
#include "engine/scene/scroll_view.h"
#include "engine/scene/text_label.h"
#include "tests/engine/loop_fixture.h"

namespace quillora::testing {
namespace {

using namespace engine;

// Sets a flag when its node is freed.
struct FreedFlag : CopyableComponent<FreedFlag> {
  // The flag belongs to the test and must outlive the node, as the destructor writes through it;
  // null turns the report off.
  explicit FreedFlag(bool* flag) : freed(flag) {}
  ~FreedFlag() override {
    if (freed) *freed = true;
  }
  bool* freed;
};

class SceneNodeTest : public EngineTest {};

TEST_F(SceneNodeTest, FindIsDepthFirstOverInactiveNodesAndPathsFollowDirectChildren) {
  // Root { A { X (inactive) { Target } }, B { Target } }: depth-first meets A/X/Target before
  // B/Target, which a breadth-first search would return.
  Node root("Root");
  Node& a = root.AddChild("A");
  Node& x = a.AddChild("X");
  x.SetActive(false);
  Node& deep = x.AddChild("Target");
  Node& shallow = root.AddChild("B").AddChild("Target");

  EXPECT_EQ(root.Find("Target"), &deep);
  EXPECT_EQ(root.Find("Root"), nullptr) << "the node itself is not among its descendants";
  EXPECT_EQ(root.Find("Nope"), nullptr);
  EXPECT_EQ(root.FindPath("B/Target"), &shallow);
  EXPECT_EQ(root.FindPath("A/X/Target"), &deep);
  EXPECT_EQ(root.FindPath("Target"), nullptr) << "a path names direct children only";
  EXPECT_EQ(root.FindPath("A/Target"), nullptr);
  EXPECT_FALSE(deep.ActiveInHierarchy());
  EXPECT_TRUE(deep.ActiveSelf());
}

TEST_F(SceneNodeTest, CloneCopiesTheSubtreeWithComponentsButNotListeners) {
  Node templ("Row");
  // The copy of an inactive template is inactive too, so it has to be switched on before its
  // button can be pressed.
  templ.SetActive(false);
  templ.SetAnchoredPosition({0, 200});
  Node& label = templ.AddUiChild("Label");
  label.AddComponent<Text>("Anna").SetFontSize(40);
  Node& list = templ.AddUiChild("List");
  Node& content = list.AddUiChild("Content");
  list.AddComponent<ScrollView>().SetContent(&content);
  int clicks = 0;
  label.AddComponent<Button>().AddListener([&] { ++clicks; });

  Node parent("Parent");
  parent.AddChild("Existing");
  Node& copy = Instantiate(templ, parent, /*asFirstChild=*/true);

  EXPECT_EQ(parent.Child(0).Name(), "Row");
  EXPECT_FALSE(copy.ActiveSelf());
  EXPECT_EQ(copy.AnchoredPosition(), glm::vec2(0, 200));
  Text* copiedText = copy.FindComponent<Text>("Label");
  ASSERT_NE(copiedText, nullptr);
  EXPECT_EQ(copiedText->GetText(), "Anna");
  EXPECT_EQ(copiedText->FontSize(), 40);
  copiedText->SetText("Boris");
  EXPECT_EQ(label.GetComponent<Text>()->GetText(), "Anna") << "the copy is independent";
  EXPECT_EQ(&copiedText->GetNode(), copy.Find("Label"));
  // The copy's scroll view scrolls the copy's content, not the template's.
  EXPECT_EQ(copy.FindComponent<ScrollView>("List")->Content(), copy.FindPath("List/Content"));
  // Listeners were bound to the template by its owner; the copy starts without any.
  copy.SetActive(true);
  // Click returns true because the button is pressable, even with no listener to run.
  EXPECT_TRUE(copy.FindComponent<Button>("Label")->Click());
  EXPECT_EQ(clicks, 0);
}

TEST_F(SceneNodeTest, OpacityGroupsMultiplyDownTheTreeAndGateInteraction) {
  Node root("Root");
  Node& panel = root.AddChild("Panel");
  Node& row = panel.AddChild("Row");
  Node& leaf = row.AddChild("Leaf");
  root.SetGroupOpacity(0.5f);
  panel.SetGroupOpacity(0.5f);
  EXPECT_FLOAT_EQ(leaf.Opacity(), 0.25f);
  row.SetGroupOpacity(0.8f);
  EXPECT_FLOAT_EQ(leaf.Opacity(), 0.2f);
  // Cutting off the parents leaves the row's own 0.8 alone, instead of 0.5 * 0.5 * 0.8.
  row.GetComponent<OpacityGroup>()->ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(leaf.Opacity(), 0.8f);

  auto& button = leaf.AddComponent<Button>();
  EXPECT_TRUE(button.IsPressable());
  panel.GetComponent<OpacityGroup>()->interactable = false;
  EXPECT_TRUE(button.IsPressable()) << "the row's group ignores the groups above it";
  // Clearing the flag reconnects the row to the panel, whose group is already locked, so the
  // button is refused without any change of its own.
  row.GetComponent<OpacityGroup>()->ignoreParentGroups = false;
  EXPECT_FALSE(button.IsPressable());
  EXPECT_FALSE(button.Click());
}

TEST_F(SceneNodeTest, HierarchyOrderAndReparenting) {
  Node root("Root");
  Node& a = root.AddChild("A");
  Node& b = root.AddChild("B");
  Node& first = root.InsertChild(0, Node::New("First"));
  EXPECT_EQ(&root.Child(0), &first);
  // The order goes from First, A, B to B, First, A, which puts A at index 2.
  b.SetAsFirstSibling();
  EXPECT_EQ(b.SiblingIndex(), 0u);
  EXPECT_EQ(a.SiblingIndex(), 2u);

  Node& child = a.AddChild("Child");
  // Accepting this would make a cycle cut off from the root. The refused call leaves the tree as
  // it was.
  EXPECT_FALSE(a.SetParent(child)) << "a node cannot go under its own descendant";
  EXPECT_TRUE(child.SetParent(b, 0));
  EXPECT_EQ(child.Parent(), &b);
  EXPECT_EQ(a.ChildCount(), 0u);
  a.SetActive(false);
  EXPECT_TRUE(child.ActiveInHierarchy());
  b.SetActive(false);
  EXPECT_FALSE(child.ActiveInHierarchy());
}

TEST_F(SceneNodeTest, DestroyDetachesAtOnceAndFreesAtTheEndOfTheFrame) {
  auto scene = Node::New("Scene");
  Node& row = scene->AddUiChild("Row");
  bool freed = false;
  // The flag sits on a descendant, so it shows the whole subtree being freed and not just the row.
  row.AddChild("Inner").AddComponent<FreedFlag>(&freed);
  NodeRef rowRef = row.Ref();
  NodeRef innerRef = row.Find("Inner")->Ref();
  // The row's delete button destroys its own row from inside its listener.
  auto& button = row.AddComponent<Button>();
  // The listener runs inside the button it destroys, so the node has to stay allocated until Click
  // has returned.
  button.AddListener([&row] { row.Destroy(); });
  float moved = 0;
  // The tween needs a frame to move anything. The row is destroyed before the first one, so moved
  // keeps its 0.
  node_tweens::MoveAnchoredX(row, 100, 1.0).OnUpdate([&] { moved = row.AnchoredPosition().x; });

  ASSERT_TRUE(button.Click());
  EXPECT_FALSE(rowRef);
  EXPECT_FALSE(innerRef) << "descendants are gone with it";
  EXPECT_EQ(scene->ChildCount(), 0u);
  EXPECT_FALSE(freed) << "still there for the rest of the frame";
  eng().RunFrames(1);
  EXPECT_TRUE(freed);
  EXPECT_FALSE(tweens().IsTweening(&row)) << "its tweens went with it";
  EXPECT_EQ(tweens().ActiveCount(), 0u);
  EXPECT_EQ(moved, 0);
}

TEST_F(SceneNodeTest, UiRectFollowsAnchorsPivotAndParentSize) {
  Node canvas("Canvas");
  canvas.SetSize({1000, 2000});
  struct Case {
    glm::vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    glm::vec2 wantSize, wantPosition;  // local position of the pivot in the parent
  };
  // Size is the parent's size times the anchor span, plus the size delta: the third case gives
  // 1000 * 1 - 40 = 960 wide and 2000 * 0 + 80 = 80 high. Position is the anchor point for the
  // pivot plus the anchored offset: there the top edge at 1000, minus 10, gives 990.
  const Case cases[] = {
      // centred, fixed size
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {200, 100}, {200, 100}, {10, 20}},
      // top-left corner, pivot top-left
      {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {300, 50}, {300, 50}, {-500, 1000}},
      // stretched across the width with 20 px margins, at the top
      {{0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-40, 80}, {960, 80}, {0, 990}},
      // fully stretched
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {1000, 2000}, {0, 0}},
  };
  for (const Case& c : cases) {
    Node& child = canvas.AddUiChild("Child");
    child.SetAnchors(c.anchorMin, c.anchorMax);
    child.SetPivot(c.pivot);
    child.SetAnchoredPosition(c.anchored);
    child.SetSizeDelta(c.sizeDelta);
    EXPECT_EQ(child.Size(), c.wantSize);
    EXPECT_EQ(glm::vec2(child.LocalPosition()), c.wantPosition);
    child.Destroy();
  }
  // Setting a size with stretched anchors keeps the stretch and changes the delta.
  Node& bar = canvas.AddUiChild("Bar");
  bar.SetAnchors({0, 0}, {1, 0});
  bar.SetSizeDelta({0, 0});
  // The anchors span no height, so the delta becomes the full 320, while the width keeps following
  // the canvas.
  bar.SetHeight(320);
  EXPECT_EQ(bar.Size(), glm::vec2(1000, 320));
  canvas.SetSize({500, 2000});
  EXPECT_EQ(bar.Size(), glm::vec2(500, 320));
}

TEST_F(SceneNodeTest, HitAreaFollowsRotationAndScale) {
  Node canvas("Canvas");
  canvas.SetSize({1000, 1000});
  Node& panel = canvas.AddUiChild("Panel");
  panel.SetSize({200, 100});
  panel.SetAnchoredPosition({100, 0});
  // Unrotated, the panel covers x from 0 to 200 and y from -50 to 50.
  EXPECT_TRUE(panel.ContainsWorldPoint({190, 40}));
  EXPECT_FALSE(panel.ContainsWorldPoint({100, 60}));
  // A quarter turn makes it tall: 100 wide, 200 high around (100, 0).
  panel.SetLocalEulerAngles({0, 0, 90});
  // It now covers x from 50 to 150 and y from -100 to 100, so the point that was inside before
  // falls out.
  EXPECT_TRUE(panel.ContainsWorldPoint({100, 90}));
  EXPECT_FALSE(panel.ContainsWorldPoint({190, 40}));
  canvas.SetLocalScale(2.0f);
  // Doubling the canvas about its centre moves the panel's centre to (200, 0) and its reach to 200
  // up and down.
  EXPECT_TRUE(panel.ContainsWorldPoint({200, 180}));
  // A zero scale has no inverse to map a world point back with; the point tested is the panel's
  // very centre.
  panel.SetLocalScale(0.0f);
  EXPECT_FALSE(panel.ContainsWorldPoint({200, 0})) << "a node shrunk to nothing covers nothing";
}

TEST_F(SceneNodeTest, EulerAnglesReadBackNormalised) {
  // Angles read back from 0 up to 360, so -30 returns as 330 and -16.2 as 343.8.
  const glm::vec3 cases[][2] = {
      {{0, 0, 330}, {0, 0, 330}},
      {{0, 0, -30}, {0, 0, 330}},
      {{-16.2f, 174.5f, 14.4f}, {343.8f, 174.5f, 14.4f}},
      {{30, 90, 179}, {30, 90, 179}},
      {{8, 0, 45}, {8, 0, 45}},
  };
  for (const auto& [set, want] : cases) {
    Node n;
    n.SetLocalEulerAngles(set);
    glm::vec3 got = n.LocalEulerAngles();
    EXPECT_TRUE(glm::all(glm::epsilonEqual(got, want, 0.01f)))
        << "set " << set.x << "," << set.y << "," << set.z << " got " << got.x << "," << got.y
        << "," << got.z;
  }
  // z applies first, then x, then y.
  glm::quat zxy = glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 1, 0)) *
                  glm::angleAxis(glm::radians(10.0f), glm::vec3(1, 0, 0)) *
                  glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1));
  glm::quat made = QuatFromEuler({10, 20, 30});
  // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1; abs
  // accepts both.
  EXPECT_NEAR(std::abs(glm::dot(made, zxy)), 1.0f, 1e-5f);
}

TEST_F(SceneNodeTest, WorldPositionThroughParentsRoundTrips) {
  Node root("Root");
  root.SetLocalPosition({10, 0, 0});
  root.SetLocalEulerAngles({0, 0, 90});
  root.SetLocalScale(2.0f);
  Node& child = root.AddChild("Child");
  child.SetLocalPosition({1, 0, 0});
  // The child's (1, 0, 0) is doubled to (2, 0, 0), turned by 90 degrees to (0, 2, 0), then shifted
  // by 10 along x.
  EXPECT_TRUE(glm::all(glm::epsilonEqual(child.WorldPosition(), glm::vec3(10, 2, 0), 1e-5f)));
  // This has to undo the parent: subtract (10, 0, 0), turn back and halve, which means a local
  // position of (2.5, 3, 3).
  child.SetWorldPosition({4, 5, 6});
  EXPECT_TRUE(glm::all(glm::epsilonEqual(child.WorldPosition(), glm::vec3(4, 5, 6), 1e-4f)));
  glm::quat world = QuatFromEuler({0, 30, 0});
  child.SetWorldRotation(world);
  EXPECT_NEAR(std::abs(glm::dot(child.WorldRotation(), world)), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace quillora::testing
