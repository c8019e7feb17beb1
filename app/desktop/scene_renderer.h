#pragma once
/// Draws the 3D world from its camera: primitive shapes in their colours under one directional
/// light with ambient light and fog. Needs a current OpenGL 3.3 core context.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "desktop/camera_view.h"
#include "desktop/primitive_mesh.h"

namespace sl {

class Camera;
class Log;
class World;
struct TypeInfo;

/// What the renderer needs to know beyond the world.
struct ViewSettings {
  /// The player's field of view; a scene camera's own angle is scaled by this over 60.
  float fieldOfView = 60;
  float fogDensity = 0.004f;
};

class SceneRenderer {
 public:
  explicit SceneRenderer(Log& log);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Compiles the shaders and uploads the shapes; false (with a log line) when that fails.
  bool init();
  /// Clears to the camera's background and draws every active mesh renderer of `world` into
  /// the current framebuffer of `width` x `height` pixels.
  void render(const World& world, int width, int height, const ViewSettings& view);

  /// The enabled camera on an active object with the greatest depth (the first of equals), or
  /// null.
  static const Camera* pickCamera(const World& world);
  /// The view of pickCamera() for a framebuffer of `width` x `height` pixels; false when there
  /// is no camera or no area.
  static bool cameraView(const World& world, int width, int height, const ViewSettings& view,
                         CameraView& out);
  /// Mesh renderers drawn by the last render().
  int drawnLastFrame() const { return drawn_; }

 private:
  struct Mesh {
    uint32_t vao = 0, vbo = 0, ebo = 0;
    int32_t indexCount = 0;
  };
  bool compile();
  void upload(PrimitiveShape s);
  void warnShape(const std::string& shape, const std::string& where);

  Log& log_;
  uint32_t program_ = 0;
  std::array<Mesh, static_cast<std::size_t>(PrimitiveShape::Count)> meshes_{};
  // Uniform locations, resolved once.
  int32_t uModel_ = -1, uViewProj_ = -1, uNormal_ = -1, uColor_ = -1, uLightDir_ = -1,
          uLightColor_ = -1, uAmbient_ = -1, uFogColor_ = -1, uFogDensity_ = -1, uCamPos_ = -1;
  const TypeInfo* meshType_ = nullptr;
  std::unordered_set<std::string> warned_;  ///< shapes already reported as unknown
  int drawn_ = 0;
};

}  // namespace sl
