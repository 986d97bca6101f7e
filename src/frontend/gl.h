// gl.h — the OpenGL entry points the frontend uses, loaded through SDL once a context exists.
//
// Who calls it: the renderers and the window. Only the functions listed below are available, which keeps
// the frontend within what OpenGL 3.3 core and OpenGL ES 3.0 have in common (no geometry shaders, no
// fixed-function state, no client-side arrays). The pointers live in namespace frontend::gl, so they never
// clash with a system libGL's own symbols.
#pragma once

#include <string>

#include <GL/glcorearb.h>

namespace frontend::gl {

#define PARKLINE_GL_FUNCTIONS(X)                                 \
  X(PFNGLGETSTRINGPROC, glGetString)                             \
  X(PFNGLGETINTEGERVPROC, glGetIntegerv)                         \
  X(PFNGLGETERRORPROC, glGetError)                               \
  X(PFNGLVIEWPORTPROC, glViewport)                               \
  X(PFNGLSCISSORPROC, glScissor)                                 \
  X(PFNGLCLEARCOLORPROC, glClearColor)                           \
  X(PFNGLCLEARPROC, glClear)                                     \
  X(PFNGLENABLEPROC, glEnable)                                   \
  X(PFNGLDISABLEPROC, glDisable)                                 \
  X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)             \
  X(PFNGLDEPTHMASKPROC, glDepthMask)                             \
  X(PFNGLDEPTHFUNCPROC, glDepthFunc)                             \
  X(PFNGLCULLFACEPROC, glCullFace)                               \
  X(PFNGLFRONTFACEPROC, glFrontFace)                             \
  X(PFNGLPOLYGONOFFSETPROC, glPolygonOffset)                     \
  X(PFNGLREADPIXELSPROC, glReadPixels)                           \
  X(PFNGLPIXELSTOREIPROC, glPixelStorei)                         \
  X(PFNGLFINISHPROC, glFinish)                                   \
  X(PFNGLCREATESHADERPROC, glCreateShader)                       \
  X(PFNGLSHADERSOURCEPROC, glShaderSource)                       \
  X(PFNGLCOMPILESHADERPROC, glCompileShader)                     \
  X(PFNGLGETSHADERIVPROC, glGetShaderiv)                         \
  X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)               \
  X(PFNGLDELETESHADERPROC, glDeleteShader)                       \
  X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                     \
  X(PFNGLATTACHSHADERPROC, glAttachShader)                       \
  X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)           \
  X(PFNGLLINKPROGRAMPROC, glLinkProgram)                         \
  X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                       \
  X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)             \
  X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                     \
  X(PFNGLUSEPROGRAMPROC, glUseProgram)                           \
  X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)           \
  X(PFNGLUNIFORM1IPROC, glUniform1i)                             \
  X(PFNGLUNIFORM1FPROC, glUniform1f)                             \
  X(PFNGLUNIFORM2FPROC, glUniform2f)                             \
  X(PFNGLUNIFORM3FPROC, glUniform3f)                             \
  X(PFNGLUNIFORM4FPROC, glUniform4f)                             \
  X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)               \
  X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                 \
  X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                 \
  X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)           \
  X(PFNGLGENBUFFERSPROC, glGenBuffers)                           \
  X(PFNGLBINDBUFFERPROC, glBindBuffer)                           \
  X(PFNGLBUFFERDATAPROC, glBufferData)                           \
  X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                     \
  X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                     \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray) \
  X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)         \
  X(PFNGLDRAWELEMENTSPROC, glDrawElements)                       \
  X(PFNGLDRAWARRAYSPROC, glDrawArrays)                           \
  X(PFNGLGENTEXTURESPROC, glGenTextures)                         \
  X(PFNGLBINDTEXTUREPROC, glBindTexture)                         \
  X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                   \
  X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                     \
  X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                           \
  X(PFNGLTEXSUBIMAGE2DPROC, glTexSubImage2D)                     \
  X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                     \
  X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                 \
  X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                 \
  X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)           \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)       \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)

#define PARKLINE_GL_DECLARE(type, name) extern type name;
PARKLINE_GL_FUNCTIONS(PARKLINE_GL_DECLARE)
#undef PARKLINE_GL_DECLARE

// Loads every entry point from the current context. Returns an empty string, or the name of the first
// function the driver does not provide.
std::string Load();

// Prepended to every shader source. The sources themselves use only GLSL ES 3.00 features (in/out, one
// fragment output, precision qualifiers, no geometry or tessellation stages), so an OpenGL ES 3.0 build
// changes this line to "#version 300 es" and nothing else.
#ifdef __EMSCRIPTEN__
inline constexpr const char* kShaderVersion = "#version 300 es\n";  // WebGL 2
#else
inline constexpr const char* kShaderVersion = "#version 330 core\n";
#endif

// Compiles and links a program from one vertex and one fragment shader, binding the given attribute names
// to locations 0, 1, 2, ... in order. Throws std::runtime_error with the driver's log on failure.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource,
                    std::initializer_list<const char*> attributes);

}  // namespace frontend::gl
