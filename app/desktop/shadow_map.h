#pragma once
/// The sun's depth picture: how far the first directional light sees into the scene over a
/// square around the viewer, so the scene shader can tell which points it does not reach.
/// Needs a current OpenGL 3.3 core or OpenGL ES 3.0 context.

#include <cstdint>

#include "desktop/gl_api.h"
#include "desktop/mat4.h"
#include "engine/math.h"

namespace sl {

class Log;

class ShadowMap {
 public:
  explicit ShadowMap(Log& log);
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  /// The API the depth shader is built for; before the first resize().
  void setApi(GlApi api) { api_ = api; }
  /// Makes a depth map of `size` x `size` texels (0 frees it: no shadows); false (with a log
  /// line) when the driver refuses it, which also leaves no map.
  bool resize(int size);
  /// Texels along each side; 0 when there is no map.
  int size() const { return size_; }
  /// Points the light's view along `lightRotation`'s forward over a square `radius` either side
  /// of `focus`, snapped to whole texels so that shadow edges hold still as the viewer moves.
  void fit(const Quat& lightRotation, const Vec3& focus, float radius);
  /// Makes the map the drawing target, cleared, with the depth shader in use.
  void begin();
  /// Draws one caster: `count` indices of vertex array `vao` under `model`.
  void draw(const Mat4& model, uint32_t vao, int32_t count);
  /// Draws to `framebuffer` again at `width` x `height`.
  void end(uint32_t framebuffer, int width, int height);

  /// The depth texture, compared by the sampler (sampler2DShadow).
  uint32_t texture() const { return texture_; }
  /// World to the light's clip space, as the casters are drawn.
  const Mat4& lightViewProj() const { return lightViewProj_; }
  /// World to map coordinates: x, y in [0, 1] across the map and z the depth to compare.
  const Mat4& worldToMap() const { return worldToMap_; }
  /// World size of one texel.
  float texelSize() const { return texel_; }

 private:
  void release();
  bool compile();

  Log& log_;
  GlApi api_ = GlApi::Core33;
  int size_ = 0;
  uint32_t fbo_ = 0, texture_ = 0, program_ = 0;
  int32_t uMvp_ = -1;
  Mat4 lightViewProj_, worldToMap_;
  float texel_ = 0;
};

}  // namespace sl
