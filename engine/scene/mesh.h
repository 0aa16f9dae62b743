#pragma once
// 3D drawing data: a mesh (triangles in the node's local space), a material (colour, emission,
// occlusion strength) and the renderer component that puts them on a node. Materials are
// shared: the wheel keeps its material list and recolours the same objects its slices draw.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/color.h"
#include "engine/scene/component.h"

namespace quillora::engine {

struct Mesh {
  std::vector<glm::vec3> positions;
  std::vector<uint32_t> indices;  // three per triangle
  std::vector<glm::vec3> normals;  // optional, one per position
  std::vector<glm::vec2> uvs;      // optional, one per position

  size_t TriangleCount() const { return indices.size() / 3; }
  // Local bounds of the positions.
  glm::vec3 BoundsMin() const;
  glm::vec3 BoundsMax() const;
};

struct Material {
  std::string name;
  std::string texture;
  Color color{1, 1, 1, 1};
  bool emissionEnabled = false;
  Color emissionColor{0, 0, 0, 1};
  float occlusionStrength = 1;
};

class MeshRenderer : public CopyableComponent<MeshRenderer> {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<const Mesh> m, std::shared_ptr<Material> mat)
      : mesh(std::move(m)), material(std::move(mat)) {}

  std::shared_ptr<const Mesh> mesh;
  std::shared_ptr<Material> material;
  bool enabled = true;
};

}  // namespace quillora::engine
