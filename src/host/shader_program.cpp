/*
 * Compiles and links a vertex and a fragment shader into a GL program and remembers where its
 * uniforms are. A failed step leaves program 0 and puts the driver's log into the error text.
 * Building, using and first looking up a uniform need a current GL context.
 */
#include "host/shader_program.h"

#include <SDL.h>

#include <vector>

#include "host/gl.h"

namespace host {

namespace {
// The driver's log of a shader or a program; shaders and programs have getters of one shape.
std::string infoLog(GLuint object, PFNGLGETSHADERIVPROC getIv, PFNGLGETSHADERINFOLOGPROC getLog) {
  GLint len = 0;
  getIv(object, GL_INFO_LOG_LENGTH, &len);
  // At least one zeroed byte, so the result is a valid empty string when the driver has no log.
  std::vector<char> log(static_cast<size_t>(len > 0 ? len : 1));
  getLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
  return log.data();
}

unsigned compile(GLenum kind, const std::string& source, std::string& error) {
  GlFunctions& g = gl();
  GLuint s = g.CreateShader(kind);
  const char* text = source.c_str();
  g.ShaderSource(s, 1, &text, nullptr);
  g.CompileShader(s);
  GLint ok = 0;
  g.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
            infoLog(s, g.GetShaderiv, g.GetShaderInfoLog);
    g.DeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

ShaderProgram::~ShaderProgram() { release(); }

void ShaderProgram::release() {
  // GL cannot be called without a current context; then only the fields are cleared.
  if (program_ && SDL_GL_GetCurrentContext()) gl().DeleteProgram(program_);
  program_ = 0;
  // Locations belong to one program and would be wrong for the next.
  locations_.clear();
}

unsigned linkProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& error) {
  GlFunctions& g = gl();
  unsigned vs = compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!vs) return 0;
  unsigned fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fs) {
    g.DeleteShader(vs);
    return 0;
  }
  GLuint p = g.CreateProgram();
  g.AttachShader(p, vs);
  g.AttachShader(p, fs);
  g.LinkProgram(p);
  // An attached shader is only marked for deletion and goes with the program, so this is right
  // whether or not the link succeeded.
  g.DeleteShader(vs);
  g.DeleteShader(fs);
  GLint ok = 0;
  g.GetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    error = "link: " + infoLog(p, g.GetProgramiv, g.GetProgramInfoLog);
    g.DeleteProgram(p);
    return 0;
  }
  return p;
}

bool ShaderProgram::build(const std::string& vertexSource, const std::string& fragmentSource) {
  release();
  error_.clear();
  program_ = linkProgram(vertexSource, fragmentSource, error_);
  return program_ != 0;
}

void ShaderProgram::use() const { gl().UseProgram(program_); }

int ShaderProgram::uniform(const char* name) const {
  auto it = locations_.find(name);
  if (it != locations_.end()) return it->second;
  int loc = program_ ? gl().GetUniformLocation(program_, name) : -1;
  // A -1 is stored too, so a missing name is looked up once; GL ignores uniform writes to -1.
  // Lookups made before a build are forgotten when build calls release.
  locations_.emplace(name, loc);
  return loc;
}

}  // namespace host
