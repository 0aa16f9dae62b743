#include "game/ending_effects.h"

#include <cmath>

#include "engine/scene/node_tweens.h"
#include "game/layout/layout_kit.h"
#include "ui/icons.h"

namespace quillora {
namespace {

namespace nt = engine::node_tweens;
using engine::Ease;
using engine::Node;
using namespace layout;
namespace pal = layout::palette;

const engine::Color kColors[] = {pal::kAccent, pal::kGold, pal::kMint, pal::kSky,
                                 engine::Color{0.75f, 0.45f, 1.0f, 1}};

engine::Color ColorAt(int i) {
  return kColors[i % 5];
}

LabelStyle IconLook(float size, engine::Color color) {
  LabelStyle look{size, color, false};
  look.font = kIconFont;
  return look;
}

glm::vec2 Direction(float degrees) {
  const float a = glm::radians(degrees);
  return {std::cos(a), std::sin(a)};
}

Node& ConfettiBurst(Node& parent) {
  Node& root = Fill(parent, "ConfettiBurst");
  for (int i = 0; i < 36; ++i) {
    const float angle = i * 10.0f + (i % 3) * 4.0f;
    const float reach = 330.0f + (i * 67 % 5) * 70.0f;
    Node& bit = Panel(root, "Bit", kCenter, {0, 0}, {34, 20}, ColorAt(i), sprites::kRounded);
    bit.SetLocalEulerAngles({0, 0, angle});
    const glm::vec2 to = Direction(angle) * reach;
    nt::MoveAnchored(bit, to, 0.9).SetEase(Ease::OutQuart);
    nt::MoveAnchoredY(bit, to.y - 260, 1.0).SetDelay(0.9).SetEase(Ease::InQuad);
    nt::Turn(bit, {0, 0, 1}, (i % 2 ? 1.f : -1.f) * 540, 1.9);
    nt::FadeFromTo(bit, 1, 0, 0.6).SetDelay(1.35);
  }
  return root;
}

Node& Starburst(Node& parent) {
  Node& root = Fill(parent, "Starburst");
  Node& rays = Box(root, "Rays", kCenter, {0, 0}, {10, 10});
  for (int i = 0; i < 16; ++i) {
    Node& arm = Box(rays, "Arm", kCenter, {0, 0}, {10, 10});
    arm.SetLocalEulerAngles({0, 0, i * 22.5f});
    Node& ray = Panel(arm, "Ray", kCenter, {0, 250}, {30, 300},
                      i % 2 ? pal::kGold : engine::Color{1, 1, 1, 0.9f}, sprites::kPill);
    ray.SetLocalScale(glm::vec3(0.1f, 0.1f, 1));
    nt::Scale(ray, glm::vec3(1), 0.45).SetEase(Ease::OutBack).SetDelay(i % 2 * 0.08);
    nt::FadeFromTo(ray, 1, 0, 0.7).SetDelay(1.2);
  }
  nt::Turn(rays, {0, 0, 1}, 70, 2.0).SetEase(Ease::OutQuad);
  LabelStyle big{320, pal::kGold, false};
  big.font = kIconFont;
  Node& star = Label(root, "Star", ui::icons::kStar, kCenter, {0, 0}, {400, 400}, big);
  star.SetLocalScale(0.1f);
  nt::Scale(star, 1.0f, 0.6).SetEase(Ease::OutBack, 2.5f);
  nt::FadeFromTo(star, 1, 0, 0.6).SetDelay(1.3);
  return root;
}

Node& GlowPulse(Node& parent) {
  Node& root = Fill(parent, "GlowPulse");
  Node& core = Panel(root, "Core", kCenter, {0, 0}, {520, 520}, {1.0f, 0.85f, 0.4f, 0.35f},
                     sprites::kCircle);
  core.SetLocalScale(0.4f);
  nt::Scale(core, 1.3f, 0.5).SetEase(Ease::OutQuad).SetLoops(4, engine::LoopType::Yoyo);
  nt::FadeFromTo(core, 1, 0, 0.5).SetDelay(1.5);
  for (int i = 0; i < 4; ++i) {
    Node& ring = Panel(root, "Ring", kCenter, {0, 0}, {600, 600}, ColorAt(i), sprites::kRing);
    ring.SetLocalScale(0.2f);
    ring.SetGroupOpacity(0);
    nt::FadeFromTo(ring, 1, 0, 1.1).SetDelay(i * 0.25).SetEase(Ease::InQuad);
    nt::ScaleFromTo(ring, glm::vec3(0.2f), glm::vec3(1.8f), 1.1)
        .SetDelay(i * 0.25)
        .SetEase(Ease::OutCubic);
  }
  return root;
}

Node& FallingStars(Node& parent) {
  Node& root = Fill(parent, "FallingStars");
  const char* glyphs[] = {ui::icons::kStar, ui::icons::kHeart, ui::icons::kSparkle,
                          ui::icons::kCelebration};
  for (int i = 0; i < 18; ++i) {
    const float x = -470.0f + (i * 173 % 940);
    const float size = 70.0f + (i * 37 % 4) * 26.0f;
    Node& glyph = Label(root, "Glyph", glyphs[i % 4], kCenter, {x, 700}, {size * 1.4f, size * 1.4f},
                        IconLook(size, ColorAt(i)));
    const double delay = (i * 7 % 9) * 0.07;
    nt::MoveAnchoredY(glyph, -420.0f + (i * 53 % 200), 1.1)
        .SetDelay(delay)
        .SetEase(Ease::OutBounce);
    nt::Turn(glyph, {0, 0, 1}, (i % 2 ? 1.f : -1.f) * 200, 1.6).SetDelay(delay);
    nt::FadeFromTo(glyph, 1, 0, 0.45).SetDelay(1.5);
  }
  return root;
}

}  // namespace

std::vector<EndingEffect> GameEndingEffects() {
  return {{"ConfettiBurst", SoundEffect::EffectConfetti, ConfettiBurst},
          {"Starburst", SoundEffect::EffectBurst, Starburst},
          {"GlowPulse", SoundEffect::EffectSpotlight, GlowPulse},
          {"FallingStars", SoundEffect::EffectSweep, FallingStars}};
}

}  // namespace quillora
