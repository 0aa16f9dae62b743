/*
 * Draws lit 3D meshes between Begin and End, either singly, with model and material as uniforms,
 * or as many opaque copies in one instanced call. Begin stores the camera and lighting so that a
 * switch between the two programs can send them again. Both draws and Bounds go through Upload,
 * which keeps GPU buffers per mesh, found by the mesh's address and guarded by a weak reference.
 * Sweep frees the buffers of meshes that are gone.
 */
#include "renderer/mesh_pass.h"

#include <cstddef>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <string>
#include <vector>

#include "engine/scene/mesh.h"

namespace quillora::renderer {
namespace {

// Lit per vertex: the wheel's faces are flat and its slices small, and the software
// rasteriser pays for every instruction of a fragment shader on every pixel of the wheel.
// Built twice: once with the model and material as uniforms (one mesh a draw), once with them
// as attributes of each instance (many copies of one mesh in one draw: the confetti).
const char* kVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProjection;
uniform vec3 uLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
#ifdef INSTANCED
layout(location = 2) in mat4 aModel;  // locations 2 to 5
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aEmission;  // w: the occlusion strength
#define MODEL aModel
#define NORMAL transpose(inverse(mat3(aModel)))
#define COLOR aColor
#define EMISSION aEmission.xyz
#define OCCLUSION aEmission.w
#else
uniform mat4 uModel;
uniform mat3 uNormal;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uOcclusion;
#define MODEL uModel
#define NORMAL uNormal
#define COLOR uColor
#define EMISSION uEmission
#define OCCLUSION uOcclusion
#endif
out vec4 vColor;
void main() {
  vec4 world = MODEL * vec4(aPosition, 1.0);
  vec3 n = normalize(NORMAL * aNormal);
  vec3 toEye = normalize(uEye - world.xyz);
  // Two-sided: a face seen from behind is lit as its front.
  if (dot(n, toEye) < 0.0) n = -n;
  vec3 toLight = -normalize(uLight);
  float diffuse = max(dot(n, toLight), 0.0);
  // Ambient occlusion from the surface's facing: faces turned away from the light get less of
  // the ambient light, as much as the material's occlusion strength says.
  float openness = 0.5 + 0.5 * dot(n, toLight);
  float occlusion = mix(1.0, 0.45 + 0.55 * openness, clamp(OCCLUSION, 0.0, 1.0));
  vec3 halfway = normalize(toLight + toEye);
  float specular = pow(max(dot(n, halfway), 0.0), 40.0) * 0.35;
  vec3 lit = COLOR.rgb * (uAmbient * occlusion + uLightColor * diffuse) + uLightColor * specular;
  vColor = vec4(lit + EMISSION, COLOR.a);
  gl_Position = uViewProjection * world;
}
)";

const char* kFragment = R"(#version 300 es
precision highp float;
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

}  // namespace

MeshPass::MeshPass() = default;

bool MeshPass::Build() {
  if (_program.Id()) return true;
  if (_tried) return false;
  _tried = true;
  // The #version line has to come first in GLSL ES, so INSTANCED is defined between it and the
  // shared body, whose #ifdef then picks uniforms or instance attributes.
  const std::string single = std::string("#version 300 es\n") + kVertexBody;
  const std::string instanced = std::string("#version 300 es\n#define INSTANCED\n") + kVertexBody;
  if (!_program.Build(single.c_str(), kFragment) ||
      !_instancedProgram.Build(instanced.c_str(), kFragment))
    return false;
  _uModel = _program.Uniform("uModel");
  _uNormal = _program.Uniform("uNormal");
  _uColor = _program.Uniform("uColor");
  _uEmission = _program.Uniform("uEmission");
  _uOcclusion = _program.Uniform("uOcclusion");
  return true;
}

// The names died with the context, so they are dropped without delete calls, and the destructor
// then finds no buffers to free.
void MeshPass::Abandon() {
  _program.Abandon();
  _instancedProgram.Abandon();
  _instanceBuffer = 0;
  _buffers.clear();
}

MeshPass::~MeshPass() {
  if (_instanceBuffer) glDeleteBuffers(1, &_instanceBuffer);
  for (auto& [mesh, b] : _buffers) {
    glDeleteBuffers(1, &b.vbo);
    glDeleteBuffers(1, &b.ibo);
    glDeleteVertexArrays(1, &b.vao);
  }
}

