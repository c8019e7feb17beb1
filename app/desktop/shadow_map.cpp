#include "desktop/shadow_map.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <epoxy/gl.h>

#include "engine/log.h"

namespace sl {

namespace {

// After the context's version line, as the scene's shaders.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uMvp;
void main() { gl_Position = uMvp * vec4(aPos, 1.0); }
)";

const char* const kDepthFragment = R"(
void main() {}
)";

// How far towards the light, and beyond the focus, casters and receivers are taken in.
constexpr float kDepthReach = 80;

}  // namespace

ShadowMap::ShadowMap(Log& log) : log_(log) {}

ShadowMap::~ShadowMap() {
  release();
  if (program_) glDeleteProgram(program_);
}

void ShadowMap::release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (texture_) glDeleteTextures(1, &texture_);
  fbo_ = texture_ = 0;
  size_ = 0;
}

bool ShadowMap::compile() {
  const char* pre = glShaderPreamble(api_);
  program_ = glBuildProgram(pre, kDepthVertex, kDepthFragment);
  if (!program_) return false;
  uMvp_ = glGetUniformLocation(program_, "uMvp");
  return true;
}

bool ShadowMap::resize(int size) {
  if (size == size_) return true;
  release();
  if (size <= 0) return true;
  if (!program_ && !compile()) {
    log_.warn("desktop: the shadow shader does not build; drawing without shadows");
    return false;
  }
  GLint most = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
  if (size > most) size = most;

  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Float depths: the software renderer's filtered comparisons of them cost about 2 ms less of a
  // 1280 x 720 mission frame than of 16-bit ones (scripts/frame_timing), and 24 bits are slower
  // still. Both APIs have the format, compared and filtered, in their core.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
               nullptr);
  // Linear filtering of a compared depth texture averages four comparisons: soft edges for
  // the price of one look-up.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  // Outside the map nothing is in shadow: look-ups there repeat the edge texels, which the
  // casters never reach (begin() keeps them at the far depth). ES 3.0 has no border colour.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);

  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (!complete) {
    release();
    log_.warn("desktop: the driver refuses a shadow map of " + std::to_string(size) +
              " texels; drawing without shadows");
    return false;
  }
  size_ = size;
  return true;
}

void ShadowMap::fit(const Quat& lightRotation, const Vec3& focus, float radius) {
  if (size_ <= 0) return;
  // The light's view turns with it but does not move: the square moves in whole texels
  // inside it instead.
  const Mat4 view = Mat4::view({0, 0, 0}, lightRotation);
  const Vec3 c = view.transformPoint(focus);
  texel_ = 2 * radius / static_cast<float>(size_);
  const float cx = std::floor(c.x / texel_) * texel_;
  const float cy = std::floor(c.y / texel_) * texel_;
  lightViewProj_ = Mat4::ortho(cx - radius, cx + radius, cy - radius, cy + radius,
                               c.z - kDepthReach, c.z + kDepthReach) *
                   view;
  Mat4 toUnit;  // clip space [-1, 1] to texture space [0, 1]
  for (int i = 0; i < 3; ++i) {
    toUnit.at(i, i) = 0.5f;
    toUnit.at(i, 3) = 0.5f;
  }
  worldToMap_ = toUnit * lightViewProj_;
}

void ShadowMap::begin() {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, size_, size_);
  glClear(GL_DEPTH_BUFFER_BIT);
  // The ring of edge texels stays cleared to the far depth: clamped look-ups outside the map
  // read it as lit.
  glEnable(GL_SCISSOR_TEST);
  glScissor(1, 1, std::max(size_ - 2, 0), std::max(size_ - 2, 0));
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  // Only faces turned away from the light cast: half the work, and a lit face is never compared
  // with itself. Shapes wind counter-clockwise about their outward normals in the world's
  // left-handed axes, which is clockwise on screen.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glCullFace(GL_FRONT);
  // Pushing casters away by their slope keeps the edges of lit faces clean.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(program_);
}

void ShadowMap::draw(const Mat4& model, uint32_t vao, int32_t count) {
  const Mat4 mvp = lightViewProj_ * model;
  glUniformMatrix4fv(uMvp_, 1, GL_FALSE, mvp.m);
  glBindVertexArray(vao);
  glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
}

void ShadowMap::end(uint32_t framebuffer, int width, int height) {
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
}

}  // namespace sl
