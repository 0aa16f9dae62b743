#pragma once
// The renderer's record of the GL state it has set, one per renderer, shared by what draws
// through it (the UI batch, the pictures' and the glyphs' uploads): each call goes to GL only
// when it changes what is set. Code that sets GL state by itself (the 3D world's pass, the
// multisampled target) is followed by Invalidate(), after which everything is sent again once.

#include <optional>

#include "renderer/gl.h"

namespace quillora::renderer {

// Axis-aligned clip in window pixels (GL convention: from the lower left).
struct ClipRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ClipRect&) const = default;
};

class GlState {
 public:
  void UseProgram(GLuint program);
  void Blend(bool on);
  // The scissor test on with this box, or off (no clip).
  void Scissor(const std::optional<ClipRect>& clip);
  // Texture unit 0's 2D texture (the only unit the renderer samples from).
  void BindTexture(GLuint texture);
  bool SomeTextureBound() const { return _texture.value_or(0) != 0; }
  void BindVertexArray(GLuint vao);
  void BindArrayBuffer(GLuint buffer);
  // Nothing is known any more: someone else set GL state.
  void Invalidate();

  // Calls asked for and calls that went to GL, since ResetCounts().
  int Requests() const { return _requests; }
  int Changes() const { return _changes; }
  void ResetCounts() { _requests = _changes = 0; }

 private:
  bool Changed(bool same);
  std::optional<GLuint> _program, _texture, _vao, _arrayBuffer;
  std::optional<bool> _blend, _unitZero;
  std::optional<std::optional<ClipRect>> _clip;
  int _requests = 0, _changes = 0;
};

}  // namespace quillora::renderer
