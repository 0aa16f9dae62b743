/*
 * Paints icons by asking whether points lie inside shapes, in coordinates running from -1 to 1
 * across the icon, y growing downwards. The emblem table is built on first use and shared:
 * EmblemNames lists its keys and PaintIcon looks the style's emblem up in it, so an entry added
 * there is both listed and paintable. PaintIcon averages sixteen point tests per pixel into colour
 * and coverage. ParseHexColor turns text into the Rgb values an IconStyle holds.
 */
#include "tools/content-tools/icon_painter.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/shape_painting.h"

namespace quillora::contenttools {
namespace {

using namespace shapes;

Inside Snowflake() {
  std::vector<Inside> parts{Disc({0, 0}, 0.12)};
  for (int arm = 0; arm < 6; ++arm) {
    const double angle = arm * 60.0 - 90.0;
    const Point tip = Polar(0.62, angle);
    parts.push_back(Stroke({0, 0}, tip, 0.065));
    const Point knot = Polar(0.36, angle);
    // Polar gives each branch as an offset of length 0.2, so it is added to the knot to get the
    // branch's end.
    for (double side : {-45.0, 45.0}) {
      const Point branch = Polar(0.2, angle + side);
      parts.push_back(Stroke(knot, {knot.x + branch.x, knot.y + branch.y}, 0.055));
    }
  }
  return Emblem(std::move(parts));
}

const std::map<std::string, Inside>& Emblems() {
  static const std::map<std::string, Inside> emblems{
      {"star", Emblem({Polygon(StarPoints(5, 0.66, 0.28))})},
      {"snowflake", Snowflake()},
      {"burst", Emblem({Polygon(StarPoints(12, 0.66, 0.46))}, {Disc({0, 0}, 0.22)})},
      {"drop", Emblem({Disc({0, 0.2}, 0.4), Polygon({{-0.345, 0.0}, {0.345, 0.0}, {0, -0.64}})},
                      {Disc({-0.14, 0.26}, 0.09)})},
      {"target", Emblem({Ring({0, 0}, 0.64, 0.5), Ring({0, 0}, 0.38, 0.24), Disc({0, 0}, 0.12)})},
      {"rings", Emblem({Ring({-0.22, 0}, 0.44, 0.32), Ring({0.22, 0}, 0.44, 0.32)})},
      {"bolt", Emblem({Polygon({{0.12, -0.68},
                                {-0.4, 0.08},
                                {-0.04, 0.08},
                                {-0.16, 0.68},
                                {0.4, -0.12},
                                {0.04, -0.12}})})},
  };
  return emblems;
}

// The tile: a square with rounded corners filling the icon.
bool InTile(Point p) {
  constexpr double kCorner = 0.24;
  // How far the point lies beyond the inner square ending at 0.76. At (0.9, 0.9) both excesses are
  // 0.14 and hypot gives 0.198, inside; at (0.95, 0.95) they are 0.19 and 0.269, outside.
  const double qx = std::max(std::abs(p.x) - (1 - kCorner), 0.0);
  const double qy = std::max(std::abs(p.y) - (1 - kCorner), 0.0);
  return std::hypot(qx, qy) <= kCorner;
}

}  // namespace

bool ParseHexColor(const std::string& text, Rgb& out) {
  if (text.size() != 6) return false;
  uint8_t parts[3];
  for (int i = 0; i < 3; ++i) {
    int value = 0;
    for (int k = 0; k < 2; ++k) {
      const char c = text[i * 2 + k];
      int digit;
      if (c >= '0' && c <= '9')
        digit = c - '0';
      else if (c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        digit = c - 'A' + 10;
      else
        return false;
      // The first digit is the high one: "5C" gives 5, then 5 * 16 + 12 = 92.
      value = value * 16 + digit;
    }
    parts[i] = static_cast<uint8_t>(value);
  }
  // Written only once all six digits are read, so a failed parse leaves `out` as it was.
  out = {parts[0], parts[1], parts[2]};
  return true;
}

const std::vector<std::string>& EmblemNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& [name, shape] : Emblems()) out.push_back(name);
    return out;
  }();
  return names;
}

std::vector<uint8_t> PaintIcon(const IconStyle& style, int size) {
  const auto found = Emblems().find(style.emblem);
  if (found == Emblems().end() || size <= 0) return {};
  const Inside& emblem = found->second;
  constexpr int kSamples = 4;
  constexpr Point kShadowOffset{0.045, 0.06};
  // A soft disc behind the emblem, the pack colour lightened.
  const Inside halo = Disc({0, 0}, 0.8);
  // Moves a channel 18% of the way to 255, rounded down, so it cannot overflow: 92 gains 163 * 18
  // / 100 = 29 and becomes 121.
  auto lighten = [](uint8_t c) { return static_cast<uint8_t>(c + (255 - c) * 18 / 100); };
  const Rgb light{lighten(style.background.r), lighten(style.background.g),
                  lighten(style.background.b)};
  const Rgb kWhite{255, 255, 255};

  std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Point p{((x + (sx + 0.5) / kSamples) / size) * 2 - 1,
                        ((y + (sy + 0.5) / kSamples) / size) * 2 - 1};
          // Samples outside the tile add neither colour nor coverage, so the rounded corners fade
          // by alpha alone and their colour is not darkened.
          if (!InTile(p)) continue;
          // The first match wins, front to back. Testing the emblem at the point minus the offset
          // draws the shadow right and down of it, hidden where the white covers it.
          const Rgb& c = emblem(p)                                                ? kWhite
                         : emblem({p.x - kShadowOffset.x, p.y - kShadowOffset.y}) ? style.shadow
                         : halo(p)                                                ? light
                                   : style.background;
          r += c.r;
          g += c.g;
          b += c.b;
          a += 1;
        }
      }
      uint8_t* out = &pixels[(static_cast<size_t>(y) * size + x) * 4];
      if (a > 0) {
        out[0] = static_cast<uint8_t>(std::lround(r / a));
        out[1] = static_cast<uint8_t>(std::lround(g / a));
        out[2] = static_cast<uint8_t>(std::lround(b / a));
      }
      // Coverage becomes alpha: 8 of 16 samples inside give 127.5, rounded to 128.
      out[3] = static_cast<uint8_t>(std::lround(255 * a / (kSamples * kSamples)));
    }
  }
  return pixels;
}

}  // namespace quillora::contenttools
