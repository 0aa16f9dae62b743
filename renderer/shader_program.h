#pragma once
// A linked GLSL ES 3.00 program. Compile or link errors are kept as text (the renderer logs
// them once and draws nothing with the program).

#include <string>

#include "renderer/gl.h"

namespace quillora::renderer {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  bool Build(const char* vertexSource, const char* fragmentSource);
  GLuint Id() const { return _program; }
  GLint Uniform(const char* name) const { return glGetUniformLocation(_program, name); }
  const std::string& Error() const { return _error; }
  // The GL context is gone, and the program with it: forgotten without a GL call.
  void Abandon() { _program = 0; }

 private:
  GLuint _program = 0;
  std::string _error;
};

}  // namespace quillora::renderer
