#pragma once
/// The two OpenGL flavours the client draws with, from one renderer: desktop OpenGL 3.3 core and
/// OpenGL ES 3.0 (phones, tablets, `--gles`). Shaders are written once for what both share; only
/// the lines put before them differ.

namespace sl {

enum class GlApi { Core33, Es30 };

/// "OpenGL 3.3 core" or "OpenGL ES 3.0", as the log and the timing line name it.
const char* glApiName(GlApi api);
/// The first lines of every shader: the version line, and for ES the default precisions (ES
/// fragment shaders have none for floats or shadow samplers).
const char* glShaderPreamble(GlApi api);
/// The version line Dear ImGui's OpenGL back end builds its shaders with.
const char* glImguiShaderVersion(GlApi api);
/// A linked program of the two stages, each after `preamble`; 0 when either does not compile
/// or the program does not link (its shaders are deleted either way). Needs a current context.
unsigned glBuildProgram(const char* preamble, const char* vertex, const char* fragment);

}  // namespace sl
