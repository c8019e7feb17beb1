// The two calls of libepoxy the client makes, for the browser's WebGL 2, which is OpenGL ES 3.0:
// the GL entry points themselves come from emscripten's GLES3 headers.
#pragma once

#include <GLES3/gl3.h>
// The extensions header needs the core types above it.
#include <GLES3/gl2ext.h>

#include <cstdio>

inline bool epoxy_is_desktop_gl() {
  return false;
}

/// The context's version times ten, read from "OpenGL ES 3.0 (WebGL 2.0 ...)".
inline int epoxy_gl_version() {
  const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  int major = 0, minor = 0;
  if (!v || std::sscanf(v, "OpenGL ES %d.%d", &major, &minor) != 2) return 0;
  return major * 10 + minor;
}
