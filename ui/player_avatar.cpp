/*
 * Turns a player's stored colour and avatar keys into a colour and a painted emblem, and shows
 * both on a round avatar node. Emblems are not image files: Shape gives a point test for a key,
 * Paint samples it into pixels, and PlayerEmblem keeps the result in the current context so each
 * key is painted once there. The LookOf functions pair a colour with an emblem. AddAvatar builds
 * an avatar without an emblem picture, so ShowLook has to follow before it shows anyone's look.
 */
#include "ui/player_avatar.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/scene/image.h"
#include "engine/scene/panel.h"
#include "models/player_identity.h"
#include "platform/context.h"
#include "platform/shape_painting.h"
#include "storage/game_data.h"
#include "ui/palette.h"
#include "ui/widgets.h"

namespace quillora::ui {
namespace {

namespace pal = palette;
using namespace shapes;

Inside Sun() {
  std::vector<Inside> parts{Disc({0, 0}, 0.3)};
  // Eight steps of 45 degrees go once round, from 0 to 315. The rays start at 0.44, outside the
  // disc's 0.3, which leaves a gap between them.
  for (int ray = 0; ray < 8; ++ray)
    parts.push_back(Stroke(Polar(0.44, ray * 45.0), Polar(0.66, ray * 45.0), 0.07));
  return Emblem(std::move(parts));
}

// Coordinates run from -1 to 1 across the picture with y growing downwards, so the heart's tip is
// at y = 0.6. A key that matches no branch falls through to the star at the end; a new shape needs
// its branch before that, and PlayerEmblem must let its key pass.
Inside Shape(std::string_view key) {
  if (key == "heart")
    return Emblem({Disc({-0.24, -0.14}, 0.3), Disc({0.24, -0.14}, 0.3),
                   Polygon({{-0.52, -0.02}, {0.52, -0.02}, {0, 0.6}})});
  if (key == "moon") return Emblem({Disc({0, 0}, 0.58)}, {Disc({0.3, -0.18}, 0.48)});
  if (key == "bolt")
    return Emblem({Polygon({{0.12, -0.66},
                            {-0.38, 0.08},
                            {-0.04, 0.08},
                            {-0.16, 0.66},
                            {0.38, -0.12},
                            {0.04, -0.12}})});
  if (key == "crown")
    return Emblem({Polygon({{-0.56, 0.4},
                            {-0.6, -0.3},
                            {-0.28, 0.02},
                            {0, -0.42},
                            {0.28, 0.02},
                            {0.6, -0.3},
                            {0.56, 0.4}}),
                   Disc({-0.6, -0.36}, 0.1), Disc({0, -0.48}, 0.1), Disc({0.6, -0.36}, 0.1)});
  if (key == "gem")
    return Emblem({Polygon({{-0.58, -0.2}, {-0.3, -0.52}, {0.3, -0.52}, {0.58, -0.2}, {0, 0.6}})},
                  {Stroke({-0.58, -0.2}, {0.58, -0.2}, 0.035)});
  if (key == "sun") return Sun();
  if (key == "note")
    return Emblem({Disc({-0.2, 0.36}, 0.22), Stroke({0.0, 0.36}, {0.0, -0.56}, 0.065),
                   Polygon({{0.0, -0.6}, {0.42, -0.4}, {0.42, -0.2}, {0.0, -0.38}})});
  if (key == "clover")
    return Emblem({Disc({0, -0.28}, 0.25), Disc({-0.28, 0}, 0.25), Disc({0.28, 0}, 0.25),
                   Disc({0, 0.28}, 0.25), Stroke({0.1, 0.3}, {0.34, 0.66}, 0.06)});
  if (key == "flame")
    return Emblem({Disc({0, 0.18}, 0.4), Polygon({{-0.38, 0.06}, {0.38, 0.06}, {0.06, -0.66}})},
                  {Disc({0.02, 0.3}, 0.16)});
  if (key == "leaf")
    return Emblem({[](Point p) {
                     // A lens: the meeting of two discs, turned a quarter to the right.
                     const double u = (p.x - p.y) / std::sqrt(2.0),
                                  v = (p.x + p.y) / std::sqrt(2.0);
                     return std::hypot(u, v - 0.5) <= 0.78 && std::hypot(u, v + 0.5) <= 0.78;
                   },
                   Stroke({0.3, 0.3}, {0.62, 0.62}, 0.05)},
                  {Stroke({-0.34, -0.34}, {0.3, 0.3}, 0.035)});
  if (key == "spark") return Emblem({Polygon(StarPoints(4, 0.68, 0.18))});
  if (key == "quill")
    // A feather pen along the diagonal: the vane with its shaft and a notch, and the nib.
    return [](Point p) {
      // Here a runs along the pen, from the nib at lower left (negative) to the feather's tip at
      // upper right, and b runs across it. The vane is an ellipse centred at a = 0.12, cut off at
      // -0.42, exactly where the nib takes over and continues to -0.8. The shaft and notch are
      // left out of the vane, while the nib is added afterwards and stays solid.
      const double a = (p.x - p.y) / std::sqrt(2.0), b = (p.x + p.y) / std::sqrt(2.0);
      const bool vane = std::pow((a - 0.12) / 0.66, 2) + std::pow(b / 0.27, 2) <= 1 && a > -0.42;
      const bool notch = std::abs(a + 0.05) < 0.035 && b > 0.05;
      const bool shaft = std::abs(b) < 0.03 && a > -0.5 && a < 0.55;
      const bool nib = std::abs(b) < 0.05 && a <= -0.42 && a >= -0.8;
      return (vane && !notch && !shaft) || nib;
    };
  if (key == "group")
    return Emblem({Disc({-0.32, -0.16}, 0.17), Disc({0.32, -0.16}, 0.17), Disc({0, -0.26}, 0.21),
                   Polygon({{-0.6, 0.4}, {-0.5, 0.06}, {-0.14, 0.06}, {-0.2, 0.4}}),
                   Polygon({{0.6, 0.4}, {0.5, 0.06}, {0.14, 0.06}, {0.2, 0.4}}),
                   Polygon({{-0.34, 0.5}, {-0.26, 0.0}, {0.26, 0.0}, {0.34, 0.5}})});
  return Emblem({Polygon(StarPoints(5, 0.66, 0.28))});  // "star"
}

// White emblem, with a soft drop of shadow under it, on transparent.
PictureRef Paint(const Inside& emblem, int size) {
  // Nine samples per pixel, three each way, smooth the edges: the point test itself only answers
  // yes or no.
  constexpr int kSamples = 3;
  constexpr Point kShadowOffset{0.05, 0.07};
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4, 0);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double white = 0, shade = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          // Takes the middle of each sub-cell and maps it to -1..1, so the shapes look the same at
          // any size.
          const Point p{((x + (sx + 0.5) / kSamples) / size) * 2 - 1,
                        ((y + (sy + 0.5) / kSamples) / size) * 2 - 1};
          // A sample counts as emblem or as shadow, never both, so white + shade cannot exceed 9
          // and the alpha stays within 1. Testing the point moved back by the offset puts the
          // shadow to the lower right.
          if (emblem(p))
            white += 1;
          else if (emblem({p.x - kShadowOffset.x, p.y - kShadowOffset.y}))
            shade += 1;
        }
      const double n = kSamples * kSamples;
      // The colour is not premultiplied: white's share is divided by the alpha again. With 6
      // emblem and 3 shadow samples, a = (6 + 0.84) / 9 = 0.76 and v = 0.667 / 0.76 = 0.877,
      // stored as level 224 and alpha 194. Shadow alone gives black at alpha 71.
      const double a = (white + shade * 0.28) / n;
      uint8_t* out = &rgba[(static_cast<size_t>(y) * size + x) * 4];
      const double v = a > 0 ? (white / n) / a : 0;  // white where the emblem is, dark below
      const auto level = static_cast<uint8_t>(std::lround(255 * v));
      out[0] = out[1] = out[2] = level;
      out[3] = static_cast<uint8_t>(std::lround(255 * a));
    }
  auto picture = std::make_shared<Picture>(size, size, std::move(rgba));
  picture->pivotX = picture->pivotY = 0.5f;
  return picture;
}

