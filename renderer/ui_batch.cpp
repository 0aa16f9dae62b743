#include "renderer/ui_batch.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>
#include <string>

namespace quillora::renderer {
namespace {

constexpr size_t kMaxQuads = 16384;

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aShape;
layout(location = 5) in vec4 aParams;
layout(location = 6) in vec4 aBorder;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vShape;
out vec4 vParams;
out vec4 vBorder;
void main() {
  vUv = aUv;
  vColor = aColor;
  vLocal = aLocal;
  vShape = aShape;
  vParams = aParams;
  vBorder = aBorder;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// The pieces the fragment programs are made of. highp throughout: mediump shows seams on the
// software rasteriser. Each look is a function, so the all-in-one program below runs exactly the
// code of the quick programs.
const char* const kHeader = "#version 300 es\nprecision highp float;\n";

// Rounded boxes and shadows: no texture read, one distance per pixel.
const char* const kRoundedBox = R"(
vec4 RoundedBox(vec4 color, vec2 local, vec4 shape, vec4 params, vec4 border) {
  vec2 q = abs(local) - shape.xy + shape.z;
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - shape.z;
  vec4 c = color;
  float inner = clamp(0.5 - (d + params.x) / shape.w, 0.0, 1.0);
  c = mix(c, mix(border, c, inner), float(params.x > 0.0));
  float coverage = clamp(0.5 - d / shape.w, 0.0, 1.0);
  // Shadows fall off smoothly.
  float shadow = float(params.y > 2.5);
  coverage = mix(coverage, coverage * coverage * (3.0 - 2.0 * coverage), shadow);
  return vec4(c.rgb, c.a * coverage);
}
)";

// Radial fills (countdown rings): the disc of half size shape.xy (a ring shape.z wide when
// shape.z > 0; a picture's quad passes a disc larger than itself) cut by the swept angle, which
// a full fill leaves whole.
const char* const kRadialFill = R"(
vec4 RadialFill(vec4 texel, vec4 color, vec2 local, vec4 shape, vec4 params) {
  vec4 c = color * texel;
  float angle = atan(local.x, local.y);
  if (angle < 0.0) angle += 6.28318531;
  if (params.z < 0.5) angle = 6.28318531 - angle;
  float d = length(local);
  float r = max(d, 1.0);
  float swept = clamp((params.w * 6.28318531 - angle) * r / shape.w + 0.5, 0.0, 1.0);
  c.a *= mix(1.0, swept, float(params.w < 1.0));
  float outer = min(shape.x, shape.y);
  c.a *= clamp((outer - d) / shape.w + 0.5, 0.0, 1.0);
  float ring = clamp((d - (outer - shape.z)) / shape.w + 0.5, 0.0, 1.0);
  c.a *= mix(1.0, ring, float(shape.z > 0.0));
  return c;
}
)";

// Pictures, letters and plain fills: one texture read, nothing else.
const char* const kPicture = R"(
vec4 Picture(vec4 texel, vec4 color, bool glyph) {
  return color * mix(texel, vec4(1.0, 1.0, 1.0, texel.r), float(glyph));
}
)";

const std::string kFragment = std::string(kHeader) + R"(
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
in vec4 vParams;
in vec4 vBorder;
out vec4 outColor;
)" + kRoundedBox + R"(
void main() { outColor = RoundedBox(vColor, vLocal, vShape, vParams, vBorder); }
)";

const std::string kRadialFragment = std::string(kHeader) + R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
in vec4 vParams;
out vec4 outColor;
)" + kRadialFill + R"(
void main() { outColor = RadialFill(texture(uTexture, vUv), vColor, vLocal, vShape, vParams); }
)";

const std::string kPlainFragment = std::string(kHeader) + R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;
out vec4 outColor;
)" + kPicture + R"(
void main() {
  outColor = Picture(texture(uTexture, vUv), vColor, vParams.y > 0.5 && vParams.y < 1.5);
}
)";

// Flat and gradient fills: the background and the inside of panels.
const std::string kFlatFragment = std::string(kHeader) + R"(
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

