#pragma once
// Simple shapes for painting pictures in code (the pack icons, the players' avatars): each is
// a test of whether a point lies inside it, in picture coordinates from -1 to 1 with y
// pointing down, so a painter samples each pixel (several times, for smooth edges) and
// combines shapes by union and cut.

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace quillora::shapes {

inline constexpr double kPi = 3.14159265358979323846;

struct Point {
  double x, y;
};

using Inside = std::function<bool(Point)>;

inline Inside Polygon(std::vector<Point> points) {
  return [points = std::move(points)](Point p) {
    bool in = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const Point a = points[i], b = points[j];
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
        in = !in;
    }
    return in;
  };
}

inline Inside Disc(Point c, double r) {
  return [=](Point p) { return std::hypot(p.x - c.x, p.y - c.y) <= r; };
}

inline Inside Ring(Point c, double outer, double inner) {
  return [=](Point p) {
    const double d = std::hypot(p.x - c.x, p.y - c.y);
    return d <= outer && d >= inner;
  };
}

// A stroke from a to b with round ends.
inline Inside Stroke(Point a, Point b, double halfWidth) {
  return [=](Point p) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)) <= halfWidth;
  };
}

// A star with `points` tips, the first pointing up.
inline std::vector<Point> StarPoints(int points, double outer, double inner) {
  std::vector<Point> out;
  for (int i = 0; i < points * 2; ++i) {
    const double angle = -kPi / 2 + i * kPi / points;
    const double r = (i % 2 == 0) ? outer : inner;
    out.push_back({r * std::cos(angle), r * std::sin(angle)});
  }
  return out;
}

inline Point Polar(double r, double degrees) {
  const double a = degrees * kPi / 180;
  return {r * std::cos(a), r * std::sin(a)};
}

// Union of `add`, minus `cut`.
inline Inside Emblem(std::vector<Inside> add, std::vector<Inside> cut = {}) {
  return [add = std::move(add), cut = std::move(cut)](Point p) {
    for (const Inside& c : cut)
      if (c(p)) return false;
    for (const Inside& a : add)
      if (a(p)) return true;
    return false;
  };
}

}  // namespace quillora::shapes
