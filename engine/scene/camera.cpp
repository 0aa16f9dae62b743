/*
 * Builds view and projection matrices from a camera's node and settings. Their product places a
 * world point in the viewport, and its inverse turns a viewport point into a ray.
 */
#include "engine/scene/camera.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "engine/scene/node.h"

namespace quillora::engine {

glm::mat4 Camera::View() const {
  const Node& node = GetNode();
  glm::mat4 pose =
      glm::translate(glm::mat4(1), node.WorldPosition()) * glm::mat4_cast(node.WorldRotation());
  return glm::inverse(pose);
}

// An aspect of zero or less is replaced by 1, which keeps the matrix finite for an empty viewport.
glm::mat4 Camera::Projection(float aspect) const {
  // Looking along +z: the left-handed projection keeps x right and y up on screen.
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect > 0 ? aspect : 1.0f, nearPlane,
                               farPlane);
}

Ray Camera::ViewportRay(glm::vec2 viewport, float aspect) const {
  glm::mat4 inverse = glm::inverse(ViewProjection(aspect));
  // Maps 0..1 to -1..1, so the centre (0.5, 0.5) becomes (0, 0); depths -1 and 1 below are the
  // near and far planes.
  glm::vec2 ndc = viewport * 2.0f - 1.0f;
  glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1, 1);
  glm::vec4 farPoint = inverse * glm::vec4(ndc, 1, 1);
  glm::vec3 a = glm::vec3(nearPoint) / nearPoint.w;
  glm::vec3 b = glm::vec3(farPoint) / farPoint.w;
  return {a, glm::normalize(b - a)};
}

glm::vec3 Camera::WorldToViewport(const glm::vec3& world, float aspect) const {
  glm::vec4 clip = ViewProjection(aspect) * glm::vec4(world, 1);
  // A point in the camera's own plane has w 0 and is divided by 1 instead.
  glm::vec3 ndc = glm::vec3(clip) / (clip.w != 0 ? clip.w : 1.0f);
  glm::vec4 eye = View() * glm::vec4(world, 1);
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, eye.z};
}

Camera* FindCamera(const Node& root) {
  if (!root.ActiveSelf()) return nullptr;
  if (auto* camera = root.GetComponent<Camera>()) return camera;
  for (const auto& child : root.Children())
    if (Camera* found = FindCamera(*child)) return found;
  return nullptr;
}

}  // namespace quillora::engine