// Everything above in one program, picked per quad by its mode: a start draws its first frames
// with it (see kFromFrame), so the first frame waits for one shader instead of four.
const std::string kAnyFragment = std::string(kHeader) + R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
in vec4 vParams;
in vec4 vBorder;
out vec4 outColor;
)" + kRoundedBox + kRadialFill + kPicture +
                                 R"(
void main() {
  // The mode is the same on all of a quad's corners, so each quad takes one branch whole (and
  // a texture read inside one is as well defined as outside).
  float mode = vParams.y;
  if (mode > 4.5) {  // flat fills
    outColor = vColor;
  } else if (mode < 1.5) {  // pictures and letters
    outColor = Picture(texture(uTexture, vUv), vColor, mode > 0.5);
  } else if (mode > 3.5) {  // radial fills
    outColor = RadialFill(texture(uTexture, vUv), vColor, vLocal, vShape, vParams);
  } else {  // rounded boxes and shadows
    outColor = RoundedBox(vColor, vLocal, vShape, vParams, vBorder);
  }
}
)";

const char* const kFragments[] = {kFragment.c_str(), kPlainFragment.c_str(), kFlatFragment.c_str(),
                                  kRadialFragment.c_str(), kAnyFragment.c_str()};

// The frame of a renderer from which each program draws what it is for (Shapes, Plain, Flat,
// Radial, Any): the software rasteriser compiles a program's machine code at its first draw,
// which costs a frame a few milliseconds each; the all-in-one program draws the first frame
// alone, and the quick ones take over one frame after another.
constexpr int kFromFrame[] = {3, 2, 1, 4, 0};

}  // namespace

uint32_t PackColor(const glm::vec4& color) {
  auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return byte(color.r) | byte(color.g) << 8 | byte(color.b) << 16 | byte(color.a) << 24;
}

UiBatch::UiBatch(GlState& gl) : _gl(gl) {
  if (!Available(Program::Any)) return;
  glGenVertexArrays(1, &_vao);
  glGenBuffers(1, &_vbo);
  glGenBuffers(1, &_ibo);
  _gl.BindVertexArray(_vao);
  _gl.BindArrayBuffer(_vbo);
  std::vector<uint16_t> indices;
  // 16-bit indices reach 16384 quads; bigger batches flush early.
  for (uint16_t q = 0; q < kMaxQuads; ++q)
    for (uint16_t i : {0, 1, 2, 0, 2, 3}) indices.push_back(uint16_t(q * 4 + i));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)),
               indices.data(), GL_STATIC_DRAW);
  const GLsizei stride = sizeof(UiVertex);
  auto attribute = [&](GLuint index, GLint count, GLenum type, GLboolean normalized,
                       size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, count, type, normalized, stride,
                          reinterpret_cast<const void*>(offset));
  };
  attribute(0, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, position));
  attribute(1, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, uv));
  attribute(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(UiVertex, color));
  attribute(3, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, local));
  attribute(4, 4, GL_FLOAT, GL_FALSE, offsetof(UiVertex, shape));
  attribute(5, 4, GL_FLOAT, GL_FALSE, offsetof(UiVertex, params));
  attribute(6, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(UiVertex, borderColor));
  _gl.BindVertexArray(0);
}

UiBatch::~UiBatch() {
  if (_ibo) glDeleteBuffers(1, &_ibo);
  if (_vbo) glDeleteBuffers(1, &_vbo);
  if (_vao) glDeleteVertexArrays(1, &_vao);
}

void UiBatch::Abandon() {
  for (ShaderProgram& program : _programs) program.Abandon();
  _vao = _vbo = _ibo = 0;
  _boundTexture = _white = 0;
}

void UiBatch::SetUniforms(Program program) {
  bool& has = _hasProjection[size_t(program)];
  if (has) return;
  _gl.UseProgram(Get(program).Id());
  glUniformMatrix4fv(_uProjection[size_t(program)], 1, GL_FALSE, glm::value_ptr(_projection));
  has = true;
}

