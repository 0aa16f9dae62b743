#pragma once
// 3D drawing data: a mesh (triangles in the node's local space), a material (texture, colour,
// emission, occlusion strength) and the renderer component that puts them on a node.

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/scene/component.h"
#include "platform/picture.h"

namespace quillora::engine {

struct Mesh {
  std::vector<glm::vec3> positions;
  std::vector<uint32_t> indices;   // three per triangle
  std::vector<glm::vec3> normals;  // optional, one per position
  std::vector<glm::vec2> uvs;      // optional, one per position

  size_t TriangleCount() const { return indices.size() / 3; }
  // Local bounds of the positions.
  glm::vec3 BoundsMin() const;
  glm::vec3 BoundsMax() const;
};

// What a mesh is drawn with. A material is either shared by several renderers (the wheel's
// slices of one colour: recolouring it recolours them all) or owned by one renderer (a slice
// lit up on its own); see MeshRenderer.
struct Material {
  std::string name;
  PictureRef texture;  // null: untextured
  Color color{1, 1, 1, 1};
  bool emissionEnabled = false;
  Color emissionColor{0, 0, 0, 1};
  float occlusionStrength = 1;
};

// Puts a mesh with its material on a node.
class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  // Draws `mesh` with the shared `material`.
  MeshRenderer(std::shared_ptr<const Mesh> m, std::shared_ptr<Material> material)
      : mesh(std::move(m)), _material(std::move(material)) {}

  std::shared_ptr<const Mesh> mesh;
  bool enabled = true;

  // The material drawn (shared or owned), or null.
  Material* GetMaterial() const { return _material.get(); }
  const std::shared_ptr<Material>& MaterialRef() const { return _material; }

  // Draws `material`, shared with everyone else who holds it: a change to it reaches every
  // renderer that draws it.
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // Gives this renderer a material of its own, a copy of the one it draws (a default material
  // when it has none), and returns it: changes to it reach only this renderer. Asking again
  // returns the same one.
  Material& OwnMaterial();
  // Gives this renderer `material` as its own.
  void SetOwnMaterial(Material material);
  bool OwnsMaterial() const { return _owned; }

  // A cloned renderer shares a shared material and copies an owned one.
  std::unique_ptr<Component> Clone() const override;

 private:
  std::shared_ptr<Material> _material;
  bool _owned = false;
};

}  // namespace quillora::engine