// The vertex data is copied on first use, so later changes to a mesh that is still alive are not
// picked up. The mesh must not be null.
MeshPass::Buffers& MeshPass::Upload(const std::shared_ptr<const engine::Mesh>& mesh) {
  auto it = _buffers.find(mesh.get());
  if (it != _buffers.end() && !it->second.mesh.expired()) return it->second;
  if (it != _buffers.end()) {  // an old mesh at a reused address
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    glDeleteVertexArrays(1, &it->second.vao);
    _buffers.erase(it);
  }
  const engine::Mesh& m = *mesh;
  std::vector<glm::vec3> normals = m.normals;
  if (normals.size() != m.positions.size()) {
    // No normals given: smooth ones from the faces around each vertex.
    normals.assign(m.positions.size(), glm::vec3(0));
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
      if (a >= m.positions.size() || b >= m.positions.size() || c >= m.positions.size()) continue;
      // The cross product keeps its full length, twice the triangle's area, so larger faces weigh
      // more in a shared normal: a right triangle with legs 2 and 3 adds length 6, one with legs 1
      // and 1 adds 1.
      glm::vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
      normals[a] += face;
      normals[b] += face;
      normals[c] += face;
    }
    // A vertex in no face, or whose faces cancel out, has a zero sum that cannot be normalised,
    // hence the fixed direction.
    for (auto& n : normals) n = glm::length(n) > 0 ? glm::normalize(n) : glm::vec3(0, 0, -1);
  }
  std::vector<float> interleaved;
  interleaved.reserve(m.positions.size() * 6);
  for (size_t i = 0; i < m.positions.size(); ++i) {
    interleaved.insert(interleaved.end(), {m.positions[i].x, m.positions[i].y, m.positions[i].z});
    interleaved.insert(interleaved.end(), {normals[i].x, normals[i].y, normals[i].z});
  }
  Buffers b;
  b.mesh = mesh;
  glGenVertexArrays(1, &b.vao);
  glGenBuffers(1, &b.vbo);
  glGenBuffers(1, &b.ibo);
  glBindVertexArray(b.vao);
  glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(interleaved.size() * sizeof(float)), interleaved.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                        reinterpret_cast<const void*>(3 * sizeof(float)));
  // The bound vertex array records this binding, so it must come before the array is unbound; the
  // draws bind b.vao alone and get their indices with it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(uint32_t)),
               m.indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  b.indexCount = GLsizei(m.indices.size());
  // Starting from the first vertex instead of zero keeps the origin out of the box of a mesh that
  // lies away from it.
  b.lo = b.hi = m.positions.empty() ? glm::vec3(0) : m.positions[0];
  for (const glm::vec3& p : m.positions) {
    b.lo = glm::min(b.lo, p);
    b.hi = glm::max(b.hi, p);
  }
  return _buffers.emplace(mesh.get(), b).first->second;
}

bool MeshPass::Begin(const glm::mat4& viewProjection, const glm::vec3& eye,
                     const WorldLighting& lighting) {
  if (!Build()) return false;
  _viewProjection = viewProjection;
  _eye = eye;
  _lighting = lighting;
  UseProgram(_program, false);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha takes the source at full weight so that an opaque target stays opaque: source alpha 0.5
  // over 1 gives 0.5 + 1 x 0.5 = 1, where a GL_SRC_ALPHA factor would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  return true;
}

// Uniform values belong to a program, so each switch sends the camera and light again. Locations
// are looked up by name because they can differ between the two programs.
void MeshPass::UseProgram(const ShaderProgram& program, bool instanced) {
  glUseProgram(program.Id());
  _instancedInUse = instanced;
  const GLuint id = program.Id();
  glUniformMatrix4fv(glGetUniformLocation(id, "uViewProjection"), 1, GL_FALSE,
                     glm::value_ptr(_viewProjection));
  glUniform3fv(glGetUniformLocation(id, "uLight"), 1, glm::value_ptr(_lighting.direction));
  glUniform3fv(glGetUniformLocation(id, "uLightColor"), 1, glm::value_ptr(_lighting.color));
  glUniform3fv(glGetUniformLocation(id, "uAmbient"), 1, glm::value_ptr(_lighting.ambient));
  glUniform3fv(glGetUniformLocation(id, "uEye"), 1, glm::value_ptr(_eye));
}

