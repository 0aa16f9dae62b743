#include "renderer/shader_program.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quillora::renderer {
namespace {

GLuint Compile(GLenum kind, const char* source, std::string& error) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(size_t(length > 1 ? length : 1));
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    error = log.data();
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Linked programs kept on disk between runs ($XDG_CACHE_HOME/quillora/programs, else
// ~/.cache/quillora/programs): loading one skips the GLSL compiler, whose first use in a run
// costs a start several milliseconds. Keyed by the sources and the driver; a file the driver
// refuses (an update changed it) is built again and written anew.
std::filesystem::path CacheFile(const char* vertexSource, const char* fragmentSource) {
#if defined(__SANITIZE_ADDRESS__) || defined(__EMSCRIPTEN__)
  // Leak-checked builds always compile: after Mesa has loaded a program binary, the leak
  // checker's scan at exit trips over the thread-local storage the driver set up and crashes.
  // WebGL has no program binaries (the browser keeps compiled shaders itself).
  (void)vertexSource;
  (void)fragmentSource;
  return {};
#else
  std::filesystem::path folder;
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache)
    folder = cache;
  else if (const char* home = std::getenv("HOME"); home && *home)
    folder = std::filesystem::path(home) / ".cache";
  else
    return {};
  auto text = [](GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return std::string(s ? s : "");
  };
  // FNV-1a over everything that makes the binary what it is.
  uint64_t hash = 1469598103934665603ULL;
  for (const std::string& part : {text(GL_VENDOR), text(GL_RENDERER), text(GL_VERSION),
                                  std::string(vertexSource), std::string(fragmentSource)})
    for (char c : part + '\0') hash = (hash ^ uint8_t(c)) * 1099511628211ULL;
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(hash));
  return folder / "quillora" / "programs" / name;
#endif
}

bool LoadCached(GLuint program, const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() <= sizeof(GLenum)) return false;
  GLenum format = 0;
  std::memcpy(&format, bytes.data(), sizeof format);
  glProgramBinary(program, format, bytes.data() + sizeof format,
                  GLsizei(bytes.size() - sizeof format));
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  return ok != 0;
}

void StoreCached(GLuint program, const std::filesystem::path& file) {
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0) return;
  std::vector<char> bytes(sizeof(GLenum) + size_t(length));
  GLenum format = 0;
  GLsizei written = 0;
  glGetProgramBinary(program, length, &written, &format, bytes.data() + sizeof format);
  if (written <= 0) return;
  std::memcpy(bytes.data(), &format, sizeof format);
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  // Written whole under another name first: a second app starting meanwhile never reads half.
  std::filesystem::path partial = file;
  partial += ".partial-" + std::to_string(reinterpret_cast<uintptr_t>(&bytes));
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out.write(bytes.data(), std::streamsize(sizeof format + size_t(written)))) return;
  }
  std::filesystem::rename(partial, file, ec);
  if (ec) std::filesystem::remove(partial, ec);
}

}  // namespace

ShaderProgram::~ShaderProgram() {
  if (_program) glDeleteProgram(_program);
}

bool ShaderProgram::Build(const char* vertexSource, const char* fragmentSource) {
  const std::filesystem::path cached = CacheFile(vertexSource, fragmentSource);
  if (!cached.empty()) {
    _program = glCreateProgram();
    if (LoadCached(_program, cached)) return true;
    glDeleteProgram(_program);
    _program = 0;
  }
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, _error);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, _error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  _program = glCreateProgram();
  glAttachShader(_program, vs);
  glAttachShader(_program, fs);
  glLinkProgram(_program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(_program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(_program, sizeof log, nullptr, log);
    _error = log;
    glDeleteProgram(_program);
    _program = 0;
    return false;
  }
  if (!cached.empty()) StoreCached(_program, cached);
  return true;
}

}  // namespace quillora::renderer
