// The wheel on its own: the slice labels for every roster size, the spin landing the first
// slice of the chosen label under the pin, the speed and the pin's vibration.

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>
#include <map>

#include "engine/engine.h"
#include "engine/scene/camera.h"
#include "engine/screens/screen_manager.h"
#include "storage/game_data.h"
#include "tests/support/test_context.h"
#include "wheel/wheel_builder.h"
#include "wheel/wheel_controller.h"
#include "wheel/wheel_fast_forward_manager.h"

namespace quillora::testing {
namespace {

std::vector<std::string> Roster(int n) {
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back(std::string(1, static_cast<char>('A' + i)));
  return names;
}

std::string Joined(const std::vector<std::string>& labels) {
  std::string text;
  for (const auto& l : labels) text += (text.empty() ? "" : " ") + l;
  return text;
}

TEST(WheelLabels, CompositionForEveryRosterSize) {
  const std::map<int, std::string> expected = {
      {2, "A B A * B A B *"},          {3, "A B C * A B C *"},
      {4, "A B C D * A B C D *"},      {5, "A B C D E * A B C D E *"},
      {6, "A B C * D E F *"},          {7, "A B C D E F G *"},
      {8, "A B C D * E F G H *"},      {9, "A B C * D E F * G H I *"},
      {10, "A B C D E * F G H I J *"},
  };
  for (const auto& [n, labels] : expected)
    EXPECT_EQ(Joined(WheelBuilder::ComposeLabels(Roster(n), "*")), labels) << n << " players";
}

// A wheel on a bare scene: the layout's objects, the builder and the controller.
class WheelTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    root = engine::Node::New("Root");
    assets = BuildWheelAssets(*root);
    controller.objects = assets;
    controller.fastForward = &speed;
    controller.fastForwardEnabled = [this] { return fastForwardEnabled; };
    controller.prepareNext = [this] { ++introsFinished; };
    builder.parent = assets.wheelPieces;
    builder.child7 = assets.child7;
    builder.child8 = assets.child8;
    builder.child10 = assets.child10;
    builder.child11 = assets.child11;
    builder.child12 = assets.child12;
    builder.SevenPiecesMaterials = assets.SevenPiecesMaterials;
    builder.EightPiecesMaterials = assets.EightPiecesMaterials;
    builder.TenPiecesMaterials = assets.TenPiecesMaterials;
    builder.ElevenPiecesMaterials = assets.ElevenPiecesMaterials;
    builder.TwelvePiecesMaterials = assets.TwelvePiecesMaterials;
    builder.controller = &controller;
    builder.allPlayerText = "*";
    builder.colorSet0.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    builder.colorSet0.colorDark = {0.1f, 0.1f, 0.1f, 1};
    triggerUpdate = engine::Current().AddUpdate([this] { triggers.Update(*root); });
  }
  // The context goes after the wheel's parts (see `context` below), not in TearDown.
  void TearDown() override { engine::Current().RemoveUpdate(triggerUpdate); }
  void Build(int players) {
    builder.InstantWheel(WheelBuilder::ComposeLabels(Roster(players), "*"));
    RunUntilIntroEnds();
  }
  void RunUntilIntroEnds() {
    const int before = introsFinished;
    for (int i = 0; i < 600 && introsFinished == before; ++i) engine::Current().RunFrames(1);
  }
  // Spins onto `name` and runs (in steps of `step` seconds) until the wheel has stopped, or,
  // with `toCloseUp`, until the close-up has begun (the game spins again only after that).
  // The controller keeps the callbacks past the stop, so what they set lives in the fixture.
  void Spin(const std::string& name, double step = GameClock::kHeadlessStep,
            bool toCloseUp = false) {
    spinStopped = spinEnded = false;
    controller.SpinWheel(
        name, [this](bool) { spinEnded = true; }, [this](bool) { spinStopped = true; });
    for (int i = 0; i < 2000 && !(toCloseUp ? spinEnded : spinStopped); ++i)
      engine::Current().Frame(step);
    ASSERT_TRUE(toCloseUp ? spinEnded : spinStopped);
  }

  // Declared first, so destroyed last: uninstalls the context once everything below is gone.
  struct ContextGone {
    ~ContextGone() { Context::Uninstall(); }
  } context;
  std::unique_ptr<engine::Node> root;
  WheelAssets assets;
  WheelFastForwardManager speed;
  WheelController controller;
  WheelBuilder builder;
  bool fastForwardEnabled = false;
  bool spinStopped = false, spinEnded = false;
  int introsFinished = 0;
  engine::TriggerTracker triggers;
  uint64_t triggerUpdate = 0;
};