void MeshPass::Draw(const std::shared_ptr<const engine::Mesh>& mesh,
                    const engine::Material& material, const glm::mat4& model, float opacity) {
  if (!mesh || mesh->indices.empty() || mesh->positions.empty()) return;
  // The cached locations used below are the single-mesh program's, so it has to be current first.
  if (_instancedInUse) UseProgram(_program, false);
  Buffers& b = Upload(mesh);
  // The inverse transpose keeps normals at right angles to the surface under uneven scale: with
  // scale (2, 1, 1), the normal (1, 1, 0) becomes (0.5, 1, 0), which the shader then normalises.
  glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
  glUniformMatrix4fv(_uModel, 1, GL_FALSE, glm::value_ptr(model));
  glUniformMatrix3fv(_uNormal, 1, GL_FALSE, glm::value_ptr(normal));
  glm::vec4 color = material.color;
  // A material alpha of 0.8 at opacity 0.5 gives 0.4, so the draw is blended. It still writes
  // depth, so what lies behind a translucent surface has to be drawn before it.
  color.a *= opacity;
  glUniform4fv(_uColor, 1, glm::value_ptr(color));
  // Opaque surfaces need no blending (which costs a read of every pixel they cover).
  if (color.a >= 0.999f)
    glDisable(GL_BLEND);
  else
    glEnable(GL_BLEND);
  glm::vec3 emission = material.emissionEnabled ? glm::vec3(material.emissionColor) : glm::vec3(0);
  glUniform3fv(_uEmission, 1, glm::value_ptr(emission));
  glUniform1f(_uOcclusion, material.occlusionStrength);
  glBindVertexArray(b.vao);
  glDrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr);
  ++_drawCalls;
  _triangles += b.indexCount / 3;
}

void MeshPass::DrawInstances(const std::shared_ptr<const engine::Mesh>& mesh,
                             const std::vector<Instance>& instances) {
  if (!mesh || mesh->indices.empty() || mesh->positions.empty() || instances.empty()) return;
  if (!_instancedInUse) UseProgram(_instancedProgram, true);
  Buffers& b = Upload(mesh);
  if (!_instanceBuffer) glGenBuffers(1, &_instanceBuffer);
  glBindVertexArray(b.vao);
  glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(Instance)), instances.data(),
               GL_STREAM_DRAW);
  const auto stride = GLsizei(sizeof(Instance));
  // A mat4 attribute takes four locations, one per column. The offsets count from the start of
  // Instance, so its matrix must be the first member: column 2 goes to location 4, at byte 32.
  for (GLuint column = 0; column < 4; ++column) {
    glEnableVertexAttribArray(2 + column);
    glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(column * sizeof(glm::vec4)));
    glVertexAttribDivisor(2 + column, 1);
  }
  glEnableVertexAttribArray(6);
  glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Instance, color)));
  glVertexAttribDivisor(6, 1);
  glEnableVertexAttribArray(7);
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Instance, emission)));
  glVertexAttribDivisor(7, 1);
  // Only opaque copies are drawn together: they need no blending, and the depth test orders them.
  glDisable(GL_BLEND);
  glDrawElementsInstanced(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr,
                          GLsizei(instances.size()));
  ++_drawCalls;
  // A mesh of 36 indices drawn in 100 copies adds 12 x 100 = 1200 triangles.
  _triangles += b.indexCount / 3 * int(instances.size());
}

// The corners are in the mesh's own space, before any model matrix. The first call for a mesh
// uploads it, so a current GL context is needed.
void MeshPass::Bounds(const std::shared_ptr<const engine::Mesh>& mesh, glm::vec3& lo,
                      glm::vec3& hi) {
  const Buffers& b = Upload(mesh);
  lo = b.lo;
  hi = b.hi;
}

// With no vertex array bound, a later element buffer binding cannot change the last mesh's array.
// The program and blending stay as the last draw left them.
void MeshPass::End() {
  glBindVertexArray(0);
  glDisable(GL_DEPTH_TEST);
}

// Upload replaces a dead entry when a new mesh lands on its address; without this sweep the others
// would hold GPU memory for as long as the pass lives.
void MeshPass::Sweep() {
  for (auto it = _buffers.begin(); it != _buffers.end();) {
    if (it->second.mesh.expired()) {
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      glDeleteVertexArrays(1, &it->second.vao);
      it = _buffers.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace quillora::renderer
