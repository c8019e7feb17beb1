#include "desktop/gl_api.h"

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

}  // namespace sl