TEST_F(WheelTest, SlicesStandEveryThirtyDegreesOnTwelveSlicesWithTheirColours) {
  Build(9);  // A B C * D E F * G H I *
  ASSERT_EQ(builder.transforms.size(), 12u);
  for (size_t i = 0; i < 12; ++i)
    EXPECT_NEAR(std::fmod(builder.transforms[i]->LocalEulerAngles().z + 0.5f, 360.f) - 0.5f,
                30.0f * i, 1e-3)
        << i;
  EXPECT_EQ(WheelController::LabelOf(*builder.transforms[0].Get()), "A");
  // Group slices are dark; a player slice's colour counts every slice before it (D is slice 4).
  EXPECT_EQ(builder.materials[3]->color, builder.colorSet0.colorDark);
  EXPECT_EQ(builder.materials[4]->color, builder.colorSet0.colors[4 % 3]);
  EXPECT_EQ(introsFinished, 1);
}

TEST_F(WheelTest, LabelsShareTheSizeTheLongestNameNeeds) {
  builder.InstantWheel({"Al", "Bo", "*", "Maximiliane-Josephine", "Cy", "Di", "*", "Ed"});
  engine::Current().RunFrames(2);
  ASSERT_EQ(builder.labels.size(), 8u);
  const float size = builder.labels.front()->FontSize();
  for (auto* label : builder.labels) {
    EXPECT_FALSE(label->AutoSize());
    EXPECT_EQ(label->FontSize(), size);
  }
  EXPECT_LT(size, builder.labels.front()->MaxSize());
}

// A thousand seeded spins over rosters of 2 to 10 players (111 each, 112 with nine): the ray
// from the hit pin finds a slice carrying the chosen label, unless the offset put the pin
// exactly on a border. One roster per test, so they run side by side; each roster draws its
// offsets from a seed of its own.
class WheelSpinsTest : public WheelTest, public ::testing::WithParamInterface<int> {
 protected:
  TestContextOptions Options() const override {
    TestContextOptions options;
    options.seed = 12345 + static_cast<uint64_t>(GetParam());
    return options;
  }
};

TEST_P(WheelSpinsTest, LandOnTheChosenLabel) {
  const int players = GetParam();
  int spins = 0, hits = 0, onBorder = 0, missed = 0, firstOfItsLabel = 0;
  Build(players);
  const int count = players == 9 ? 112 : 111;
  const float halfSlice = 180.0f / static_cast<float>(builder.transforms.size());
  for (int k = 0; k < count; ++k) {
    const auto& names = builder.playerNames;
    const std::string name = names[static_cast<size_t>(k) % names.size()];
    Spin(name, 0.25, true);
    ++spins;
    engine::Node* under = controller.ActivePiece();  // what the ray found
    const bool border = std::abs(std::abs(controller.LastSpin().offset) - halfSlice) < 0.05f;
    if (under && WheelController::LabelOf(*under) == name) {
      ++hits;
      // The first slice in slice order that carries the label.
      for (const engine::NodeRef& ref : builder.transforms)
        if (engine::Node* slice = ref.Get(); slice && WheelController::LabelOf(*slice) == name) {
          if (slice == under) ++firstOfItsLabel;
          break;
        }
    } else if (border) {
      ++onBorder;
    } else {
      ++missed;
      ADD_FAILURE() << players << " players, " << name << ", offset "
                    << controller.LastSpin().offset;
    }
  }
  EXPECT_EQ(spins, count);
  EXPECT_EQ(missed, 0);
  EXPECT_EQ(hits + onBorder, count);
  EXPECT_EQ(firstOfItsLabel, hits);
  std::printf(
      "[ spins ] %d players, %d spins: %d on the chosen label (the first slice carrying it), %d "
      "on a border, %d missed\n",
      players, spins, hits, onBorder, missed);
}

INSTANTIATE_TEST_SUITE_P(ThousandSpins, WheelSpinsTest, ::testing::Range(2, 11),
                         [](const ::testing::TestParamInfo<int>& roster) {
                           return std::to_string(roster.param) + "Players";
                         });

