#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <memory>

#include "engine/scene/mesh.h"
#include "engine/scene/node.h"
#include "engine/scene/node_tweens.h"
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
  nt::Scale(card, 0.0f, 0.6).OnComplete([&card] { card.Destroy(); });
  eng().RunFor(0.7);
  EXPECT_FALSE(ref);
  EXPECT_EQ(overlay.ChildCount(), 0u);
  EXPECT_EQ(tweens().ActiveCount(), 0u) << "the fade went with the card";
  eng().RunFor(2);
}

}  // namespace
}  // namespace quillora::testing
