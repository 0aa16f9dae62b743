/*
 * Each setter compares the wanted value with an optional holding the last one sent, and on a
 * difference calls GL and updates that record; an empty optional equals no value, so the first
 * request after Invalidate() goes through.
 */
#include "renderer/gl_state.h"

#include <algorithm>

namespace quillora::renderer {

bool GlState::Changed(bool same) {
  ++_requests;
  if (same) return false;
  ++_changes;
  return true;
}

void GlState::UseProgram(GLuint program) {
  if (!Changed(_program == program)) return;
  glUseProgram(program);
  _program = program;
}

void GlState::Blend(bool on) {
  if (!Changed(_blend == on)) return;
  if (on)
    glEnable(GL_BLEND);
  else
    glDisable(GL_BLEND);
  _blend = on;
}

void GlState::Scissor(const std::optional<ClipRect>& clip) {
  // The outer optional says whether the scissor state is known, the inner whether a clip is set:
  // after Invalidate() even a request for no clip reaches glDisable.
  if (!Changed(_clip.has_value() && *_clip == clip)) return;
  if (clip) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(clip->x, clip->y, std::max(0, clip->width), std::max(0, clip->height));
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  _clip = clip;
}

void GlState::BindTexture(GLuint texture) {
  // glBindTexture acts on the active unit.
  if (_unitZero != true) {
    glActiveTexture(GL_TEXTURE0);
    _unitZero = true;
  }
  if (!Changed(_texture == texture)) return;
  glBindTexture(GL_TEXTURE_2D, texture);
  _texture = texture;
}

void GlState::BindVertexArray(GLuint vao) {
  if (!Changed(_vao == vao)) return;
  glBindVertexArray(vao);
  _vao = vao;
}

void GlState::BindArrayBuffer(GLuint buffer) {
  if (!Changed(_arrayBuffer == buffer)) return;
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  _arrayBuffer = buffer;
}

void GlState::Invalidate() {
  _program = _texture = _vao = _arrayBuffer = std::nullopt;
  _blend = _unitZero = std::nullopt;
  _clip = std::nullopt;
}

}  // namespace quillora::renderer
