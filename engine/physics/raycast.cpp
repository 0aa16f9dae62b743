/*
 * Finds the nearest collider triangle along a ray by walking the node trees depth first. Raycast
 * normalises the direction and starts each root from its parent's world matrix; CastNode then
 * accumulates matrices downwards, moves the ray into each mesh's space and tests its triangles.
 * One best hit is shared by the whole walk, across all roots, so later candidates must beat it.
 */
#include "engine/physics/raycast.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include "engine/core/matrix_math.h"
#include "engine/physics/collider.h"
#include "engine/scene/node.h"

namespace quillora::engine {

// Solves for the weights u and v of b and c and the distance t. For a (0,0,0), b (1,0,0), c
// (0,1,0) and a ray from (0.25,0.25,-2) along (0,0,1), det is -1, u and v are 0.25 and t is 2.
std::optional<float> RayTriangle(const glm::vec3& origin, const glm::vec3& direction,
                                 const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  constexpr float kParallel = 1e-9f;
  glm::vec3 e1 = b - a, e2 = c - a;
  glm::vec3 p = glm::cross(direction, e2);
  float det = glm::dot(e1, p);
  // The absolute value keeps triangles facing either way; only a ray nearly parallel to the plane
  // is dropped, before the division by det.
  if (std::abs(det) < kParallel) return std::nullopt;
  float inv = 1.0f / det;
  glm::vec3 s = origin - a;
  float u = glm::dot(s, p) * inv;
  if (u < 0 || u > 1) return std::nullopt;
  glm::vec3 q = glm::cross(s, e1);
  float v = glm::dot(direction, q) * inv;
  if (v < 0 || u + v > 1) return std::nullopt;
  float t = glm::dot(e2, q) * inv;
  if (t < 0) return std::nullopt;
  return t;
}

namespace {

void CastNode(const Node& node, const glm::mat4& parentWorld, const Ray& ray, float maxDistance,
              std::optional<RaycastHit>& best) {
  // Subtrees without a collider are skipped whole, matrices included.
  if (!node.ActiveSelf() || node.CountBelow(CountedKind::Collider) == 0) return;
  glm::mat4 world = Multiply(parentWorld, node.LocalMatrix());
  auto* collider = static_cast<MeshCollider*>(node.FirstCounted(CountedKind::Collider));
  const Mesh* mesh = collider && collider->enabled ? collider->CollisionMesh() : nullptr;
  // A node scaled flat on some axis has no inverse, so its own mesh is skipped, though its
  // children are still visited.
  if (mesh && std::abs(glm::determinant(world)) > 1e-12f) {
    // In the mesh's space the ray keeps its parameter: a point at t is the same point in both.
    glm::mat4 inverse = glm::inverse(world);
    glm::vec3 origin(inverse * glm::vec4(ray.origin, 1));
    // The zero w leaves translation out of the direction. It must not be normalised again here, or
    // t would stop being a world distance under scaling.
    glm::vec3 direction(inverse * glm::vec4(ray.direction, 0));
    const auto& v = mesh->positions;
    const auto& idx = mesh->indices;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
      if (idx[t] >= v.size() || idx[t + 1] >= v.size() || idx[t + 2] >= v.size()) continue;
      auto hit = RayTriangle(origin, direction, v[idx[t]], v[idx[t + 1]], v[idx[t + 2]]);
      // At equal distance the earlier hit stays, so ties follow the order of roots, nodes and
      // triangles.
      if (!hit || *hit > maxDistance || (best && *hit >= best->distance)) continue;
      RaycastHit h;
      h.collider = collider;
      h.node = const_cast<Node*>(&node);
      h.distance = *hit;
      h.point = ray.origin + ray.direction * *hit;
      h.triangle = t / 3;
      best = h;
    }
  }
  for (const auto& child : node.Children()) CastNode(*child, world, ray, maxDistance, best);
}

}  // namespace

std::optional<RaycastHit> Raycast(std::span<Node* const> roots, const Ray& ray, float maxDistance) {
  float length = glm::length(ray.direction);
  // The negated comparison also turns away a NaN distance.
  if (length <= 0 || !(maxDistance >= 0)) return std::nullopt;
  // With unit length, t is in world units: for direction (0,0,2), a triangle 10 units away is
  // reported at 10, not 5.
  Ray unit{ray.origin, ray.direction / length};
  std::optional<RaycastHit> best;
  for (Node* root : roots) {
    if (!root || !root->ActiveInHierarchy()) continue;
    // A root may itself sit inside a larger tree, so the transforms above it have to be included.
    glm::mat4 parentWorld = root->Parent() ? root->Parent()->WorldMatrix() : glm::mat4(1);
    CastNode(*root, parentWorld, unit, maxDistance, best);
  }
  return best;
}

std::optional<RaycastHit> Raycast(const Node& root, const Ray& ray, float maxDistance) {
  Node* roots[] = {const_cast<Node*>(&root)};
  return Raycast(std::span<Node* const>(roots), ray, maxDistance);
}

}  // namespace quillora::engine