// For every slice template: the first slice turned to local angle -sigma/2 lies centred under
// the pin (the hit pin's ray finds it up to just short of either border, and its neighbour just
// past), and the resting wheel shows the pin straight above its hub to the game's camera.
TEST_F(WheelTest, APinStraightAboveTheHubOverTheMiddleOfASliceTurnedToMinusHalfASlice) {
  engine::Node& cameraNode = root->AddChild("Camera");
  auto& camera = cameraNode.AddComponent<engine::Camera>();
  camera.fieldOfView = 38;
  const float aspect = 1080.0f / 1920.0f;
  for (int count : {7, 8, 10, 11, 12}) {
    SCOPED_TRACE(std::to_string(count) + " slices");
    builder.transforms.clear();
    while (assets.wheelPieces->ChildCount() > 0) assets.wheelPieces->Child(0).Detach();
    builder.InstantWheel(Roster(count));
    RunUntilIntroEnds();
    engine::Current().Tweens().Kill(assets.wheelPieces.Get());
    const float sigma = 360.0f / static_cast<float>(count);
    struct Turn {
      float degrees;
      size_t slice;  // the slice the ray must find
    };
    for (Turn turn :
         {Turn{-sigma / 2, 0}, Turn{-sigma / 2 + (sigma / 2 - 0.3f), 0},
          Turn{-sigma / 2 - (sigma / 2 - 0.3f), 0}, Turn{-sigma / 2 - (sigma / 2 + 0.3f), 1},
          Turn{-sigma / 2 + (sigma / 2 + 0.3f), size_t(count - 1)}}) {
      assets.wheelPieces->SetLocalEulerAngles({0, 0, turn.degrees});
      EXPECT_EQ(controller.SliceUnderPin(), builder.transforms[turn.slice].Get())
          << "turned to " << turn.degrees;
    }
    assets.wheelPieces->SetLocalEulerAngles({0, 0, 0});

    // The resting pose, the floating parent still.
    engine::Current().Tweens().Kill(assets.wheelParent.Get());
    engine::Current().Tweens().Kill(assets.wheel.Get());
    assets.wheelParent->SetLocalRotation(glm::quat(1, 0, 0, 0));
    assets.wheel->SetLocalPosition(controller.wheelPosStart - assets.wheelParent->LocalPosition());
    assets.wheel->SetLocalRotation(controller.wheelRotStart);
    const glm::vec3 hub = camera.WorldToViewport(assets.wheel->WorldPosition(), aspect);
    const glm::vec3 pin = camera.WorldToViewport(assets.wheelPinIOS->WorldPosition(), aspect);
    const float onScreen =
        glm::degrees(std::atan2((pin.y - hub.y) * 1920.0f, (pin.x - hub.x) * 1080.0f));
    EXPECT_NEAR(onScreen, 90.0f, 1.0f) << "the pin's direction from the hub on screen";
  }
}

TEST_F(WheelTest, TurnLastsThreeSecondsOrOneAndAHalfAtDoubleSpeed) {
  Build(5);
  struct Row {
    bool enabled;
    int multiplier;
    double turn, shake;
  };
  for (Row row :
       {Row{false, 1, 3, 2}, Row{false, 2, 3, 2}, Row{true, 1, 3, 2}, Row{true, 2, 1.5, 0.5}}) {
    fastForwardEnabled = row.enabled;
    speed.SetFastForward(row.multiplier);
    const double start = ctx().Clock().Time();
    Spin("A");
    EXPECT_DOUBLE_EQ(controller.LastSpin().turnSeconds, row.turn);
    EXPECT_DOUBLE_EQ(controller.LastSpin().pinShakeSeconds, row.shake);
    // The turn starts 0.25 s after the press and stops when it ends (frames of 1/60 s).
    EXPECT_NEAR(ctx().Clock().Time() - start, 0.25 + row.turn, 2.0 / 60);
  }
}

TEST_F(WheelTest, PinVibratesOnlyWhileSpinningAndIdleFloatStopsAtTheFirstSpin) {
  Build(5);
  auto& device = static_cast<DesktopDevice&>(ctx().Device());
  EXPECT_TRUE(device.vibrations.empty()) << "the intro does not vibrate";
  EXPECT_TRUE(engine::Current().Tweens().IsTweening(assets.wheelParent.Get()));
  Spin("C");
  const size_t duringSpin = device.vibrations.size();
  EXPECT_GE(duringSpin, 30u) << "three turns pass over more than 30 slices";
  for (int ms : device.vibrations) EXPECT_EQ(ms, 100);
  EXPECT_FALSE(engine::Current().Tweens().IsTweening(assets.wheelParent.Get()));
  engine::Current().RunFor(2);
  controller.WheelMoveOut();
  engine::Current().RunFor(2);
  EXPECT_EQ(device.vibrations.size(), duringSpin) << "the move-out does not vibrate";
  controller.ResetWheelElements(0.3);
  engine::Current().RunFor(3);
  EXPECT_FALSE(engine::Current().Tweens().IsTweening(assets.wheelParent.Get()));
}

