#include "game/ending_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/scene/image.h"
#include "engine/scene/node_tweens.h"
#include "game/layout/layout_kit.h"

namespace quillora {
namespace {

namespace nt = engine::node_tweens;
using engine::Color;
using engine::Ease;
using engine::Node;
using namespace layout;
namespace pal = layout::palette;

// A fixed spread for the pieces of an effect: the same every time, and no draw from the game's
// random numbers (the cards' order keeps its own).
float Spread(int i, int salt) {
  uint32_t h = uint32_t(i) * 2654435761u ^ uint32_t(salt) * 40503u;
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  return float(h & 0xFFFF) / 65535.0f;
}

Color Lighter(Color c, float k) {
  return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
}

Color Shaded(Color c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}

glm::vec2 Direction(float degrees) {
  const float a = glm::radians(degrees);
  return {std::cos(a), std::sin(a)};
}

float Smooth(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// The effects' textures, painted here: white light whose alpha is its shape (tinted by each
// image's colour), and the confetti's paper, whose shading is its light.
template <class Shade>
PictureRef Paint(int width, int height, Shade shade) {
  std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // u, v from -1 to 1 across the picture, v up.
      const float u = (x + 0.5f) / float(width) * 2 - 1;
      const float v = (y + 0.5f) / float(height) * 2 - 1;
      const glm::vec4 c = glm::clamp(shade(u, -v), glm::vec4(0), glm::vec4(1));
      uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
      for (int k = 0; k < 4; ++k) p[k] = uint8_t(std::lround(c[k] * 255));
    }
  return std::make_shared<Picture>(width, height, std::move(rgba));
}

// A soft round glow: bright in its middle, gone at its rim.
PictureRef GlowTexture() {
  return Paint(96, 96, [](float u, float v) {
    const float r = std::sqrt(u * u + v * v);
    const float a = std::exp(-r * r * 5.5f) * (1 - Smooth(0.85f, 1.0f, r));
    return glm::vec4(1, 1, 1, a);
  });
}

// A shaft of light: a bright core across its width, fading out at both ends.
PictureRef BeamTexture() {
  return Paint(48, 192, [](float u, float v) {
    const float across = std::exp(-u * u * 6.0f) * 0.75f + std::exp(-u * u * 60.0f) * 0.25f;
    const float along = Smooth(1.0f, 0.55f, std::fabs(v));
    return glm::vec4(1, 1, 1, across * along);
  });
}

// A four-pointed glint with a round halo.
PictureRef SparkTexture() {
  return Paint(64, 64, [](float u, float v) {
    const float r = std::sqrt(u * u + v * v);
    const float arms = std::exp(-std::fabs(u) * 28.0f) * (1 - std::fabs(v)) +
                       std::exp(-std::fabs(v) * 28.0f) * (1 - std::fabs(u));
    const float halo = std::exp(-r * r * 14.0f);
    return glm::vec4(1, 1, 1, std::min(1.0f, arms + halo) * (1 - Smooth(0.9f, 1.0f, r)));
  });
}

// A shock wave: a thin bright ring with a soft glow inside it.
PictureRef RingTexture() {
  return Paint(192, 192, [](float u, float v) {
    const float r = std::sqrt(u * u + v * v);
    const float ring = std::exp(-std::pow((r - 0.86f) / 0.05f, 2.0f));
    const float inner = Smooth(0.3f, 0.86f, r) * (1 - Smooth(0.86f, 0.9f, r)) * 0.35f;
    return glm::vec4(1, 1, 1, std::min(1.0f, ring + inner));
  });
}

// A cone of stage light from above: narrow at its lamp, wide and brighter where it lands.
PictureRef ConeTexture() {
  return Paint(96, 160, [](float u, float v) {
    const float down = (1 - v) * 0.5f;  // 0 at the lamp, 1 at the floor
    const float halfWidth = 0.18f + 0.82f * down;
    const float edge = 1 - Smooth(halfWidth * 0.7f, halfWidth, std::fabs(u));
    const float a = edge * (0.12f + 0.45f * down) * (1 - Smooth(0.9f, 1.0f, down));
    return glm::vec4(1, 0.97f, 0.88f, a);
  });
}

// Darkness all round a clear middle, for the spotlight to stand in.
PictureRef VignetteTexture() {
  return Paint(128, 128, [](float u, float v) {
    const float r = std::sqrt(u * u + v * v * 1.7f);
    return glm::vec4(0.02f, 0.0f, 0.06f, 0.82f * Smooth(0.16f, 0.52f, r));
  });
}

// A strip of foil paper, curled: its light runs across it as across a bent surface, with a
// sheen along the crest and a darker rim.
PictureRef PaperTexture() {
  return Paint(24, 40, [](float u, float v) {
    const float curl = 0.62f + 0.38f * std::cos(u * 1.4f + v * 0.5f);
    const float sheen = std::exp(-std::pow((u + v * 0.3f - 0.15f) / 0.18f, 2.0f)) * 0.55f;
    const float rim = 1 - 0.3f * Smooth(0.75f, 1.0f, std::max(std::fabs(u), std::fabs(v)));
    const float k = curl * rim;
    return glm::vec4(k + sheen, k + sheen, k + sheen, 1);
  });
}

Node& Sprite(Node& parent, const char* name, const PictureRef& picture, glm::vec2 at,
             glm::vec2 size, Color color) {
  Node& node = Box(parent, name, kCenter, at, size);
  auto& image = node.AddComponent<engine::Image>(picture);
  image.color = color;
  image.raycastTarget = false;
  return node;
}

// Fades `node` out over the effect's last moments.
void FadeOutAt(Node& node, double at, double seconds = 0.4) {
  nt::FadeFromTo(node, 1, 0, seconds).SetDelay(at).SetEase(Ease::InQuad);
}

// A light sweeps across the chosen slice twice, its crossing lights the slice up, and glints
// stay where it passed.
Node& LightSweep(Node& parent, Color accent) {
  Node& root = Fill(parent, "FxLightSweep");
  const PictureRef glow = GlowTexture(), beam = BeamTexture(), spark = SparkTexture();
  Node& bloom = Sprite(root, "Bloom", glow, {0, 0}, {760, 760}, Lighter(accent, 0.5f));
  bloom.SetGroupOpacity(0);
  nt::FadeFromTo(bloom, 0, 0.7f, 0.35).SetDelay(0.3).SetEase(Ease::OutQuad);
  nt::ScaleFromTo(bloom, glm::vec3(0.6f), glm::vec3(1.05f), 0.9)
      .SetDelay(0.3)
      .SetEase(Ease::OutCubic);
  FadeOutAt(bloom, 1.3, 0.6);
  for (int pass = 0; pass < 2; ++pass) {
    Node& shaft = Sprite(root, "Shaft", beam, {-760, 0}, {pass ? 240.f : 460.f, 1500},
                         pass ? Color{1, 0.95f, 0.8f, 0.8f} : Color{1, 1, 1, 0.95f});
    shaft.SetLocalEulerAngles({0, 0, -22});
    const double delay = pass * 0.45;
    nt::MoveAnchoredX(shaft, 760, 0.95).SetDelay(delay).SetEase(Ease::InOutSine);
    FadeOutAt(shaft, delay + 0.75, 0.2);
  }
  for (int i = 0; i < 10; ++i) {
    const glm::vec2 at{-300 + 600 * Spread(i, 1), -260 + 520 * Spread(i, 2)};
    const float size = 70 + 90 * Spread(i, 3);
    Node& glint = Sprite(root, "Glint", spark, at, {size, size},
                         i % 3 ? Color{1, 1, 1, 1} : Lighter(accent, 0.4f));
    glint.SetLocalScale(0.0f);
    // Each lights as the first shaft reaches it (it crosses 1520 units in 0.95 s).
    const double lit = 0.95 * (at.x + 760 + at.y * 0.4) / 1520.0;
    nt::Scale(glint, 1.0f, 0.25).SetDelay(lit).SetEase(Ease::OutBack, 3);
    nt::Turn(glint, {0, 0, 1}, 90, 1.2).SetDelay(lit).SetEase(Ease::OutQuad);
    FadeOutAt(glint, 1.45 + 0.05 * (i % 4), 0.35);
  }
  return root;
}

// Foil confetti thrown up from the slice in three depths: far pieces small, dim and slow, near
// ones large and bright; each spins and flips as it falls, its sheen turning with it.
Node& DepthConfetti(Node& parent, Color accent) {
  Node& root = Fill(parent, "FxConfetti");
  const PictureRef paper = PaperTexture();
  const Color colors[] = {accent,     pal::kGold,   pal::kSky,
                          pal::kMint, pal::kAccent, Color{0.72f, 0.45f, 1.0f, 1}};
  constexpr int kPieces = 54;
  // Far first, so the near pieces pass in front.
  for (int layer = 0; layer < 3; ++layer) {
    const float depth = 0.55f + 0.5f * float(layer);  // scale of the pieces in this layer
    const float light = 0.55f + 0.22f * float(layer);
    for (int i = layer; i < kPieces; i += 3) {
      // Out to both sides more than up: the slice stands high on the screen.
      const float angle = 15 + 150 * Spread(i, 4);
      const float reach = (240 + 380 * Spread(i, 5)) * (0.7f + 0.3f * depth);
      const glm::vec2 top = Direction(angle) * reach * glm::vec2(1, 0.45f) + glm::vec2(0, 60);
      const Color color = Shaded(colors[i % 6], light);
      Node& piece = Sprite(root, "Piece", paper, {0, -40}, glm::vec2(36, 56) * depth, color);
      piece.SetLocalEulerAngles({0, 0, 360 * Spread(i, 6)});
      const double rise = 0.45 + 0.15 * Spread(i, 7);
      nt::MoveAnchored(piece, top, rise).SetEase(Ease::OutCubic);
      // Falling: far pieces drift, near ones drop past the frame.
      nt::MoveAnchoredY(piece, top.y - (420 + 420 * depth), 1.7)
          .SetDelay(rise)
          .SetEase(Ease::InQuad);
      nt::MoveAnchoredX(piece, top.x + (Spread(i, 8) - 0.5f) * 160, 1.7)
          .SetDelay(rise)
          .SetEase(Ease::InOutSine);
      nt::Turn(piece, {0, 0, 1}, (i % 2 ? 1.f : -1.f) * (300 + 400 * Spread(i, 9)), 2.2);
      // The flip: its width closes and opens as it turns over, and its light with it.
      const double flip = 0.16 + 0.18 * Spread(i, 10);
      const int flips = 2 * int(std::ceil(1.1 / flip));  // to the end of the effect, and back
      nt::ScaleAxis(piece, 0, 0.2f, flip)
          .SetEase(Ease::InOutSine)
          .SetLoops(flips, engine::LoopType::Yoyo);
      nt::ImageColor(piece, Shaded(color, 0.5f), flip)
          .SetEase(Ease::InOutSine)
          .SetLoops(flips, engine::LoopType::Yoyo);
      FadeOutAt(piece, 1.55 + 0.25 * Spread(i, 11), 0.35);
    }
  }
  return root;
}

// The lights go down round the slice and a spotlight swings onto it, dust glittering in its
// beam; the pool of light on the slice breathes once.
Node& Spotlight(Node& parent, Color accent) {
  Node& root = Fill(parent, "FxSpotlight");
  const PictureRef glow = GlowTexture();
  Node& dark = Sprite(root, "Vignette", VignetteTexture(), {0, 0}, {2600, 3600}, {1, 1, 1, 1});
  dark.SetGroupOpacity(0);
  nt::FadeFromTo(dark, 0, 1, 0.35).SetEase(Ease::OutQuad);
  FadeOutAt(dark, 1.6);
  // The lamp hangs above the top of the screen; its cone pivots there.
  Node& lamp = Box(root, "Lamp", kCenter, {0, 1250}, {10, 10});
  lamp.SetLocalEulerAngles({0, 0, 14});
  nt::RotateEulerFromTo(lamp, {0, 0, 14}, {0, 0, 0}, 0.6).SetEase(Ease::OutBack, 1.4f);
  Node& cone = Sprite(lamp, "Cone", ConeTexture(), {0, -640}, {760, 1380}, {1, 1, 1, 1});
  cone.SetGroupOpacity(0);
  nt::FadeFromTo(cone, 0, 1, 0.25).SetDelay(0.1);
  FadeOutAt(cone, 1.6);
  Node& pool = Sprite(root, "Pool", glow, {0, 0}, {720, 520}, Lighter(accent, 0.75f));
  pool.SetGroupOpacity(0);
  nt::FadeFromTo(pool, 0, 0.8f, 0.3).SetDelay(0.35);
  nt::PunchScale(pool, glm::vec3(0.12f), 0.9, 2, 0.5).SetDelay(0.6);
  FadeOutAt(pool, 1.6);
  for (int i = 0; i < 14; ++i) {
    const float y = -250 + 900 * Spread(i, 12);
    const float x = (Spread(i, 13) - 0.5f) * (120 + 0.35f * (1000 - y));
    const float size = 12 + 22 * Spread(i, 14);
    Node& mote = Sprite(root, "Mote", glow, {x, y}, {size, size}, {1, 0.96f, 0.85f, 1});
    mote.SetGroupOpacity(0);
    nt::FadeFromTo(mote, 0, 0.9f, 0.4).SetDelay(0.45 + 0.05 * (i % 5));
    nt::MoveAnchored(mote, {x + (Spread(i, 15) - 0.5f) * 70, y - 60 - 60 * Spread(i, 16)}, 1.5)
        .SetDelay(0.3)
        .SetEase(Ease::OutSine);
    FadeOutAt(mote, 1.5, 0.3);
  }
  return root;
}

// A burst in the chosen player's own colour: a flash, two shock waves, rays and sparks
// flying off and slowing.
Node& ColourBurst(Node& parent, Color accent) {
  Node& root = Fill(parent, "FxColourBurst");
  const PictureRef glow = GlowTexture(), beam = BeamTexture(), spark = SparkTexture(),
                   ring = RingTexture();
  const Color bright = Lighter(accent, 0.45f);
  Node& rays = Box(root, "Rays", kCenter, {0, 0}, {10, 10});
  for (int i = 0; i < 12; ++i) {
    Node& arm = Box(rays, "Arm", kCenter, {0, 0}, {10, 10});
    arm.SetLocalEulerAngles({0, 0, i * 30.0f + 8 * Spread(i, 17)});
    const float length = 520 + 260 * Spread(i, 18);
    Node& ray = Sprite(arm, "Ray", beam, {0, length * 0.5f}, {90, length},
                       i % 2 ? bright : Color{1, 1, 1, 0.85f});
    ray.SetLocalScale(glm::vec3(0.3f, 0.05f, 1));
    nt::Scale(ray, glm::vec3(1), 0.5).SetEase(Ease::OutCubic).SetDelay(0.05 * (i % 3));
    FadeOutAt(ray, 0.9, 0.5);
  }
  nt::Turn(rays, {0, 0, 1}, 40, 1.6).SetEase(Ease::OutQuad);
  for (int wave = 0; wave < 2; ++wave) {
    Node& shock =
        Sprite(root, "Wave", ring, {0, 0}, {1000, 1000}, wave ? Color{1, 1, 1, 1} : bright);
    shock.SetLocalScale(0.1f);
    const double delay = wave * 0.18;
    nt::Scale(shock, 1.2f + 0.3f * float(wave), 0.9).SetDelay(delay).SetEase(Ease::OutCubic);
    nt::FadeFromTo(shock, 1, 0, 0.9).SetDelay(delay).SetEase(Ease::InQuad);
  }
  Node& flash = Sprite(root, "Flash", glow, {0, 0}, {640, 640}, bright);
  flash.SetLocalScale(0.2f);
  nt::Scale(flash, 1.4f, 0.35).SetEase(Ease::OutQuad);
  nt::FadeFromTo(flash, 1, 0, 0.9).SetDelay(0.25).SetEase(Ease::OutQuad);
  for (int i = 0; i < 26; ++i) {
    const float angle = 360 * Spread(i, 19);
    const float reach = 300 + 420 * Spread(i, 20);
    const float size = 40 + 70 * Spread(i, 21);
    Node& bit =
        Sprite(root, "Spark", spark, {0, 0}, {size, size}, i % 3 ? bright : Color{1, 1, 1, 1});
    const glm::vec2 to = Direction(angle) * reach;
    nt::MoveAnchored(bit, to, 0.8 + 0.3 * Spread(i, 22)).SetEase(Ease::OutQuart);
    nt::MoveAnchoredY(bit, to.y - 160, 0.8).SetDelay(0.8).SetEase(Ease::InQuad);
    nt::Turn(bit, {0, 0, 1}, 180, 1.6);
    FadeOutAt(bit, 1.1 + 0.4 * Spread(i, 23), 0.4);
  }
  return root;
}

}  // namespace

std::vector<EndingEffect> GameEndingEffects() {
  return {{"LightSweep", SoundEffect::EffectSweep, LightSweep},
          {"Confetti", SoundEffect::EffectConfetti, DepthConfetti},
          {"Spotlight", SoundEffect::EffectSpotlight, Spotlight},
          {"ColourBurst", SoundEffect::EffectBurst, ColourBurst}};
}

}  // namespace quillora