bool UiBatch::Available(Program program) {
  ShaderProgram& p = Get(program);
  if (p.Id()) return true;
  bool& tried = _tried[size_t(program)];
  if (tried) return false;
  tried = true;
  if (!p.Build(kVertex, kFragments[size_t(program)])) return false;
  _uProjection[size_t(program)] = p.Uniform("uProjection");
  // Every program samples unit 0, for good.
  _gl.UseProgram(p.Id());
  glUniform1i(p.Uniform("uTexture"), 0);
  _hasProjection[size_t(program)] = false;
  return true;
}

void UiBatch::Begin(const glm::mat4& projection) {
  // What the 3D world set in between is not known to the state record.
  _gl.Invalidate();
  if (projection != _projection) _hasProjection.fill(false);
  _projection = projection;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  _gl.Blend(true);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  _gl.Scissor(std::nullopt);
  _clip.reset();
  _boundTexture = 0;
  _vertices.clear();
}

void UiBatch::EndFrame() {
  _backgroundSent = false;
  ++_frame;
}

void UiBatch::Quad(const std::array<UiVertex, 4>& corners, GLuint texture) {
  int mode = int(corners[0].params.y + 0.5f);
  Program program = Program::Shapes;
  if (mode == int(QuadMode::Flat)) program = Program::Flat;
  if (mode == int(QuadMode::Textured) || mode == int(QuadMode::Glyph)) program = Program::Plain;
  if (mode == int(QuadMode::RadialFill)) program = Program::Radial;
  // Until its frame comes (or if it did not build), the all-in-one program draws it.
  if (_frame < kFromFrame[size_t(program)] || !Available(program)) program = Program::Any;
  // An opaque fill needs no blending, which would read every pixel it covers.
  bool opaque = mode == int(QuadMode::Flat) && corners[0].color >> 24 == 255 &&
                corners[1].color >> 24 == 255 && corners[2].color >> 24 == 255 &&
                corners[3].color >> 24 == 255;
  if (opaque != _pendingOpaque && !_vertices.empty()) Flush();
  _pendingOpaque = opaque;
  if (program != _pending && !_vertices.empty()) Flush();
  _pending = program;
  if (texture != 0 && _boundTexture != 0 && texture != _boundTexture) Flush();
  if (_vertices.size() >= kMaxQuads * 4) Flush();
  if (texture != 0 && _boundTexture == 0) {
    _boundTexture = texture;
  }
  _vertices.insert(_vertices.end(), corners.begin(), corners.end());
}

void UiBatch::SetClip(std::optional<ClipRect> clip) {
  if (clip == _clip) return;
  Flush();
  _clip = clip;
}

void UiBatch::Flush() {
  if (_vertices.empty()) {
    _boundTexture = 0;
    return;
  }
  _gl.Scissor(_clip);
  _gl.UseProgram(Get(_pending).Id());
  SetUniforms(_pending);
  _gl.Blend(!_pendingOpaque);
  // Quads that sample nothing still need some texture bound; any will do, so the one bound stays.
  if (_boundTexture)
    _gl.BindTexture(_boundTexture);
  else if (!_gl.SomeTextureBound())
    _gl.BindTexture(_white);
  _gl.BindVertexArray(_vao);
  _gl.BindArrayBuffer(_vbo);
  size_t bytes = _vertices.size() * sizeof(UiVertex);
  // A fresh store each time: the driver need not wait for the previous draw to finish.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), _vertices.data(), GL_STREAM_DRAW);
  GLsizei quads = GLsizei(_vertices.size() / 4);
  glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
  ++_drawCalls;
  // The first opaque fill of a frame is its screen's background, the biggest area it covers:
  // the software rasteriser starts on it now, while this thread lays out and batches the rest.
  if (_pendingOpaque && !_backgroundSent) {
    glFlush();
    _backgroundSent = true;
  }
  _quads += quads;
  _vertices.clear();
  _boundTexture = 0;
}

void UiBatch::End() {
  Flush();
  _gl.Scissor(std::nullopt);
  _gl.BindVertexArray(0);
}

}  // namespace quillora::renderer
