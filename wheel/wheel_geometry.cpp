#include "wheel/wheel_geometry.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <vector>

namespace quillora::wheel_geometry {
namespace {

using engine::Mesh;

// Gathers flat-shaded faces; every face gets its own corners so its normal stays sharp.
class MeshBuilder {
 public:
  // A triangle facing `outward` (its winding is turned when it faces away).
  void Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 outward, glm::vec2 ua = {},
                glm::vec2 ub = {}, glm::vec2 uc = {}) {
    glm::vec3 n = glm::cross(b - a, c - a);
    const float length = glm::length(n);
    if (length < 1e-9f) return;  // degenerate corners (a tip) add nothing
    n /= length;
    if (glm::dot(n, outward) < 0) {
      std::swap(b, c);
      std::swap(ub, uc);
      n = -n;
    }
    const auto base = static_cast<uint32_t>(_mesh->positions.size());
    for (auto [p, uv] : {std::pair{a, ua}, std::pair{b, ub}, std::pair{c, uc}}) {
      _mesh->positions.push_back(p);
      _mesh->normals.push_back(n);
      _mesh->uvs.push_back(uv);
    }
    _mesh->indices.insert(_mesh->indices.end(), {base, base + 1, base + 2});
  }
  void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 outward,
            glm::vec2 ua = {}, glm::vec2 ub = {}, glm::vec2 uc = {}, glm::vec2 ud = {}) {
    Triangle(a, b, c, outward, ua, ub, uc);
    Triangle(a, c, d, outward, ua, uc, ud);
  }
  std::shared_ptr<const Mesh> Done() { return std::move(_mesh); }

 private:
  std::shared_ptr<Mesh> _mesh = std::make_shared<Mesh>();
};

glm::vec2 Polar(float radius, float degrees) {
  const float a = glm::radians(degrees);
  return {radius * std::cos(a), radius * std::sin(a)};
}

glm::vec3 At(glm::vec2 p, float z) {
  return {p.x, p.y, z};
}

// The outline of an annular sector from `from` to `to` degrees, pulled in by `inset` units on
// every side: the outer arc in increasing angle, then the inner arc back. Both arcs have
// `segments` + 1 points, so contours of different insets match point for point.
std::vector<glm::vec2> SectorContour(float inner, float outer, float from, float to, int segments,
                                     float inset, bool fullCircle) {
  std::vector<glm::vec2> contour;
  const float ro = outer - inset, ri = inner + inset;
  const float outerPull = fullCircle ? 0 : glm::degrees(inset / ro);
  const float innerPull = fullCircle ? 0 : glm::degrees(inset / ri);
  for (int k = 0; k <= segments; ++k) {
    const float t = static_cast<float>(k) / static_cast<float>(segments);
    contour.push_back(Polar(ro, from + outerPull + (to - from - 2 * outerPull) * t));
  }
  for (int k = segments; k >= 0; --k) {
    const float t = static_cast<float>(k) / static_cast<float>(segments);
    contour.push_back(Polar(ri, from + innerPull + (to - from - 2 * innerPull) * t));
  }
  return contour;
}

int SegmentsFor(float degrees, float perSegment) {
  return std::max(2, static_cast<int>(std::ceil(degrees / perSegment)));
}

// An extruded annular sector with a bevelled front edge: front face at z = depth, the bevel
// down to z = depth - bevel, the sides down to z = 0 and the back face.
std::shared_ptr<const Mesh> BevelledSector(float inner, float outer, float from, float to,
                                           float depth, float bevel, float gapDegrees,
                                           bool fullCircle) {
  from += gapDegrees / 2;
  to -= gapDegrees / 2;
  const int n = SegmentsFor(to - from, 3);
  const auto front = SectorContour(inner, outer, from, to, n, bevel, fullCircle);
  const auto edge = SectorContour(inner, outer, from, to, n, 0, fullCircle);
  const glm::vec2 middle = Polar((inner + outer) / 2, (from + to) / 2);
  const glm::vec3 centre = At(middle, depth / 2);
  MeshBuilder b;
  const size_t count = front.size();
  const size_t arc = static_cast<size_t>(n) + 1;
  // Front and back faces: strips between the outer arc (0..n) and the inner arc (reversed).
  for (size_t k = 0; k + 1 < arc; ++k) {
    const size_t o0 = k, o1 = k + 1, i0 = count - 1 - k, i1 = count - 2 - k;
    auto uv = [&](size_t index, bool outerArc) {
      return glm::vec2(outerArc ? 1.f : 0.f,
                       static_cast<float>(outerArc ? index : count - 1 - index) / (arc - 1));
    };
    b.Quad(At(front[o0], depth), At(front[o1], depth), At(front[i1], depth), At(front[i0], depth),
           {0, 0, 1}, uv(o0, true), uv(o1, true), uv(i1, false), uv(i0, false));
    b.Quad(At(edge[o0], 0), At(edge[o1], 0), At(edge[i1], 0), At(edge[i0], 0), {0, 0, -1});
  }
  // Bevel and sides around the contour.
  for (size_t k = 0; k < count; ++k) {
    const size_t j = (k + 1) % count;
    if (fullCircle && (k == arc - 1 || j == 0)) continue;  // the seam of a closed ring
    const glm::vec3 mid = At((edge[k] + edge[j]) * 0.5f, depth / 2);
    glm::vec3 outward = mid - centre;
    if (fullCircle) {
      // A ring's sides face away from its axis on the outer arc and towards it on the inner.
      const glm::vec2 radial = (edge[k] + edge[j]) * 0.5f;
      outward = k < arc ? At(radial, 0) : -At(radial, 0);
    }
    b.Quad(At(front[k], depth), At(front[j], depth), At(edge[j], depth - bevel),
           At(edge[k], depth - bevel), glm::normalize(outward) + glm::vec3(0, 0, 1));
    b.Quad(At(edge[k], depth - bevel), At(edge[j], depth - bevel), At(edge[j], 0), At(edge[k], 0),
           outward);
  }
  return b.Done();
}