// The emblems painted for this context, by key.
struct AvatarPictures {
  // The transparent std::less<> lets find take a string_view without building a std::string for
  // each lookup.
  std::map<std::string, PictureRef, std::less<>> pictures;
};

}  // namespace

engine::Color PlayerColor(std::string_view colorKey) {
  // Built on the first call and kept for the whole run; its string_view keys point at literals,
  // which live as long.
  static const std::map<std::string_view, engine::Color> colors = {
      {"coral", pal::Rgb(0xFF5A5F)},  {"sky", pal::Rgb(0x3DA5F4)},   {"gold", pal::Rgb(0xF2B705)},
      {"violet", pal::Rgb(0x9B5CF6)}, {"green", pal::Rgb(0x2FBF71)}, {"pink", pal::Rgb(0xF0509E)},
      {"orange", pal::Rgb(0xFF8A3D)}, {"teal", pal::Rgb(0x16B3AC)},  {"indigo", pal::Rgb(0x5B67E8)},
      {"lime", pal::Rgb(0x8CC63F)},
  };
  const auto found = colors.find(colorKey);
  // An unknown or empty colour key gets the neutral surface colour instead of failing.
  return found != colors.end() ? found->second : pal::kSurfaceRaised;
}

// The key is settled before the cache is searched, so all unknown keys share the one "star" entry
// and cannot fill the map. "group" and "quill" are let through by name, besides the keys players
// may have. Callers share the cached picture, so changing its pixels would change every avatar
// that shows it. Needs a current context.
PictureRef PlayerEmblem(std::string_view avatarKey) {
  const std::string_view key =
      avatarKey == "group" || avatarKey == "quill" || Models::IsPlayerAvatarKey(avatarKey)
          ? avatarKey
          : "star";
  auto& cache = Context::Current().State<AvatarPictures>().pictures;
  const auto found = cache.find(key);
  if (found != cache.end()) return found->second;
  PictureRef picture = Paint(Shape(key), kAvatarPixels);
  cache.emplace(std::string(key), picture);
  return picture;
}

