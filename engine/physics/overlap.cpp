/*
 * Decides whether a triangle touches a sphere or a box, with all inputs in one common space. The
 * sphere test reduces to the triangle's closest point to the centre, while the box test looks for
 * an axis on which the two shapes' projections do not meet. Touching exactly counts as overlap in
 * both.
 */
#include "engine/physics/overlap.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace quillora::engine {

// Real-Time Collision Detection (Ericson), 5.1.5: by Voronoi regions of the triangle.
glm::vec3 ClosestPointOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b,
                                 const glm::vec3& c) {
  glm::vec3 ab = b - a, ac = c - a, ap = p - a;
  float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  // These dot products place p along the edges from a; both at or below zero mean p lies in the
  // corner region of a.
  if (d1 <= 0 && d2 <= 0) return a;
  glm::vec3 bp = p - b;
  float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  float vc = d1 * d4 - d3 * d2;
  // Beside edge ab the point is projected onto it. With a (0,0,0), b (4,0,0), c (0,4,0) and p
  // (1,-2,0), d1 is 4, d3 is -12 and vc is -128, so the fraction is 4/16 and the result (1,0,0).
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  glm::vec3 cp = p - c;
  float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
    return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  float denom = va + vb + vc;
  if (std::abs(denom) < 1e-20f) return a;  // degenerate triangle
  // No corner or edge region matched, so the projection falls inside the face and v and w are the
  // weights of b and c.
  float v = vb / denom, w = vc / denom;
  return a + ab * v + ac * w;
}

bool TriangleSphereOverlap(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                           const glm::vec3& center, float radius) {
  glm::vec3 d = ClosestPointOnTriangle(center, a, b, c) - center;
  return glm::dot(d, d) <= radius * radius;
}

// Separating axes (Akenine-Moeller): the box's three axes, the triangle's normal and the nine
// cross products of triangle edges with box axes.
bool TriangleBoxOverlap(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                        const glm::vec3& center, const glm::vec3& h) {
  // Moving the box centre to the origin makes its projection symmetric, from -r to r.
  glm::vec3 v[3] = {a - center, b - center, c - center};
  glm::vec3 e[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
  auto separated = [&](const glm::vec3& axis) {
    if (glm::dot(axis, axis) < 1e-20f) return false;  // parallel edge: no axis here
    float p0 = glm::dot(v[0], axis), p1 = glm::dot(v[1], axis), p2 = glm::dot(v[2], axis);
    // The axis need not be unit length, since r and the projections scale alike: half sizes of 0.5
    // on axis (1,1,0) give r = 1.
    float r = h.x * std::abs(axis.x) + h.y * std::abs(axis.y) + h.z * std::abs(axis.z);
    return std::max({p0, p1, p2}) < -r || std::min({p0, p1, p2}) > r;
  };
  const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (const auto& u : axes)
    if (separated(u)) return false;
  if (separated(glm::cross(e[0], e[1]))) return false;
  for (const auto& u : axes)
    for (const auto& edge : e)
      if (separated(glm::cross(u, edge))) return false;
  return true;
}

}  // namespace quillora::engine
