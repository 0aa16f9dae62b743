#pragma once
// Colliders: a mesh collider (what ray casts hit and what enters triggers) and a trigger
// volume (a sphere or a box in its node's space) that reports colliders entering it.

#include <functional>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/mesh.h"

namespace quillora::engine {

class MeshCollider : public CopyableComponent<MeshCollider> {
 public:
  MeshCollider() = default;
  explicit MeshCollider(std::shared_ptr<const Mesh> m) : mesh(std::move(m)) {}

  // The triangles that collide; null takes the mesh of the node's renderer.
  std::shared_ptr<const Mesh> mesh;
  bool enabled = true;

  const Mesh* CollisionMesh() const;
  const std::shared_ptr<const Mesh>& CollisionMeshRef() const;
  int CountedKindIndex() const override { return static_cast<int>(CountedKind::Collider); }

  // The box around the collision mesh in the node's space (empty at the origin without a
  // mesh). Remembered for the mesh it was found for, so it is worked out again only when the
  // collider or its renderer takes another mesh; a mesh is not changed once it is shared.
  struct Box {
    glm::vec3 min{0}, max{0};
  };
  Box Bounds() const;

 private:
  mutable std::shared_ptr<const Mesh> _boundsOf;
  mutable Box _bounds;
};

enum class TriggerShape { Sphere, Box };

class Trigger : public Component {
 public:
  using EnterListener = std::function<void(MeshCollider&)>;

  Trigger();
  Trigger(const Trigger& other);
  Trigger& operator=(const Trigger&) = default;
  ~Trigger() override;
  // Every trigger alive in the process, in no particular order: the per-frame check asks these
  // whether any is live before it walks a scene.
  static const std::vector<Trigger*>& All();

  std::unique_ptr<Component> Clone() const override;
  int CountedKindIndex() const override { return static_cast<int>(CountedKind::Trigger); }

  TriggerShape shape = TriggerShape::Sphere;
  glm::vec3 center{0, 0, 0};
  float radius = 0.5f;                      // sphere
  glm::vec3 halfExtents{0.5f, 0.5f, 0.5f};  // box
  bool enabled = true;

  // Called once each time a collider starts to overlap the volume.
  void AddEnterListener(EnterListener listener) { _enter.push_back(std::move(listener)); }
  void NotifyEnter(MeshCollider& collider);

 private:
  std::vector<EnterListener> _enter;
};

}  // namespace quillora::engine