float SliceAngle(int sliceCount) {
  return 360.0f / static_cast<float>(std::max(1, sliceCount));
}

}  // namespace

float SliceMiddleAngle(int sliceCount) {
  return kPinAngle + SliceAngle(sliceCount) / 2;
}

std::shared_ptr<const engine::Mesh> SliceMesh(int sliceCount) {
  const float sigma = SliceAngle(sliceCount);
  return BevelledSector(kInnerRadius, kOuterRadius, kPinAngle, kPinAngle + sigma, kThickness,
                        kBevel, 0.6f, false);
}

std::shared_ptr<const engine::Mesh> SliceColliderMesh(int sliceCount) {
  const float sigma = SliceAngle(sliceCount);
  const int n = SegmentsFor(sigma, 10);
  const auto contour =
      SectorContour(kInnerRadius, kOuterRadius, kPinAngle, kPinAngle + sigma, n, 0, false);
  MeshBuilder b;
  const size_t count = contour.size();
  for (size_t k = 0; k + 1 < static_cast<size_t>(n) + 1; ++k)
    b.Quad(At(contour[k], kThickness), At(contour[k + 1], kThickness),
           At(contour[count - 2 - k], kThickness), At(contour[count - 1 - k], kThickness),
           {0, 0, 1});
  return b.Done();
}

std::shared_ptr<const engine::Mesh> SliceOutlineMesh(int sliceCount) {
  const float sigma = SliceAngle(sliceCount);
  const float from = kPinAngle + 0.3f, to = kPinAngle + sigma - 0.3f;
  const int n = SegmentsFor(to - from, 3);
  const auto outer = SectorContour(kInnerRadius, kOuterRadius, from, to, n, 0, false);
  const auto inner = SectorContour(kInnerRadius, kOuterRadius, from, to, n, 0.32f, false);
  MeshBuilder b;
  const float z = kThickness + 0.03f;
  for (size_t k = 0; k < outer.size(); ++k) {
    const size_t j = (k + 1) % outer.size();
    b.Quad(At(outer[k], z), At(outer[j], z), At(inner[j], z), At(inner[k], z), {0, 0, 1});
  }
  return b.Done();
}

std::shared_ptr<const engine::Mesh> RingMesh() {
  return BevelledSector(kRingInner, kRingOuter, 0, 360, kThickness + 0.35f, 0.3f, 0, true);
}

std::shared_ptr<const engine::Mesh> PinMesh() {
  // A shield pointing down, its tip at the origin.
  const std::vector<glm::vec2> outline = {{0, 0},     {0.8f, 1.3f},   {0.62f, 2.1f},
                                          {0, 2.45f}, {-0.62f, 2.1f}, {-0.8f, 1.3f}};
  const float depth = 0.7f;
  const glm::vec3 centre(0, 1.3f, depth / 2);
  MeshBuilder b;
  for (size_t k = 1; k + 1 < outline.size(); ++k) {
    b.Triangle(At(outline[0], depth), At(outline[k], depth), At(outline[k + 1], depth), {0, 0, 1});
    b.Triangle(At(outline[0], 0), At(outline[k], 0), At(outline[k + 1], 0), {0, 0, -1});
  }
  for (size_t k = 0; k < outline.size(); ++k) {
    const size_t j = (k + 1) % outline.size();
    const glm::vec3 mid = At((outline[k] + outline[j]) * 0.5f, depth / 2);
    b.Quad(At(outline[k], depth), At(outline[j], depth), At(outline[j], 0), At(outline[k], 0),
           mid - centre);
  }
  return b.Done();
}

std::shared_ptr<const engine::Mesh> BackDiskMesh() {
  const int n = 72;
  const float radius = kRingOuter + 0.8f;
  MeshBuilder b;
  for (int k = 0; k < n; ++k) {
    const float a0 = 360.0f * k / n, a1 = 360.0f * (k + 1) / n;
    b.Triangle({0, 0, 0}, At(Polar(radius, a0), 0), At(Polar(radius, a1), 0), {0, 0, 1});
  }
  return b.Done();
}

std::shared_ptr<const engine::Mesh> HubMesh() {
  return BevelledSector(0.01f, kInnerRadius + 0.35f, 0, 360, kThickness + 0.45f, 0.25f, 0, true);
}

std::shared_ptr<const engine::Mesh> ConfettiMesh() {
  MeshBuilder b;
  // Big enough to read as confetti at the close-up's distance, where the wheel is 20 units across.
  const glm::vec3 a(-0.65f, -0.38f, 0), c(0.65f, 0.38f, 0);
  b.Quad(a, {c.x, a.y, 0}, c, {a.x, c.y, 0}, {0, 0, 1});
  b.Quad(a, {c.x, a.y, 0}, c, {a.x, c.y, 0}, {0, 0, -1});
  return b.Done();
}

}  // namespace quillora::wheel_geometry
