/*
 * Builds a fixed, crowded screen that gives the frame report a steady load: a turning 3D wheel,
 * panels and text over it, a particle stream and a cycle of ending effects. The BusyScreen
 * constructor creates all the nodes once, then registers a per-frame step that swaps the effects
 * and turns the wheel by the context's game clock. That step reaches its nodes through the
 * NodeRefs kept in the members, and checks each one before use. RegisterBusyScene is the only way
 * in from outside.
 */
#include "app/busy_scene.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/mesh.h"
#include "engine/scene/particle_emitter.h"
#include "engine/screens/screen.h"
#include "engine/screens/screen_manager.h"
#include "game/ending_effects.h"
#include "platform/context.h"
#include "ui/kit.h"

namespace quillora::app {
namespace {

using engine::Node;

// An extruded ring sector from angle a0 to a1 (radians), radii r0..r1, depth d: front, back,
// and the three kinds of sides, with flat normals.
std::shared_ptr<engine::Mesh> Sector(float r0, float r1, float a0, float a1, float d, int steps) {
  // Each step adds four quads and the two ends add one each, so 6 steps make 26 quads: 104
  // vertices and 156 indices.
  auto mesh = std::make_shared<engine::Mesh>();
  auto quad = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 e) {
    glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    // Every quad gets four vertices of its own. Sharing them with a neighbour would share the
    // normal too, and the edges would no longer look hard.
    uint32_t base = uint32_t(mesh->positions.size());
    for (glm::vec3 p : {a, b, c, e}) {
      mesh->positions.push_back(p);
      mesh->normals.push_back(n);
    }
    // Splits the quad into the triangles a-b-c and a-c-e, so the corners must be given in order
    // around its outline.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh->indices.push_back(base + i);
  };
  auto at = [](float r, float a, float z) {
    return glm::vec3(r * std::cos(a), r * std::sin(a), z);
  };
  for (int i = 0; i < steps; ++i) {
    // The end angle of one step comes from the same formula as the start of the next, so
    // neighbouring quads meet without a gap.
    float t0 = a0 + (a1 - a0) * float(i) / float(steps),
          t1 = a0 + (a1 - a0) * float(i + 1) / float(steps);
    quad(at(r0, t0, -d), at(r1, t0, -d), at(r1, t1, -d),
         at(r0, t1, -d));                                              // front (towards the camera)
    quad(at(r0, t1, d), at(r1, t1, d), at(r1, t0, d), at(r0, t0, d));  // back
    quad(at(r1, t0, -d), at(r1, t0, d), at(r1, t1, d), at(r1, t1, -d));  // outer rim
    quad(at(r0, t1, -d), at(r0, t1, d), at(r0, t0, d), at(r0, t0, -d));  // inner rim
  }
  // The end walls at a0 and a1 stand outside the loop because the steps between them need none. A
  // full ring gets both at the same place.
  quad(at(r0, a0, d), at(r1, a0, d), at(r1, a0, -d), at(r0, a0, -d));
  quad(at(r0, a1, -d), at(r1, a1, -d), at(r1, a1, d), at(r0, a1, d));
  return mesh;
}

class BusyScreen : public engine::Screen {
 public:
  BusyScreen() {
    Node& root = Root();
    ui::Background(root);
    // The world: camera, light, the wheel.
    Node& world = root.AddChild("World");
    Node& cameraNode = world.AddChild("Camera");
    cameraNode.SetLocalPosition({0, 0.4f, -21});
    cameraNode.AddComponent<engine::Camera>().fieldOfView = 38;
    Node& lightNode = world.AddChild("KeyLight");
    // The light points right, down and into the scene, away from the camera's side.
    lightNode.SetLocalRotation(
        glm::quatLookAtLH(glm::normalize(glm::vec3(0.4f, -0.5f, 1)), glm::vec3(0, 1, 0)));
    lightNode.AddComponent<engine::Light>();
    Node& wheel = world.AddChild("Wheel");
    wheel.SetLocalPosition({0, 2.2f, 0});
    _wheel = wheel.Ref();
    // A twelfth of a turn, about 0.524 radians or 30 degrees.
    const float slice = glm::two_pi<float>() / 12;
    for (int i = 0; i < 12; ++i) {
      Node& s = wheel.AddChild("Slice" + std::to_string(i));
      engine::Material material;
      // The index wraps after eight colours, so slices 8 to 11 repeat those of slices 0 to 3.
      material.color = ui::palette::kParty[i % 8];
      material.occlusionStrength = 0.8f;
      if (i == 3) {
        material.emissionEnabled = true;
        material.emissionColor = engine::Color(0.35f, 0.3f, 0.1f, 1);
      }
      auto& renderer = s.AddComponent<engine::MeshRenderer>();
      // Taking 0.01 radians off both ends leaves 0.02 between slices, about 0.06 units at the
      // outer radius. The inner radius of 0.55 lies under the hub, which reaches 0.6 and is
      // thicker.
      renderer.mesh =
          Sector(0.55f, 3.0f, slice * float(i) + 0.01f, slice * float(i + 1) - 0.01f, 0.18f, 6);
      renderer.SetOwnMaterial(material);
    }
    // Returns the node so that the caller can still place it. The parent decides whether a part
    // moves: children of the wheel turn with it, children of the world stand still.
    auto addPart = [&](Node& parent, const char* name, std::shared_ptr<engine::Mesh> mesh,
                       engine::Color color) {
      Node& n = parent.AddChild(name);
      engine::Material m;
      m.color = color;
      auto& r = n.AddComponent<engine::MeshRenderer>();
      r.mesh = std::move(mesh);
      r.SetOwnMaterial(m);
      return &n;
    };
    addPart(wheel, "Ring", Sector(3.0f, 3.3f, 0, glm::two_pi<float>(), 0.26f, 72),
            ui::palette::kGold);
    addPart(wheel, "Hub", Sector(0.0f, 0.6f, 0, glm::two_pi<float>(), 0.28f, 24),
            ui::palette::kText);
    // Centred on the wheel but behind it: its front is at z 0.45, while the thickest wheel part,
    // the hub, ends at 0.28.
    addPart(world, "BackDisk", Sector(0.0f, 3.6f, 0, glm::two_pi<float>(), 0.05f, 48),
            ui::palette::kSurface)
        ->SetLocalPosition({0, 2.2f, 0.5f});
    // A wedge from 63 to 117 degrees, centred on straight up, so its tip points down. The tip is
    // at y 5.7, just above the ring's top at 2.2 + 3.3 = 5.5.
    addPart(world, "Pin",
            Sector(0.0f, 0.35f, glm::pi<float>() * 0.35f, glm::pi<float>() * 0.65f, 0.3f, 4),
            ui::palette::kDanger)
        ->SetLocalPosition({0, 5.7f, -0.3f});

    // The UI over it: 30 nodes, 300 letters.
    using ui::Anchor;
    ui::AddIconButton(root, "Back", ui::icons::kBack, Anchor::TopLeft, {40, -60});
    ui::AddIconButton(root, "Settings", ui::icons::kSettings, Anchor::TopRight, {-40, -60});
    // Latin, Greek and Cyrillic letters in one label make the text drawing handle three scripts at
    // once.
    ui::AddTitle(root, "PackLabel", "Soirée Ποτά Вечер", Anchor::Top, {0, -70}, {640, 110});
    Node& name =
        ui::AddPanel(root, "NamePanel", Anchor::Top, {0, -230}, {820, 150}, ui::SurfaceLook());
    ui::AddLabel(name, "Name", "Camille, it's your turn!", Anchor::Stretch, {0, 0}, {-40, 0},
                 ui::HeadingText());
    ui::AddPrimaryButton(root, "Spin", "SPIN THE WHEEL", Anchor::Bottom, {0, 170}, {640, 150},
                         ui::palette::kAccent, ui::icons::kDice);
    ui::AddIconButton(root, "Speed", ui::icons::kFastForward, Anchor::BottomLeft, {60, 180});
    ui::AddIconButton(root, "Skip", ui::icons::kSkipNext, Anchor::BottomRight, {-60, 180});
    // The challenge card as the game shows it during a spin: its title and its whole text.
    Node& card = ui::AddPanel(root, "Card", Anchor::Bottom, {0, 390}, {980, 500}, ui::CardLook());
    ui::TextLook heading = ui::HeadingText();
    heading.color = ui::palette::kInk;
    heading.size = 56;
    ui::AddLabel(card, "Title", "Shower Stars · Звёзды душа", Anchor::Top, {0, -20}, {900, 80},
                 heading);
    ui::TextLook ink = ui::BodyText();
    ink.color = ui::palette::kInk;
    ink.size = 38;
    ui::AddLabel(card, "Body",
                 "Everyone who has ever sung in the shower takes <b>2 sips</b>. "
                 "<color=#D81B6A>Camille</color> picks a song and hums its first line; whoever "
                 "names it first hands out 3 sips. Nobody knows it? Camille takes 1 sip and "
                 "sings the chorus, loud, for the whole group. Then the phone goes to the left.",
                 Anchor::Stretch, {0, -40}, {-70, -130}, ink);
    for (int i = 0; i < 12; ++i) {
      ui::TextLook chip = ui::CaptionText();
      chip.color = ui::palette::kText;
      // The chips run from x -440 to -440 + 80 * 11 = 440, so the row is centred; at 72 wide they
      // stand 8 apart.
      Node& c = ui::AddPanel(root, "Chip" + std::to_string(i), Anchor::Bottom,
                             {-440.0f + 80.0f * float(i), 40}, {72, 72},
                             ui::AccentLook(ui::palette::kParty[i % 8]));
      ui::AddLabel(c, "N", std::to_string(i + 1), Anchor::Stretch, {0, 0}, {0, 0}, chip);
    }
    Node& confetti = root.AddUiChild("Confetti");
    confetti.SetAnchoredPosition({0, 300});
    auto& emitter = confetti.AddComponent<engine::ParticleEmitter>();
    emitter.settings.lifetime = 2;
    // Without jitter each particle lives exactly its 2 s, which keeps the number in the air
    // steady.
    emitter.settings.lifetimeJitter = 0;
    emitter.settings.colors.assign(std::begin(ui::palette::kParty), std::end(ui::palette::kParty));
    emitter.rate = 20;  // 20 a second for 2 s each: 40 in the air
    emitter.Play(0);
    // Over it the reveal's ending effects, one after the other without a pause, each as long
    // as it plays in the game: the report's slowest frames are those of the heaviest.
    _effects = GameEndingEffects();
    Node& effects = root.AddUiChild("EndingEffects");
    effects.SetAnchoredPosition({-40, 440});
    effects.SetSizeDelta({1080, 1100});
    _effectsRoot = effects.Ref();
    EveryFrame([this] {
      const double now = Context::Current().Clock().Time();
      // The start time of 0 makes the first effect begin on the first frame. The check for an
      // empty list also keeps the modulo below from dividing by zero.
      if (now >= _nextEffect && !_effects.empty()) {
        // The old effect goes before the new one is made, so at most one is alive; one that has
        // already gone gives null here.
        if (Node* old = _effect.Get()) old->Destroy();
        if (Node* parent = _effectsRoot.Get()) {
          // The index moves on within this line, so the colour below is one ahead: the first
          // effect is number 0 with party colour 1.
          const EndingEffect& effect = _effects[_effectIndex++ % _effects.size()];
          _effect = effect.create(*parent, ui::palette::kParty[_effectIndex % 8]).Ref();
        }
        // Counted from now and not from the planned time, so after a long frame the next effect
        // still gets its full 2 s.
        _nextEffect = now + 2.0;
      }
      if (Node* w = _wheel.Get()) {
        double dt = Context::Current().Clock().DeltaTime();
        // Turns about the wheel's own axis at 4.5 radians a second, a full turn in about 1.4 s.
        // Scaling by the frame's time keeps that speed the same at any frame rate.
        w->SetLocalRotation(w->LocalRotation() *
                            glm::angleAxis(float(dt * 4.5), glm::vec3(0, 0, 1)));
      }
    });
  }

 private:
  engine::NodeRef _wheel;
  std::vector<EndingEffect> _effects;
  engine::NodeRef _effectsRoot, _effect;
  // Counts effects started and is never reset; the modulo is taken where it is used.
  size_t _effectIndex = 0;
  double _nextEffect = 0;
};

}  // namespace

void RegisterBusyScene(engine::ScreenManager& screens) {
  // The constructor builds the whole scene, so calling this factory carries the full cost of the
  // setup.
  screens.Register("FrameReport", [] { return std::make_unique<BusyScreen>(); });
}

}  // namespace quillora::app