PlayerLook LookOf(const Models::Player& player) {
  return {PlayerColor(player.color), PlayerEmblem(player.avatar)};
}

PlayerLook OwnChallengeLook() {
  // The own challenges' card colour (the card's header wears it too).
  return {pal::Rgb(0x8C6CFF), PlayerEmblem("quill")};
}

PlayerLook GroupLook() {
  return {pal::kAccent, PlayerEmblem("group")};
}

// The text for all players is tested first, so it wins over a player of the same name. Identities
// are filled in on a local roster and nothing is saved here. If two players share a name, the
// first one's look is returned; a name not in the roster gets a star on the neutral colour.
PlayerLook LookOfName(std::string_view name) {
  if (name == GameData::AllPlayerText()) return GroupLook();
  // A roster stored before players had colours and avatars shows each player with the one the
  // player screen would hand out (and stores once the list is saved there).
  std::vector<Models::Player> roster = GameData::Players();
  Models::AssignIdentities(roster);
  for (const Models::Player& player : roster)
    if (player.name == name) return LookOf(player);
  return {pal::kSurfaceRaised, PlayerEmblem("star")};
}

// Every measure follows the diameter: at 100 the corner radius is 50, which makes the plate a
// circle, the border is 4 and the emblem 64. The emblem never takes touches itself, so `touchable`
// on the disc alone decides whether the avatar does.
engine::Node& AddAvatar(engine::Node& parent, std::string name, Anchor anchor, glm::vec2 offset,
                        float diameter, bool touchable) {
  PanelLook look;
  look.color = pal::kSurfaceRaised;
  look.radius = diameter / 2;
  look.borderWidth = diameter * 0.04f;
  look.borderColor = pal::Rgb(0xFFFFFF, 0.85f);
  look.shadowBlur = diameter * 0.12f;
  look.shadowDrop = diameter * 0.05f;
  look.catchesTouches = touchable;
  engine::Node& disc =
      AddPanel(parent, std::move(name), anchor, offset, {diameter, diameter}, look);
  engine::Node& emblem = disc.AddUiChild("Emblem");
  Place(emblem, Anchor::Center, {0, 0}, glm::vec2(diameter * 0.64f));
  auto& image = emblem.AddComponent<engine::Image>();
  image.preserveAspect = true;
  image.raycastTarget = false;
  return disc;
}

// Finds the child by the name "Emblem" that AddAvatar gave it, so the two must change together.
// Missing parts are skipped silently, and it can be called again to show another player on the
// same node.
void ShowLook(engine::Node& avatar, const PlayerLook& look) {
  if (auto* panel = avatar.GetComponent<engine::Panel>()) panel->color = look.color;
  if (engine::Node* emblem = avatar.Find("Emblem"))
    if (auto* image = emblem->GetComponent<engine::Image>()) image->picture = look.emblem;
}

}  // namespace quillora::ui
