/*
 * Drives tweens on scene nodes through the engine loop and checks where they leave the node and
 * when they stop. A tween is made by a node_tweens helper or by the tween manager, but moves only
 * while eng().RunFor steps frames, so each test starts tweens, runs part or all of their time and
 * then reads values. The common thread is ownership: a tween ends with the node or component it
 * works on, which ActiveCount and IsActive make visible. The last test covers materials, which
 * several renderers can share.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/epsilon.hpp>
#include <memory>
#include <vector>

#include "engine/scene/image.h"
#include "engine/scene/mesh.h"
#include "engine/scene/node.h"
#include "engine/scene/node_tweens.h"
#include "engine/scene/opacity_group.h"
#include "engine/scene/text_label.h"
#include "tests/engine/loop_fixture.h"

namespace quillora::testing {
namespace {

using namespace engine;
namespace nt = engine::node_tweens;

class NodeTweensTest : public EngineTest {};

TEST_F(NodeTweensTest, NodeTweensReachTheirEndValues) {
  Node canvas("Canvas");
  canvas.SetSize({1080, 1920});
  Node& name = canvas.AddUiChild("Name");
  name.SetAnchoredPosition({-600, 65});
  name.AddComponent<Text>("Anna");
  Node& holder = canvas.AddChild("Holder");
  auto material = std::make_shared<Material>();
  Node& slice = holder.AddChild("Slice");
  slice.AddComponent<MeshRenderer>(nullptr, material);

  nt::MoveAnchoredX(name, 450, 0.6);
  nt::Fade(name, 0.25f, 0.5);
  nt::TextColor(name, {1, 0, 0, 1}, 0.3);
  nt::HeightFromTo(name, 0, 320, 0.5);
  // Three full turns and a bit: a quaternion alone could not tell 1110 degrees from 30.
  nt::Turn(holder, {0, 0, 1}, 1110, 1.0).SetEase(Ease::InOutBack, 0.5f);
  nt::MaterialColor(slice, {0, 0, 1, 1}, 0.3);
  float midTurn = -1;
  // This stops halfway through the turn, at about 555 of 1110 degrees, which reads back as about
  // 195. The second run brings the total to 1.1 s, past the longest tween at 1.0 s.
  eng().RunFor(0.5);
  midTurn = holder.LocalEulerAngles().z;
  eng().RunFor(0.6);

  EXPECT_FLOAT_EQ(name.AnchoredPosition().x, 450);
  EXPECT_FLOAT_EQ(name.AnchoredPosition().y, 65);
  EXPECT_FLOAT_EQ(name.Opacity(), 0.25f);
  EXPECT_EQ(name.GetComponent<Text>()->GetColor(), Color(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(name.Size().y, 320);
  EXPECT_NEAR(holder.LocalEulerAngles().z, 30, 0.01f);
  EXPECT_GT(std::abs(midTurn - 30), 1.0f) << "it was turning on the way";
  EXPECT_EQ(material->color, Color(0, 0, 1, 1)) << "the shared material itself changes";
  EXPECT_EQ(tweens().ActiveCount(), 0u);
}

TEST_F(NodeTweensTest, LetterPunchSpringsBackAndKillByNodeStopsEverything) {
  Node label("Label");
  label.SetSize({400, 100});
  auto& text = label.AddComponent<Text>("Ola");
  nt::PunchCharacter(label, 1, {0, 0, -10}, 0.5, 10, 1);
  // The punch lasts 0.5 s: this looks at it while it runs, and the next run takes it to 0.6 s,
  // after its end.
  eng().RunFor(0.1);
  EXPECT_NE(text.CharacterOffset(1), glm::vec3(0));
  EXPECT_EQ(text.CharacterOffset(0), glm::vec3(0)) << "only that letter moves";
  eng().RunFor(0.5);
  EXPECT_EQ(text.CharacterOffset(1), glm::vec3(0));

  Node wheel("Wheel");
  nt::MoveLocal(wheel, {-42, 0, 0}, 1);
  nt::ShakeRotation(wheel, 1, {5, 5, 5});
  nt::Scale(wheel, 0.0f, 1);
  eng().RunFor(0.25);
  // Taken before the kill: Kill must leave the node where the tweens had brought it, not jump to
  // the end value of -42.
  glm::vec3 at = wheel.LocalPosition();
  EXPECT_EQ(tweens().Kill(&wheel), 3);
  eng().RunFor(1);
  EXPECT_EQ(wheel.LocalPosition(), at);
  EXPECT_FALSE(nt::TextColor(wheel, {1, 1, 1, 1}, 1).IsActive()) << "no text: nothing to animate";
}

TEST_F(NodeTweensTest, ANodeMayDestroyItselfWhenItsTweenCompletes) {
  // The card shrinks to nothing and is removed when the shrink ends, while its fade still runs.
  Node overlay("Overlay");
  Node& card = overlay.AddUiChild("Card");
  NodeRef ref = card.Ref();
  nt::Fade(card, 0, 2);
  // The callback runs while the tween manager is stepping its tweens and ends another tween of the
  // same card, so the manager has to cope with its set of tweens changing in the middle of a step.
  nt::Scale(card, 0.0f, 0.6).OnComplete([&card] { card.Destroy(); });
  eng().RunFor(0.7);
  EXPECT_FALSE(ref);
  EXPECT_EQ(overlay.ChildCount(), 0u);
  EXPECT_EQ(tweens().ActiveCount(), 0u) << "the fade went with the card";
  // Runs past the 2 s the fade would have lasted, so a fade left behind would touch the freed card
  // here.
  eng().RunFor(2);
}

TEST_F(NodeTweensTest, ATweenOfARemovedComponentStopsWithIt) {
  // Each tween animates one component of the node; removing the component stops exactly its
  // tweens, and the node's own tweens keep running.
  struct Case {
    const char* name;
    std::function<Tween(Node&)> start;
    std::function<bool(Node&)> remove;
  };
  const Case cases[] = {
      {"text colour",
       [](Node& n) {
         return nt::TextColor(n, {1, 0, 0, 1}, 1);
       },
       [](Node& n) { return n.RemoveComponent<Text>(); }},
      {"letter punch",
       [](Node& n) {
         return nt::PunchCharacter(n, 0, {0, 5, 0}, 1);
       },
       [](Node& n) { return n.RemoveComponent<Text>(); }},
      {"image fill", [](Node& n) { return nt::ImageFill(n, 0, 1); },
       [](Node& n) { return n.RemoveComponent<Image>(); }},
      {"fade", [](Node& n) { return nt::Fade(n, 0, 1); },
       [](Node& n) { return n.RemoveComponent<OpacityGroup>(); }},
      {"material",
       [](Node& n) {
         return nt::MaterialColor(n, {0, 1, 0, 1}, 1);
       },
       [](Node& n) { return n.RemoveComponent<MeshRenderer>(); }},
  };
  for (const Case& c : cases) {
    Node node("Card");
    node.SetSize({400, 100});
    // Components for the cases are added up front, except the OpacityGroup: the fade case relies
    // on nt::Fade to add one, as its remove step must return true.
    node.AddComponent<Text>("Go");
    node.AddComponent<Image>();
    node.AddComponent<MeshRenderer>(nullptr, std::make_shared<Material>());
    Tween component = c.start(node);
    // This one works on the node itself, so it must survive the removal. It gets 0.25 s and then 1
    // s, which covers its whole length and ends at 100.
    Tween move = nt::MoveAnchoredX(node, 100, 1);
    ASSERT_TRUE(component.IsActive()) << c.name;
    eng().RunFor(0.25);
    ASSERT_TRUE(c.remove(node)) << c.name;
    EXPECT_FALSE(component.IsActive()) << c.name;
    EXPECT_TRUE(move.IsActive()) << c.name << ": the node's own tween keeps running";
    eng().RunFor(1);  // under ASan, a tween left running would write into the freed component
    EXPECT_FLOAT_EQ(node.AnchoredPosition().x, 100) << c.name;
  }
}

// A tween made straight from the manager animates through whatever its lambdas capture; bound
// to the owner of those captures, it goes when the owner goes, in the middle of its run.
TEST_F(NodeTweensTest, ATargetlessTweenWithALifetimeStopsWhenItsOwnerGoes) {
  struct Case {
    const char* name;
    std::function<Tween(Node& owner, int& calls)> start;
    std::function<void(std::unique_ptr<Node>&)> end;  // the owner goes
  };
  const Case cases[] = {
      {"value through the node, node deleted",
       [this](Node& n, int& calls) {
         // The lambdas hold plain references, which do not keep the node alive, and the manager is
         // given no target to watch. SetLifetime is the link that ends the tween with the node.
         return tweens()
             .To<float>([&n] { return n.AnchoredPosition().x; },
                        [&n, &calls](float x) {
                          ++calls;
                          n.SetAnchoredPosition({x, 0});
                        },
                        100.0f, 1)
             .SetLifetime(&n);
       },
       [](std::unique_ptr<Node>& n) { n.reset(); }},
      {"value through a component, component removed",
       [this](Node& n, int& calls) {
         // The lifetime is the text, not the node: the node lives on after the removal, and a
         // tween bound to it would go on writing to a freed Text.
         Text* text = n.GetComponent<Text>();
         return tweens()
             .To<glm::vec4>([text] { return text->GetColor(); },
                            [text, &calls](glm::vec4 c) {
                              ++calls;
                              text->SetColor(c);
                            },
                            glm::vec4(1, 0, 0, 1), 1)
             .SetLifetime(text);
       },
       [](std::unique_ptr<Node>& n) { n->RemoveComponent<Text>(); }},
      {"sequence calling back into the node, node destroyed",
       [this](Node& n, int& calls) {
         Sequence sequence = tweens().MakeSequence();
         sequence.AppendInterval(0.5);
         // Due at 0.5 s, while the owner goes at 0.25 s, so in this case the counter stays 0
         // throughout.
         sequence.AppendCallback([&n, &calls] {
           ++calls;
           n.SetActive(false);
         });
         sequence.SetLifetime(&n);
         return sequence;
       },
       [](std::unique_ptr<Node>& n) { n->Destroy(); }},
  };
  for (const Case& c : cases) {
    auto owner = std::make_unique<Node>("Owner");
    owner->SetSize({400, 100});
    owner->AddComponent<Text>("Go");
    int calls = 0;
    Tween tween = c.start(*owner, calls);
    eng().RunFor(0.25);
    // The value tweens have been calling their setters by now, so the later check compares with
    // this count and not with 0.
    const int before = calls;
    ASSERT_TRUE(tween.IsActive()) << c.name;
    // After this the owner may be null, so only the tween, the counter and the case name are used
    // below.
    c.end(owner);
    EXPECT_FALSE(tween.IsActive()) << c.name;
    eng().RunFor(1);  // under ASan, a tween left running would touch the freed owner
    EXPECT_EQ(calls, before) << c.name;
  }
}

TEST_F(NodeTweensTest, ASharedMaterialRecoloursEverySliceAndAnOwnedOneOnlyItsSlice) {
  auto shared = std::make_shared<Material>();
  Node wheel("Wheel");
  std::vector<MeshRenderer*> slices;
  for (const char* name : {"A", "B", "C"})
    slices.push_back(&wheel.AddChild(name).AddComponent<MeshRenderer>(nullptr, shared));

  // From here on A and B draw with one material and C with another.
  Material& own = slices[2]->OwnMaterial();
  EXPECT_TRUE(slices[2]->OwnsMaterial());
  EXPECT_EQ(&slices[2]->OwnMaterial(), &own) << "asking again gives the same material";
  nt::MaterialColor(*wheel.Find("A"), {1, 0, 0, 1}, 0.2);
  nt::MaterialColor(*wheel.Find("C"), {0, 0, 1, 1}, 0.2);
  eng().RunFor(0.3);
  EXPECT_EQ(slices[0]->GetMaterial()->color, Color(1, 0, 0, 1));
  EXPECT_EQ(slices[1]->GetMaterial(), shared.get()) << "B draws the shared material";
  EXPECT_EQ(slices[1]->GetMaterial()->color, Color(1, 0, 0, 1)) << "a shared recolour reaches B";
  EXPECT_EQ(slices[2]->GetMaterial()->color, Color(0, 0, 1, 1));
  EXPECT_EQ(shared->color, Color(1, 0, 0, 1)) << "the owned recolour left the shared one alone";

  // Cloning a template shares its shared material and copies an owned one.
  std::unique_ptr<Node> copy = wheel.Clone();
  auto* copyB = copy->Find("B")->GetComponent<MeshRenderer>();
  auto* copyC = copy->Find("C")->GetComponent<MeshRenderer>();
  EXPECT_EQ(copyB->GetMaterial(), shared.get());
  ASSERT_TRUE(copyC->OwnsMaterial());
  // An owned material has to be duplicated: if both renderers pointed at one, recolouring the copy
  // would change the original too.
  EXPECT_NE(copyC->GetMaterial(), slices[2]->GetMaterial());
  EXPECT_EQ(copyC->GetMaterial()->color, Color(0, 0, 1, 1));

  // Going back to the shared material gives up the owned one, so the reference taken above is not
  // used after this point.
  slices[2]->SetSharedMaterial(shared);
  EXPECT_FALSE(slices[2]->OwnsMaterial());
  EXPECT_EQ(slices[2]->GetMaterial(), shared.get());
}

}  // namespace
}  // namespace quillora::testing