TEST_F(WheelTest, CloseUpHighlightsTheSliceAndThrowsConfetti) {
  Build(4);
  bool ended = false;
  controller.SpinWheel(
      "B", [&](bool) { ended = true; }, [](bool) {});
  for (int i = 0; i < 600 && !ended; ++i) engine::Current().RunFrames(1);
  ASSERT_TRUE(ended);
  engine::Node* piece = controller.ActivePiece();
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(WheelController::LabelOf(*piece), "B");
  EXPECT_TRUE(piece->Find("Outline")->ActiveSelf());
  EXPECT_EQ(controller.ParticleCount(), 40u);
  EXPECT_TRUE(controller.IsSpinning());
  // The slice lifts out of the wheel by (2, 2, -2) in the world in half a second, however the
  // wheel floats meanwhile, and hovers from there.
  const glm::vec3 lifted = piece->WorldPosition() + glm::vec3(2, 2, -2);
  engine::Current().RunFor(0.5);
  EXPECT_LT(glm::distance(piece->WorldPosition(), lifted), 0.02f)
      << "at " << piece->WorldPosition().x << ", " << piece->WorldPosition().y << ", "
      << piece->WorldPosition().z << " instead of " << lifted.x << ", " << lifted.y << ", "
      << lifted.z;
  engine::Current().RunFor(0.1);
  EXPECT_FALSE(controller.IsSpinning()) << "the spin ends with the slice's tilt";
  engine::Current().RunFor(5.5);
  EXPECT_EQ(controller.ParticleCount(), 0u) << "confetti shrinks away within 5 s";
  controller.ResetWheelElements(0);
  engine::Current().RunFrames(2);
  EXPECT_EQ(controller.ActivePiece(), nullptr);
  EXPECT_FALSE(piece->Find("Outline")->ActiveSelf());
}

// The chosen slice is lit (occlusion 0) only for its close-up: however the close-up ends, every
// slice is shaded as it was before the spin, turn after turn.
TEST_F(WheelTest, CloseUpShadingEndsWithTheCloseUp) {
  Build(4);
  auto occlusions = [&] {
    std::vector<float> list;
    for (const engine::NodeRef& slice : builder.transforms)
      list.push_back(slice->GetComponent<engine::MeshRenderer>()->GetMaterial()->occlusionStrength);
    return list;
  };
  const std::vector<float> before = occlusions();
  struct Row {
    const char* name;
    std::function<void()> end;
  };
  const Row rows[] = {
      {"moved out, then reset",
       [&] {
         controller.WheelMoveOut();
         engine::Current().RunFor(1);
         controller.ResetWheelElements(0.3);
       }},
      {"reset at once", [&] { controller.ResetWheelElements(0); }},
  };
  for (const Row& row : rows)
    for (const char* name : {"B", "*"}) {
      SCOPED_TRACE(std::string(row.name) + ", spun onto " + name);
      Spin(name, GameClock::kHeadlessStep, true);
      engine::Node* piece = controller.ActivePiece();
      ASSERT_NE(piece, nullptr);
      EXPECT_EQ(piece->GetComponent<engine::MeshRenderer>()->GetMaterial()->occlusionStrength, 0)
          << "lit for its close-up";
      row.end();
      engine::Current().RunFor(0.5);
      EXPECT_EQ(occlusions(), before);
    }
}

TEST_F(WheelTest, SpeedButtonSwitchesOnlyWhileTheSpinIsAvailable) {
  bool available = false;
  speed.spinAvailable = [&] { return available; };
  speed.ClickChangeFastForward();
  EXPECT_EQ(speed.multiplier, 1);
  available = true;
  speed.ClickChangeFastForward();
  EXPECT_EQ(speed.multiplier, 2);
  EXPECT_FALSE(speed.isNormalSpeed);
  EXPECT_TRUE(log().Has("ClickChangeFastForward : 2"));
  speed.ClickChangeFastForward();
  EXPECT_EQ(speed.multiplier, 1);
}

}  // namespace
}  // namespace quillora::testing
