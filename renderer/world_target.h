#pragma once
// The 3D world's own multisampled target: the window is not multisampled (the UI smooths its
// own edges, and a software rasteriser pays for every sample of every pixel), so the meshes are
// drawn into a multisampled buffer the size of the box they cover, resolved, and laid over the
// frame with their smoothed edges. Only the wheel's pixels pay for the samples.

#include "renderer/gl.h"
#include "renderer/shader_program.h"

namespace quillora::renderer {

struct PixelBox {
  int x = 0, y = 0, width = 0, height = 0;  // window pixels, GL's origin (lower left)
};

class WorldTarget {
 public:
  WorldTarget() = default;
  ~WorldTarget();
  WorldTarget(const WorldTarget&) = delete;
  WorldTarget& operator=(const WorldTarget&) = delete;

  // Binds the multisampled buffer (at least `box` large, at most `room`; `samples` samples,
  // fewer when the driver has fewer), clears `box`'s size of it to transparent and sets the
  // viewport to it; false when there is no such buffer (the world then draws straight into the
  // frame).
  bool Begin(const PixelBox& room, const PixelBox& box, int samples);
  // Resolves the samples and blends the world over framebuffer `into` at the box.
  void End(GLuint into);
  // The GL context is gone: every name is forgotten without a GL call.
  void Abandon();

 private:
  bool Allocate(int width, int height, int samples);
  void Release();
  GLuint _fbo = 0, _color = 0, _depth = 0;
  GLuint _resolveFbo = 0, _resolved = 0;
  GLuint _vao = 0, _vbo = 0;
  ShaderProgram _program;
  GLint _uScale = -1;
  int _width = 0, _height = 0, _samples = 0;
  bool _failed = false;
  PixelBox _box;
};

}  // namespace quillora::renderer
