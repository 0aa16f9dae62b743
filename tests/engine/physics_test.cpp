#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <memory>

#include "engine/physics/collider.h"
#include "engine/physics/overlap.h"
#include "engine/physics/raycast.h"
#include "engine/physics/trigger_tracker.h"
#include "engine/scene/mesh.h"
#include "engine/scene/node.h"
#include "tests/engine/loop_fixture.h"

namespace quillora::testing {
namespace {

using namespace engine;

// A unit square in the local x-y plane, as two triangles.
std::shared_ptr<const Mesh> Square() {
  auto mesh = std::make_shared<Mesh>();
  mesh->positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  mesh->indices = {0, 1, 2, 0, 2, 3};
  return mesh;
}

Node& AddSquare(Node& parent, const char* name, glm::vec3 position) {
  Node& n = parent.AddChild(name);
  n.SetLocalPosition(position);
  n.AddComponent<MeshRenderer>(Square(), std::make_shared<Material>());
  n.AddComponent<MeshCollider>();  // takes the renderer's mesh
  return n;
}

class PhysicsTest : public EngineTest {};

TEST_F(PhysicsTest, RayHitsTheNearestTriangleThroughATurnedAndScaledParent) {
  // The holder turns local +z onto world +x and doubles sizes: the squares stand at world
  // x = 2 (near) and x = 6 (far) and reach 1 unit from the axis instead of 0.5.
  Node root("Root");
  Node& holder = root.AddChild("Holder");
  holder.SetLocalEulerAngles({0, 90, 0});
  holder.SetLocalScale(2.0f);
  Node& far = AddSquare(holder, "Far", {0, 0, 3});  // added first: nearest is not first found
  Node& near = AddSquare(holder, "Near", {0, 0, 1});
  Ray ray{{-10, 0.9f, 0.5f}, {3, 0, 0}};  // not unit length

  auto hit = Raycast(root, ray, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node, &near);
  EXPECT_NEAR(hit->distance, 12, 1e-4f);
  EXPECT_TRUE(glm::all(glm::epsilonEqual(hit->point, glm::vec3(2, 0.9f, 0.5f), 1e-4f)));

  near.SetActive(false);
  hit = Raycast(root, ray, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node, &far);
  EXPECT_NEAR(hit->distance, 16, 1e-4f);
  EXPECT_FALSE(Raycast(root, ray, 13)) << "the far square is beyond the ray's length";

  far.GetComponent<MeshCollider>()->enabled = false;
  EXPECT_FALSE(Raycast(root, ray, 100));
  near.SetActive(true);
  EXPECT_FALSE(Raycast(root, {{-10, 1.1f, 0}, {1, 0, 0}}, 100)) << "passes above the scaled square";
  EXPECT_FALSE(Raycast(root, {{10, 0, 0}, {1, 0, 0}}, 100)) << "pointing away";
}

TEST_F(PhysicsTest, TriggerReportsEachEntryOnce) {
  Node root("Root");
  Node& pin = root.AddChild("Pin");
  auto& trigger = pin.AddComponent<Trigger>();
  trigger.radius = 0.3f;
  pin.AddComponent<MeshCollider>(Square());  // its own collider never enters its own trigger
  Node& slice = AddSquare(root, "Slice", {-3, 0, 0});
  int entries = 0;
  trigger.AddEnterListener([&](MeshCollider& c) {
    EXPECT_EQ(&c.GetNode(), &slice);
    ++entries;
  });
  TriggerTracker tracker;
  // Through the pin and out the other side, one step at a time, then back again.
  for (float x = -3; x <= 3; x += 0.25f) {
    slice.SetLocalPosition({x, 0, 0});
    tracker.Update(root);
  }
  EXPECT_EQ(entries, 1);
  for (float x = 3; x >= -3; x -= 0.25f) {
    slice.SetLocalPosition({x, 0, 0});
    tracker.Update(root);
  }
  EXPECT_EQ(entries, 2);
  // Deactivated while inside: it leaves, and meets the pin again when it comes back.
  slice.SetLocalPosition({0, 0, 0});
  tracker.Update(root);
  slice.SetActive(false);
  tracker.Update(root);
  slice.SetActive(true);
  tracker.Update(root);
  EXPECT_EQ(entries, 4);
}

TEST_F(PhysicsTest, TriggersAndCollidersAreFoundWhereverTheTreeMovesThem) {
  // The checks skip subtrees that hold no trigger and no collider: a subtree that arrives,
  // moves, is cloned or loses its collider must count at once.
  Node root("Root");
  Node& pin = root.AddChild("Pin");
  pin.AddComponent<Trigger>().radius = 0.3f;
  Node& shelf = root.AddChild("Shelf");
  Node& holder = shelf.AddChild("Holder");
  auto away = Node::New("Away");
  Node& group = *away;
  Node& slice = AddSquare(group, "Slice", {0, 0, 0});
  int entries = 0;
  pin.GetComponent<Trigger>()->AddEnterListener([&](MeshCollider&) { ++entries; });
  TriggerTracker tracker;
  const Ray down{{0, 0, -5}, {0, 0, 1}};
  tracker.Update(root);
  EXPECT_EQ(entries, 0);
  EXPECT_FALSE(Raycast(root, down, 100));

  holder.AddChild(std::move(away));
  tracker.Update(root);
  EXPECT_EQ(entries, 1) << "arrived two levels down";
  ASSERT_TRUE(Raycast(root, down, 100));

  group.SetActive(false);
  tracker.Update(root);
  ASSERT_TRUE(group.SetParent(root));
  group.SetActive(true);
  tracker.Update(root);
  EXPECT_EQ(entries, 2) << "found under its new parent";
  EXPECT_EQ(shelf.CountBelow(CountedKind::Collider), 0u) << "the old branch is skipped again";

  ASSERT_TRUE(slice.RemoveComponent<MeshCollider>());
  tracker.Update(root);
  EXPECT_EQ(tracker.OverlapCount(), 0u);
  EXPECT_FALSE(Raycast(root, down, 100));
  slice.AddComponent<MeshCollider>();
  tracker.Update(root);
  EXPECT_EQ(entries, 3) << "its collider came back";

  Node& copy = Instantiate(group, shelf);
  tracker.Update(root);
  EXPECT_EQ(entries, 4) << "the copy's collider enters too";
  group.Destroy();
  tracker.Update(root);
  EXPECT_EQ(tracker.OverlapCount(), 1u);
  auto hit = Raycast(root, down, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node, copy.Find("Slice"));

  ASSERT_TRUE(pin.RemoveComponent<Trigger>());
  tracker.Update(root);
  EXPECT_EQ(tracker.OverlapCount(), 0u) << "no trigger left";
  EXPECT_EQ(root.CountBelow(CountedKind::Trigger), 0u);
  EXPECT_EQ(root.CountBelow(CountedKind::Collider), 1u) << "the copy's slice";
}

TEST_F(PhysicsTest, TriggerSeesAMeshFarFromItsNodesOrigin) {
  // The square's triangles sit around local (3, 0): whatever bounds the check keeps for a mesh
  // must follow the node's scale and turn, and the mesh the renderer draws now.
  auto offset = std::make_shared<Mesh>(*Square());
  for (auto& p : offset->positions) p += glm::vec3(3, 0, 0);
  Node root("Root");
  Node& pin = root.AddChild("Pin");
  auto& sphere = pin.AddComponent<Trigger>();
  sphere.radius = 0.1f;
  pin.SetLocalPosition({6, 0, 0});
  Node& slice = AddSquare(root, "Slice", {0, 0, 0});
  auto* renderer = slice.GetComponent<MeshRenderer>();
  renderer->mesh = offset;
  slice.SetLocalScale(2.0f);  // the square now spans world x 5 to 7
  int entries = 0;
  sphere.AddEnterListener([&](MeshCollider&) { ++entries; });
  TriggerTracker tracker;
  tracker.Update(root);
  EXPECT_EQ(entries, 1) << "scaled out to the pin";
  slice.SetLocalScale(1.0f);
  tracker.Update(root);
  EXPECT_EQ(tracker.OverlapCount(), 0u);
  slice.SetLocalEulerAngles({0, 0, 180});  // around to x = -3
  pin.SetLocalPosition({-3.4f, 0.4f, 0});
  tracker.Update(root);
  EXPECT_EQ(entries, 2) << "turned half round to the pin";
  renderer->mesh = Square();  // back at the node's origin
  tracker.Update(root);
  EXPECT_EQ(tracker.OverlapCount(), 0u);
  pin.SetLocalPosition({0.45f, 0, 0});
  tracker.Update(root);
  EXPECT_EQ(entries, 3) << "the renderer's new mesh counts";
}

TEST_F(PhysicsTest, BoxTriggerFollowsItsNodesTurn) {
  // A box long in local x, turned a quarter about z: it now reaches up along world y.
  Node root("Root");
  Node& gate = root.AddChild("Gate");
  auto& box = gate.AddComponent<Trigger>();
  box.shape = TriggerShape::Box;
  box.halfExtents = {2, 0.1f, 0.1f};
  gate.SetLocalEulerAngles({0, 0, 90});
  Node& slice = AddSquare(root, "Slice", {0, 1.8f, 0});
  slice.SetLocalScale(0.2f);
  int entries = 0;
  box.AddEnterListener([&](MeshCollider&) { ++entries; });
  TriggerTracker tracker;
  tracker.Update(root);
  EXPECT_EQ(entries, 1);
  slice.SetLocalPosition({1.8f, 0, 0});
  tracker.Update(root);
  slice.SetLocalPosition({0, 1.8f, 0});
  tracker.Update(root);
  EXPECT_EQ(entries, 2) << "it left at (1.8, 0), outside the turned box, and came back";
}

TEST_F(PhysicsTest, TriangleBoxOverlapCases) {
  const glm::vec3 c(0), h(1, 1, 1);
  struct Case {
    glm::vec3 a, b, c;
    bool overlaps;
    const char* what;
  };
  const Case cases[] = {
      {{-0.5f, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, true, "inside"},
      {{-5, 0, -5}, {5, 0, -5}, {0, 0, 5}, true, "all corners outside, face cuts through"},
      {{2, -5, -5}, {2, 5, -5}, {2, 0, 5}, false, "beside a face"},
      {{1.5f, 0, -5}, {0, 1.5f, -5}, {0, 1.5f, 5}, true, "cuts the edge x = y = 1"},
      {{2.5f, 0, -5}, {0, 2.5f, -5}, {0, 2.5f, 5}, false, "beyond the edge x = y = 1"},
      {{1.2f, 1.2f, 0}, {3, 1.2f, 0}, {1.2f, 3, 0}, false, "near a corner's edge"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(TriangleBoxOverlap(k.a, k.b, k.c, c, h), k.overlaps) << k.what;
  EXPECT_TRUE(TriangleSphereOverlap({5, 0.9f, -5}, {-5, 0.9f, -5}, {0, 0.9f, 5}, c, 1));
  EXPECT_FALSE(TriangleSphereOverlap({1, 1, 0}, {3, 1, 0}, {1, 3, 0}, c, 1.4f))
      << "corner at 1.414";
}

}  // namespace
}  // namespace quillora::testing
