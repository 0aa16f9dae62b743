/*
 * Renders meshes with several samples per pixel into an offscreen buffer, then lays the smoothed
 * result over the frame. Begin builds the shader and quad on first use, makes or grows the buffers
 * and leaves the multisampled framebuffer bound for the caller's drawing. End resolves that into a
 * plain texture and blends it at the box Begin stored, so it belongs after a Begin that returned
 * true. A failed shader build or allocation sets _failed, and later Begins then return false at
 * once.
 */
#include "renderer/world_target.h"

#include <algorithm>

namespace quillora::renderer {
namespace {

// The resolved world is premultiplied (drawn over transparent black), so it is laid over the
// frame with (1, 1 - alpha).
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
uniform vec2 uScale;
out vec2 vUv;
void main() {
  vUv = (aPosition * 0.5 + 0.5) * uScale;
  gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uWorld;
in vec2 vUv;
out vec4 outColor;
void main() { outColor = texture(uWorld, vUv); }
)";

}  // namespace

WorldTarget::~WorldTarget() {
  Release();
  if (_vbo) glDeleteBuffers(1, &_vbo);
  if (_vao) glDeleteVertexArrays(1, &_vao);
}

// With the names at zero, Release and the destructor skip their deletes.
void WorldTarget::Abandon() {
  _program.Abandon();
  _fbo = _resolveFbo = _color = _depth = _resolved = _vao = _vbo = 0;
  _width = _height = _samples = 0;
}

void WorldTarget::Release() {
  if (_fbo) glDeleteFramebuffers(1, &_fbo);
  if (_resolveFbo) glDeleteFramebuffers(1, &_resolveFbo);
  if (_color) glDeleteRenderbuffers(1, &_color);
  if (_depth) glDeleteRenderbuffers(1, &_depth);
  if (_resolved) glDeleteTextures(1, &_resolved);
  _fbo = _resolveFbo = _color = _depth = _resolved = 0;
  // Zero sizes make any box count as too large in Begin, which leads to a new allocation.
  _width = _height = _samples = 0;
}

bool WorldTarget::Allocate(int width, int height, int samples) {
  Release();
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  // Asking for 8 samples where the driver allows 4 gives 4. The inner max keeps the clamp's bounds
  // in order even if the query reports 0.
  const int used = std::clamp(samples, 1, std::max(1, int(most)));
  glGenRenderbuffers(1, &_color);
  glBindRenderbuffer(GL_RENDERBUFFER, _color);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, used, GL_RGBA8, width, height);
  glGenRenderbuffers(1, &_depth);
  glBindRenderbuffer(GL_RENDERBUFFER, _depth);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, used, GL_DEPTH_COMPONENT24, width, height);
  glGenFramebuffers(1, &_fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glGenTextures(1, &_resolved);
  glBindTexture(GL_TEXTURE_2D, _resolved);
  // Same size and format as the multisampled colour buffer, because a resolving blit requires
  // matching formats.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &_resolveFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, _resolveFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _resolved, 0);
  complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (!complete) {
    Release();
    return false;
  }
  _width = width;
  _height = height;
  // Keeps the count asked for, not the one used. Begin compares against its own argument, so
  // storing a lowered count would reallocate on every frame.
  _samples = samples;
  return true;
}

bool WorldTarget::Begin(const PixelBox& room, const PixelBox& box, int samples) {
  if (_failed || samples <= 0 || box.width <= 0 || box.height <= 0) return false;
  if (!_program.Id()) {
    if (!_program.Build(kVertex, kFragment)) {
      _failed = true;
      return false;
    }
    _uScale = _program.Uniform("uScale");
    glUseProgram(_program.Id());
    glUniform1i(_program.Uniform("uWorld"), 0);
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
  }
  // The buffer grows to the largest box seen (never past the room), in steps of 64 pixels, so
  // a box that breathes as the wheel turns does not make it again every frame.
  if (box.width > _width || box.height > _height || samples != _samples) {
    // A width of 130 becomes 192, or 180 if the room is only 180 wide.
    const auto step = [](int size, int most) { return std::min(most, (size + 63) / 64 * 64); };
    // The max with the current size stops one side shrinking while the other grows. These
    // arguments are worked out before Allocate's Release sets the sizes to zero.
    if (!Allocate(std::max(step(box.width, room.width), _width),
                  std::max(step(box.height, room.height), _height), samples)) {
      _failed = true;
      return false;
    }
  }
  _box = box;
  glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
  glViewport(0, 0, box.width, box.height);
  // glClear ignores the viewport, so the scissor is what limits the clear to the box.
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, box.width, box.height);
  glClearColor(0, 0, 0, 0);
  // A depth mask left off by earlier drawing would make the clear skip the depth buffer.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  return true;
}

void WorldTarget::End(GLuint into) {
  const PixelBox& b = _box;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolveFbo);
  // A multisample resolve needs identical source and destination rectangles. The blit also obeys
  // the scissor test, which Begin left off.
  glBlitFramebuffer(0, 0, b.width, b.height, 0, 0, b.width, b.height, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, into);
  // The quad fills clip space, so the viewport alone places it at the box.
  glViewport(b.x, b.y, b.width, b.height);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(_program.Id());
  // The box may fill just part of the texture: 100 pixels in a 128 wide buffer give 0.78125, which
  // stops sampling at the drawn edge.
  glUniform2f(_uScale, float(b.width) / float(_width), float(b.height) / float(_height));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, _resolved);
  glBindVertexArray(_vao);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glBindVertexArray(0);
}

}  // namespace quillora::renderer
