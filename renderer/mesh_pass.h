#pragma once
// The 3D pass: meshes with their material (colour, emission, occlusion strength) lit by one
// key light and the ambient light, seen through the scene's perspective camera, with depth.
// A mesh's vertex and index buffers are uploaded once and kept while the mesh lives.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

#include "renderer/gl.h"
#include "renderer/shader_program.h"

namespace quillora::engine {
struct Mesh;
struct Material;
}  // namespace quillora::engine

namespace quillora::renderer {

struct WorldLighting {
  glm::vec3 direction{0.35f, -0.55f, 0.75f};  // the way the light travels
  glm::vec3 color{0.8f, 0.78f, 0.74f};
  glm::vec3 ambient{0.26f, 0.24f, 0.36f};
};

class MeshPass {
 public:
  MeshPass();
  ~MeshPass();
  // The program is built when the first world is drawn (a loading screen has none): Build()
  // does it now; false, with Error() saying why, if it does not build.
  bool Build();
  const std::string& Error() const { return _program.Error(); }

  // False when the program did not build: nothing is drawn then.
  bool Begin(const glm::mat4& viewProjection, const glm::vec3& eye, const WorldLighting& lighting);
  void Draw(const std::shared_ptr<const engine::Mesh>& mesh, const engine::Material& material,
            const glm::mat4& model, float opacity);
  // Copies of one mesh, each with its own place and opaque material, in one draw.
  struct Instance {
    glm::mat4 model{1};
    glm::vec4 color{1};
    glm::vec4 emission{0};  // w: the material's occlusion strength
  };
  void DrawInstances(const std::shared_ptr<const engine::Mesh>& mesh,
                     const std::vector<Instance>& instances);
  void End();
  // The mesh's box in its own space (uploads the mesh if it is not yet).
  void Bounds(const std::shared_ptr<const engine::Mesh>& mesh, glm::vec3& lo, glm::vec3& hi);
  // Frees the buffers of meshes nobody holds any more.
  void Sweep();
  // The GL context is gone: every name is forgotten without a GL call.
  void Abandon();

  int DrawCalls() const { return _drawCalls; }
  int Triangles() const { return _triangles; }
  void ResetStats() { _drawCalls = _triangles = 0; }

 private:
  struct Buffers {
    std::weak_ptr<const engine::Mesh> mesh;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    glm::vec3 lo{0}, hi{0};
  };
  Buffers& Upload(const std::shared_ptr<const engine::Mesh>& mesh);
  void UseProgram(const ShaderProgram& program, bool instanced);
  ShaderProgram _program, _instancedProgram;
  bool _instancedInUse = false;
  GLuint _instanceBuffer = 0;
  glm::mat4 _viewProjection{1};
  glm::vec3 _eye{0};
  WorldLighting _lighting;
  bool _tried = false;
  GLint _uModel = -1, _uNormal = -1, _uColor = -1, _uEmission = -1, _uOcclusion = -1;
  std::unordered_map<const engine::Mesh*, Buffers> _buffers;
  int _drawCalls = 0, _triangles = 0;
};

}  // namespace quillora::renderer
