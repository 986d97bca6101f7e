/*
 * Fills the table of OpenGL function pointers and builds shader programs with it. Load needs a
 * current context and must return an empty string before BuildProgram is called, since compiling
 * and linking go through those pointers.
 */
#include "frontend/gl.h"

#include <stdexcept>

#include <SDL.h>

namespace frontend::gl {

// The header's list also drives these definitions, so a function added there is defined and loaded
// here as well.
#define PARKLINE_GL_DEFINE(type, name) type name = nullptr;
PARKLINE_GL_FUNCTIONS(PARKLINE_GL_DEFINE)
#undef PARKLINE_GL_DEFINE

std::string Load() {
// #name serves as both the lookup string and the returned error; pointers after the first failure
// stay unset.
#define PARKLINE_GL_LOAD(type, name)                           \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name)); \
  if (!name) return #name;
  PARKLINE_GL_FUNCTIONS(PARKLINE_GL_LOAD)
#undef PARKLINE_GL_LOAD
  return {};
}

namespace {

GLuint Compile(GLenum kind, const char* source) {
  GLuint shader = glCreateShader(kind);
  // The version line goes first because GLSL allows only blanks and comments before #version.
  const char* parts[2] = {kShaderVersion, source};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                             " shader: " + log);
  }
  return shader;
}

}  // namespace

GLuint BuildProgram(const char* vertexSource, const char* fragmentSource,
                    std::initializer_list<const char*> attributes) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  GLuint location = 0;
  // Attribute locations take effect at link time, so they are bound before it.
  for (const char* name : attributes) glBindAttribLocation(program, location++, name);
  glLinkProgram(program);
  // Attached shaders are only marked for deletion here and go away with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    glDeleteProgram(program);
    throw std::runtime_error(std::string("shader link: ") + log);
  }
  return program;
}

}  // namespace frontend::gl
