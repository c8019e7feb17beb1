#pragma once
/// Draws the 3D world from its camera: primitive shapes in their colours under one directional
/// light (the sun, which casts shadows) with ambient light and fog the colour of the sky, then
/// the glowing shapes added on top. Needs a current OpenGL 3.3 core or OpenGL ES 3.0 context.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "desktop/camera_view.h"
#include "desktop/gl_api.h"
#include "desktop/primitive_mesh.h"
#include "desktop/shadow_map.h"
#include "engine/color.h"

namespace sl {

class Camera;
class GameObject;
class Log;
class World;
struct TypeInfo;

/// What the renderer needs to know beyond the world.
struct ViewSettings {
  /// The player's field of view; a scene camera's own angle is scaled by this over 60.
  float fieldOfView = 60;
  float fogDensity = 0.004f;
  /// Texels along each side of the sun's shadow map; 0 draws without shadows.
  int shadowMapSize = 384;
  /// Distance from the viewer's focus, either side, that the shadow map covers.
  float shadowRadius = 24;
};

class SceneRenderer {
 public:
  explicit SceneRenderer(Log& log);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Compiles the shaders for `api` (the current context's) and uploads the shapes; false (with a
  /// log line) when that fails.
  bool init(GlApi api);
  /// Clears to the background of `cam` (pickCamera() of `world`, picked once a frame by the
  /// caller) and draws every active mesh renderer of `world` as it sees them into the current
  /// framebuffer of `width` x `height` pixels; only clears without a camera.
  void render(const World& world, const Camera* cam, int width, int height,
              const ViewSettings& view);

  /// The enabled camera on an active object with the greatest depth (the first of equals), or
  /// null.
  static const Camera* pickCamera(const World& world);
  /// The view of `cam` for a framebuffer of `width` x `height` pixels; false when there is no
  /// camera or no area.
  static bool cameraView(const Camera* cam, int width, int height, const ViewSettings& view,
                         CameraView& out);
  /// Mesh renderers drawn by the last render(): those that may be in view.
  int drawnLastFrame() const { return drawn_; }
  /// Texels along each side of the shadow map the last render() used; 0 when it drew none.
  int shadowMapSizeLastFrame() const { return shadowSize_; }

 private:
  struct Mesh {
    uint32_t vao = 0, vbo = 0, ebo = 0;
    int32_t indexCount = 0;
  };
  /// One shape of this frame, gathered before any pass draws.
  struct Draw {
    Mat4 model;
    PrimitiveShape shape{};
    Color color;
    bool emissive = false;
    /// Throws a shadow: not glowing, and not carried by the camera (the weapon in hand).
    bool caster = false;
    /// A sphere around the shape, for skipping it where it cannot be seen.
    Vec3 centre;
    float radius = 0;
    /// May be in the camera's view this frame.
    bool visible = false;
    /// Seen small enough for the coarse tessellation.
    bool coarse = false;
    /// Turned inside out by a negative scale: its triangles wind the other way on screen.
    bool mirrored = false;
  };
  /// A built shader program and its uniform locations, resolved once.
  struct Program {
    uint32_t id = 0;
    int32_t model = -1, viewProj = -1, normal = -1, color = -1, lightDir = -1, lightColor = -1,
            ambient = -1, fogColor = -1, fogDensity = -1, camPos = -1, shadowMat = -1, shadow = -1,
            shadowLift = -1;
  };
  bool compile(Program& p, GlApi api, int variant);
  void upload(Mesh& m, PrimitiveShape s, bool coarse);
  void warnShape(const std::string& shape, const std::string& where);
  void gather(const World& world, const GameObject* cameraObject, const Vec3& eye);
  void drawShape(const Program& p, const Draw& d);
  /// Sets which screen winding faces the viewer for `d`'s handedness, when it changes.
  void windFor(const Draw& d);

  Log& log_;
  Program lit_, shadowed_, glow_;
  std::array<Mesh, static_cast<std::size_t>(PrimitiveShape::Count)> meshes_{};
  /// The same shapes with fewer triangles: the software renderer pays for every triangle, and
  /// distant heads and shadows do not show the difference.
  std::array<Mesh, static_cast<std::size_t>(PrimitiveShape::Count)> coarse_{};
  const TypeInfo* meshType_ = nullptr;
  std::unordered_set<std::string> warned_;  ///< shapes already reported as unknown
  std::vector<Draw> draws_;                 ///< kept between frames so gathering does not allocate
  ShadowMap shadow_;
  bool shadowFailed_ = false;  ///< the driver refused the map: not asked again every frame
  int shadowSize_ = 0;
  int drawn_ = 0;
  bool mirroredWinding_ = false;  ///< the winding set last by windFor()
};

}  // namespace sl
