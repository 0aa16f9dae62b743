#pragma once
// A perspective camera for the 3D world (the wheel). It sits at its node's world position and
// looks along the node's forward axis (+z), x to the right and y up, as the wheel's layout is
// written. The renderer draws the world through the first active camera of the scene; the same
// matrices turn a point of the viewport into a ray for picking.

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/core/color.h"
#include "engine/core/ray.h"
#include "engine/scene/component.h"

namespace quillora::engine {

class Node;

class Camera : public CopyableComponent<Camera> {
 public:
  // Vertical field of view in degrees.
  float fieldOfView = 40;
  float nearPlane = 0.1f;
  float farPlane = 200;

  // World to camera space (the node's scale is ignored).
  glm::mat4 View() const;
  // Camera space to clip space for a viewport of width / height `aspect`.
  glm::mat4 Projection(float aspect) const;
  glm::mat4 ViewProjection(float aspect) const { return Projection(aspect) * View(); }
  // The ray from the camera through `viewport` (0..1 on both axes, (0, 0) the lower left).
  Ray ViewportRay(glm::vec2 viewport, float aspect) const;
  // Where a world point lands in the viewport (0..1, y up); z is the depth along the view.
  glm::vec3 WorldToViewport(const glm::vec3& world, float aspect) const;
};

// The first active camera in the trees (depth-first, in order), or null.
Camera* FindCamera(const Node& root);

}  // namespace quillora::engine
