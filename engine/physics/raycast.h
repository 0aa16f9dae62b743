#pragma once
// Ray casts against mesh colliders: the nearest triangle hit along a ray in world space,
// through every node's transform. Inactive nodes and disabled colliders are skipped;
// triangles are hit from either side.

#include <cstddef>
#include <glm/vec3.hpp>
#include <optional>
#include <span>

#include "engine/core/ray.h"

namespace quillora::engine {

class Node;
class MeshCollider;

struct RaycastHit {
  MeshCollider* collider = nullptr;
  Node* node = nullptr;
  float distance = 0;  // world units from the origin
  glm::vec3 point{0, 0, 0};
  size_t triangle = 0;
};

std::optional<RaycastHit> Raycast(const Node& root, const Ray& ray, float maxDistance);
std::optional<RaycastHit> Raycast(std::span<Node* const> roots, const Ray& ray, float maxDistance);

// Möller-Trumbore; the distance along `direction` (in its units) to the triangle, if hit.
std::optional<float> RayTriangle(const glm::vec3& origin, const glm::vec3& direction,
                                 const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);

}  // namespace quillora::engine
