#pragma once
// The UI batcher: every flat thing the UI draws (panels, shadows, images, frames, glyphs,
// particles) is a quad of one vertex format drawn by one shader whose mode picks the look.
// Quads are collected in drawing order and drawn together until the texture or the clip
// changes, so a screen costs a handful of draw calls. Shapes, pictures, flat fills and radial
// fills have a program each: the software rasteriser pays for every instruction on every pixel, so
// the wide plain areas (the background, the inside of big panels) take the one-read program.
// A renderer's first frames draw with one program that does it all (see kFromFrame).

#include <array>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <vector>

#include "renderer/gl.h"
#include "renderer/gl_state.h"
#include "renderer/shader_program.h"

namespace quillora::renderer {

enum class QuadMode : int {
  Textured = 0,
  Glyph = 1,
  RoundedRect = 2,
  Shadow = 3,
  RadialFill = 4,
  Flat = 5
};

struct UiVertex {
  glm::vec2 position;  // canvas point
  glm::vec2 uv;
  uint32_t color;    // RGBA8
  glm::vec2 local;   // relative to the shape's centre, in the shape's units
  glm::vec4 shape;   // half width, half height, corner radius, edge softness (shape units)
  glm::vec4 params;  // border width, mode, clockwise, fill amount
  uint32_t borderColor;
};

uint32_t PackColor(const glm::vec4& color);

class UiBatch {
 public:
  // Sets its GL state through `gl`, the renderer's.
  explicit UiBatch(GlState& gl);
  ~UiBatch();
  UiBatch(const UiBatch&) = delete;
  UiBatch& operator=(const UiBatch&) = delete;
  // The GL context is gone: every name is forgotten without a GL call.
  void Abandon();
  bool Ready() const { return _programs[size_t(Program::Any)].Id() != 0; }
  // The texture bound for quads that sample nothing in particular (a 1 x 1 white).
  void SetWhite(GLuint white) { _white = white; }
  const std::string& Error() const {
    for (const ShaderProgram& program : _programs)
      if (!program.Error().empty()) return program.Error();
    return _programs[0].Error();
  }

  void Begin(const glm::mat4& projection);
  // Four corners (lower-left, upper-left, upper-right, lower-right) with their vertices
  // filled in except position; `texture` 0 means the quad samples nothing.
  void Quad(const std::array<UiVertex, 4>& corners, GLuint texture);
  void SetClip(std::optional<ClipRect> clip);
  void End();
  // After each frame: the next frame may bring in another of the quick programs.
  void EndFrame();

  int DrawCalls() const { return _drawCalls; }
  int Quads() const { return _quads; }
  void ResetStats() { _drawCalls = _quads = 0; }

 private:
  void Flush();
  // Shapes (rounded boxes, shadows), the cheap program for everything that is only a texture
  // read (pictures, letters), plain fills, radial fills, and the one that draws all of them.
  enum class Program { Shapes, Plain, Flat, Radial, Any, None };
  ShaderProgram& Get(Program p) { return _programs[size_t(p)]; }
  // Builds the program on first use; false if it did not build (its quads then take Any).
  bool Available(Program program);
  // The projection to a program, when it has not had this one yet.
  void SetUniforms(Program program);
  GlState& _gl;
  std::array<ShaderProgram, 5> _programs;
  // Each program's uniform locations, looked up once when it is built, and whether it has
  // this Begin's projection.
  std::array<GLint, 5> _uProjection{};
  std::array<bool, 5> _hasProjection{};
  std::array<bool, 5> _tried{};
  Program _pending = Program::Any;
  bool _backgroundSent = false;  // the frame's first opaque fill went to the rasteriser
  int _frame = 0;
  bool _pendingOpaque = false;
  glm::mat4 _projection{1};
  GLuint _vao = 0, _vbo = 0, _ibo = 0;
  std::vector<UiVertex> _vertices;
  GLuint _boundTexture = 0;
  GLuint _white = 0;
  std::optional<ClipRect> _clip;
  int _drawCalls = 0, _quads = 0;
};

}  // namespace quillora::renderer
