/*
 * Supplies the version-dependent shader text for each API and builds programs from it.
 * glBuildProgram sends both stages through compileStage and links them; at every step 0 means
 * failure and whatever was created is deleted before returning.
 */
#include "desktop/gl_api.h"

#include <epoxy/gl.h>

namespace sl {

const char* glApiName(GlApi api) {
  return api == GlApi::Es30 ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
}

const char* glShaderPreamble(GlApi api) {
  // High precision in fragments too: fog and shadow look-ups work on world distances, which
  // medium precision (16-bit floats on many phones) would band.
  return api == GlApi::Es30
             ? "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n"
             : "#version 330 core\n";
}

const char* glImguiShaderVersion(GlApi api) {
  return api == GlApi::Es30 ? "#version 300 es" : "#version 330 core";
}

namespace {

GLuint compileStage(GLenum kind, const char* preamble, const char* src) {
  GLuint s = glCreateShader(kind);
  // GL joins the two strings in order, so the preamble's version line comes ahead of the source.
  // The null lengths mean both end in a zero byte.
  const char* const parts[] = {preamble, src};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

unsigned glBuildProgram(const char* preamble, const char* vertex, const char* fragment) {
  GLuint vs = compileStage(GL_VERTEX_SHADER, preamble, vertex);
  GLuint fs = vs ? compileStage(GL_FRAGMENT_SHADER, preamble, fragment) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // While attached, the shaders are only marked for deletion; they go with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace sl
