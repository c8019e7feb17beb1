#include "desktop/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>

#include "desktop/frustum.h"
#include "desktop/mat4.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/presentation.h"
#include "engine/world.h"

namespace sl {

namespace {

// One source for both APIs (the version and precision lines come first, by the context), built
// three ways by the line put after them: lit, lit with the sun's shadows, and glowing. Separate
// programs rather than branches, since the software renderer runs both sides of a branch.
const char* const kVariants[] = {"#define SHADOWS 0\n#define GLOW 0\n",
                                 "#define SHADOWS 1\n#define GLOW 0\n",
                                 "#define SHADOWS 0\n#define GLOW 1\n"};

// Attribute locations 0 and 1 must match those upload() sets up. The shadow position is passed on
// without a divide by w, so uShadowMat has to be affine.
const char* const kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormal;
out vec3 vNormal;
out vec3 vWorld;
#if SHADOWS
uniform mat4 uShadowMat;
uniform float uShadowLift;
out vec3 vShadow;
#endif
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormal * aNormal;
#if SHADOWS
  // Looked up a little off its surface, a point does not shadow itself.
  vShadow = (uShadowMat * vec4(w.xyz + normalize(vNormal) * uShadowLift, 1.0)).xyz;
#endif
  gl_Position = uViewProj * w;
}
)";

// Fog follows exp(-(distance * density)^2): at a density of 0.004 a point 250 units away has d = 1
// and keeps about 37% of its own colour, and at 500 units about 2%. The colour's alpha matters
// only to the glow variant, where it scales the brightness; solid shapes are written opaque.
const char* const kFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uCamPos;
#if SHADOWS
in vec3 vShadow;
uniform sampler2DShadow uShadow;
#endif
out vec4 outColor;
void main() {
  float d = length(vWorld - uCamPos) * uFogDensity;
  float visible = clamp(exp(-d * d), 0.0, 1.0);
#if GLOW
  // Added to what is behind, so fog fades the glow to nothing rather than to the sky.
  outColor = vec4(uColor.rgb * uColor.a * visible, 1.0);
#else
  vec3 n = normalize(vNormal);
  // A plane is seen from either side; closed shapes only show faces that face the camera anyway.
  if (dot(n, uCamPos - vWorld) < 0.0) n = -n;
  float diffuse = max(dot(n, -uLightDir), 0.0);
#if SHADOWS
  // A filtered look-up of a compared depth map is the mean of four comparisons: a soft edge.
  diffuse *= texture(uShadow, vec3(vShadow.xy, min(vShadow.z, 1.0)));
#endif
  vec3 lit = uColor.rgb * (uAmbient + uLightColor * diffuse);
  outColor = vec4(mix(uFogColor, lit, visible), 1.0);
#endif
}
)";

// Shown for a shape name that is not one of the primitives, so the mistake is seen.
constexpr Color kMissingShape{1, 0, 1, 1};

// Returns 0 on failure, with the driver's log (cut to 1023 characters) in `error` and the shader
// object already deleted. The preamble has to be the first part, because GLSL accepts #version
// only ahead of other code.
GLuint compileShader(GLenum kind, const char* preamble, const char* variant, const char* body,
                     std::string& error) {
  GLuint s = glCreateShader(kind);
  const char* const parts[] = {preamble, variant, body};
  glShaderSource(s, 3, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[1024];
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    error = buf;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// The determinant of the upper-left 3x3 of `m`: negative when it mirrors.
float determinant3(const Mat4& m) {
  return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
         m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
         m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

// The 3x3 inverse transpose of the upper-left of `m`, for normals under any scale.
void normalMatrix(const Mat4& m, float out[9]) {
  const float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
  const float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
  const float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
  const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
  float det = a * A + b * B + c * C;
  // A shape flattened to no thickness has a determinant of 0; the floor keeps the division finite.
  // The size of the result does not matter, as the shaders normalise the normal.
  if (std::fabs(det) < 1e-12f) det = 1e-12f;
  // A scale of (2, 1, 1) gives A = 1, E = 2, I = 2 and a determinant of 2, so normals are scaled
  // by (0.5, 1, 1) and stay at right angles to the stretched surface.
  const float k = 1.0f / det;
  // The inverse transpose is the cofactor matrix over the determinant; written column by column.
  const float r[9] = {A * k, D * k, G * k, B * k, E * k, H * k, C * k, F * k, I * k};
  std::copy(r, r + 9, out);
}

// Recurses to the root, so a parent's transform is applied after the child's own. Each call walks
// the whole chain, so gather() asks once per object rather than once per component.
Mat4 worldMatrix(const GameObject& o) {
  Mat4 local = Mat4::trs(o.localPosition(), o.localRotation(), o.localScale());
  return o.parent() ? worldMatrix(*o.parent()) * local : local;
}

// Counts the object itself as well as its ancestors, so a mesh on the camera's own object is
// carried too. A null carrier gives false, as the loop ends before null is compared.
bool carriedBy(const GameObject& o, const GameObject* carrier) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (p == carrier) return true;
  return false;
}

// Half the diagonal of each primitive (box, sphere, capsule, cylinder, plane): the radius of a
// sphere around it.
constexpr float kShapeRadius[] = {0.867f, 0.5f, 1.119f, 1.119f, 7.072f};
static_assert(std::size(kShapeRadius) == static_cast<std::size_t>(PrimitiveShape::Count));

// Shapes smaller than this over their distance are drawn coarse.
constexpr float kCoarseBelow = 0.05f;

// The shadow map's texture unit; unit 0 stays the interface's.
constexpr int kShadowUnit = 1;

}  // namespace

SceneRenderer::SceneRenderer(Log& log) : log_(log), shadow_(log) {}

// The OpenGL context must still be current here. An id of 0 marks something init() never got to
// create.
SceneRenderer::~SceneRenderer() {
  for (auto* set : {&meshes_, &coarse_})
    for (Mesh& m : *set) {
      if (m.vao) glDeleteVertexArrays(1, &m.vao);
      if (m.vbo) glDeleteBuffers(1, &m.vbo);
      if (m.ebo) glDeleteBuffers(1, &m.ebo);
    }
  for (const Program* p : {&lit_, &shadowed_, &glow_})
    if (p->id) glDeleteProgram(p->id);
}

bool SceneRenderer::compile(Program& p, GlApi api, int variant) {
  std::string error;
  const char* pre = glShaderPreamble(api);
  const char* v = kVariants[variant];
  GLuint vs = compileShader(GL_VERTEX_SHADER, pre, v, kVertex, error);
  GLuint fs = vs ? compileShader(GL_FRAGMENT_SHADER, pre, v, kFragment, error) : 0;
  if (!vs || !fs) {
    log_.error("desktop: the scene shader does not compile: " + error);
    if (vs) glDeleteShader(vs);
    return false;
  }
  p.id = glCreateProgram();
  glAttachShader(p.id, vs);
  glAttachShader(p.id, fs);
  glLinkProgram(p.id);
  // Attached shaders are only marked for deletion and go with the program, so their ids need not
  // be kept.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[1024];
    glGetProgramInfoLog(p.id, sizeof buf, nullptr, buf);
    log_.error(std::string("desktop: the scene shader does not link: ") + buf);
    return false;
  }
  // A uniform that a variant does not use gets location -1, and OpenGL ignores values sent there.
  // This lets render() set the same view, light and fog on all three programs.
  p.model = glGetUniformLocation(p.id, "uModel");
  p.viewProj = glGetUniformLocation(p.id, "uViewProj");
  p.normal = glGetUniformLocation(p.id, "uNormal");
  p.color = glGetUniformLocation(p.id, "uColor");
  p.lightDir = glGetUniformLocation(p.id, "uLightDir");
  p.lightColor = glGetUniformLocation(p.id, "uLightColor");
  p.ambient = glGetUniformLocation(p.id, "uAmbient");
  p.fogColor = glGetUniformLocation(p.id, "uFogColor");
  p.fogDensity = glGetUniformLocation(p.id, "uFogDensity");
  p.camPos = glGetUniformLocation(p.id, "uCamPos");
  p.shadowMat = glGetUniformLocation(p.id, "uShadowMat");
  p.shadow = glGetUniformLocation(p.id, "uShadow");
  p.shadowLift = glGetUniformLocation(p.id, "uShadowLift");
  return true;
}

void SceneRenderer::upload(Mesh& m, PrimitiveShape s, bool coarse) {
  MeshData d = buildPrimitive(s, coarse);
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ebo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(float)),
               d.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(d.indices.size() * sizeof(uint32_t)), d.indices.data(),
               GL_STATIC_DRAW);
  // Six floats make 24 bytes per vertex, with the position at byte 0 and the normal at byte 12.
  const auto stride = static_cast<GLsizei>(6 * sizeof(float));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(3 * sizeof(float)));
  // The vertex array remembers the index buffer bound while it is bound, so it is released with
  // that buffer still in place; unbinding the buffer first would leave drawShape() without
  // indices.
  glBindVertexArray(0);
  m.indexCount = static_cast<int32_t>(d.indices.size());
}

// Variants 0, 1 and 2 follow the order of kVariants. The first one to fail ends the call before
// any mesh is uploaded. The shadow map is sized in render() instead, from that frame's settings.
bool SceneRenderer::init(GlApi api) {
  if (!compile(lit_, api, 0) || !compile(shadowed_, api, 1) || !compile(glow_, api, 2))
    return false;
  shadow_.setApi(api);
  for (std::size_t i = 0; i < meshes_.size(); ++i) {
    upload(meshes_[i], static_cast<PrimitiveShape>(i), false);
    upload(coarse_[i], static_cast<PrimitiveShape>(i), true);
  }
  return true;
}

const Camera* SceneRenderer::pickCamera(const World& world) {
  const Camera* best = nullptr;
  for (auto& o : world.objects()) {
    if (!o->activeInHierarchy()) continue;
    const Camera* c = o->getComponent<Camera>();
    if (c && c->isActiveAndEnabled() && (!best || c->depth > best->depth)) best = c;
  }
  return best;
}

bool SceneRenderer::cameraView(const Camera* cam, int width, int height, const ViewSettings& view,
                               CameraView& out) {
  if (!cam || width <= 0 || height <= 0) return false;
  const GameObject& co = cam->gameObject();
  // A camera at 60 degrees shows exactly the player's angle; one at 30 with a player setting of 90
  // gives 30 * 90 / 60 = 45. The clamp keeps the angle below 180, where a perspective projection
  // breaks down.
  const float fov = std::clamp(cam->fieldOfView * view.fieldOfView / 60.0f, 1.0f, 170.0f);
  // The near plane must stay above 0 for the perspective divide, and the far plane at least twice
  // as far, so the depth range cannot collapse: near 0 and far 0 become 0.001 and 0.002.
  out.nearClip = std::max(cam->nearClipPlane, 0.001f);
  out.farClip = std::max(cam->farClipPlane, out.nearClip * 2);
  out.viewProj = Mat4::perspective(fov, static_cast<float>(width) / static_cast<float>(height),
                                   out.nearClip, out.farClip) *
                 Mat4::view(co.position(), co.rotation());
  return true;
}

void SceneRenderer::warnShape(const std::string& shape, const std::string& where) {
  // One warning per unknown name for the renderer's lifetime, naming the first object met with it;
  // without the set the line would be logged every frame.
  if (!warned_.insert(shape).second) return;
  log_.warn("desktop: " + where + ": MeshRenderer shape \"" + shape +
            "\" is not box, sphere, capsule, cylinder or plane; drawn as a magenta box");
}

void SceneRenderer::gather(const World& world, const GameObject* cameraObject, const Vec3& eye) {
  draws_.clear();
  for (auto& o : world.objects()) {
    if (!o->activeInHierarchy()) continue;
    bool placed = false, carried = false;
    Mat4 objectMatrix;
    for (auto& c : o->components()) {
      if (&c->type() != meshType_ || !c->enabled()) continue;
      const auto& mr = static_cast<const MeshRenderer&>(*c);
      if (!placed) {
        objectMatrix = worldMatrix(*o);
        carried = carriedBy(*o, cameraObject);
        placed = true;
      }
      Draw& d = draws_.emplace_back();
      d.color = mr.color;
      if (!primitiveFromName(mr.shape, d.shape)) {
        warnShape(mr.shape, o->path());
        d.shape = PrimitiveShape::Box;
        d.color = kMissingShape;
      }
      d.model = objectMatrix * Mat4::trs(mr.center, mr.rotation, mr.size);
      d.centre = {d.model.at(0, 3), d.model.at(1, 3), d.model.at(2, 3)};
      float scale = 0;
      for (int col = 0; col < 3; ++col)
        scale = std::max(scale,
                         Vec3{d.model.at(0, col), d.model.at(1, col), d.model.at(2, col)}.length());
      d.radius = kShapeRadius[static_cast<std::size_t>(d.shape)] * scale;
      // Up to about 60 pixels across at 720 lines and a 60-degree view.
      d.coarse = d.radius < Vec3::distance(d.centre, eye) * kCoarseBelow;
      d.mirrored = determinant3(d.model) < 0;
      d.emissive = mr.emissive;
      d.caster = !mr.emissive && !carried;
    }
  }
}

void SceneRenderer::windFor(const Draw& d) {
  if (d.mirrored == mirroredWinding_) return;
  mirroredWinding_ = d.mirrored;
  glFrontFace(d.mirrored ? GL_CCW : GL_CW);
}

void SceneRenderer::drawShape(const Program& p, const Draw& d) {
  windFor(d);
  float nm[9];
  normalMatrix(d.model, nm);
  glUniformMatrix4fv(p.model, 1, GL_FALSE, d.model.m);
  glUniformMatrix3fv(p.normal, 1, GL_FALSE, nm);
  glUniform4f(p.color, d.color.r, d.color.g, d.color.b, d.color.a);
  const Mesh& m = (d.coarse ? coarse_ : meshes_)[static_cast<std::size_t>(d.shape)];
  glBindVertexArray(m.vao);
  glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr);
}

void SceneRenderer::render(const World& world, const Camera* cam, int width, int height,
                           const ViewSettings& view) {
  drawn_ = 0;
  shadowSize_ = 0;
  if (!meshType_) meshType_ = world.registry().find("MeshRenderer");
  const Color bg = cam ? cam->background : Color{0.05f, 0.05f, 0.06f, 1};
  GLint target = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
  auto clearView = [&] {
    glViewport(0, 0, width, height);
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  };
  if (!cam || !lit_.id || !meshType_ || width <= 0 || height <= 0) {
    clearView();
    return;
  }

  const GameObject& camObject = cam->gameObject();
  const Vec3 camPos = camObject.position();
  CameraView cv;
  cameraView(cam, width, height, view, cv);
  const Mat4& viewProj = cv.viewProj;

  // The first active directional light lights the scene and casts the shadows; without one,
  // light from above and no shadows.
  Vec3 lightDir = Vec3{0.3f, -1, 0.5f}.normalized();
  Quat lightRotation{};
  bool sun = false;
  Color lightColor{1, 1, 1, 1}, ambient{0.3f, 0.3f, 0.35f, 1};
  for (auto& o : world.objects()) {
    if (!o->activeInHierarchy()) continue;
    const Light* l = o->getComponent<Light>();
    if (!l || !l->isActiveAndEnabled() || l->kind != "directional") continue;
    lightDir = o->forward().normalized();
    lightRotation = o->rotation();
    lightColor = {l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity,
                  1};
    ambient = l->ambient;
    sun = true;
    break;
  }

  gather(world, &camObject, camPos);

  if (!shadowFailed_ && !shadow_.resize(std::max(view.shadowMapSize, 0))) shadowFailed_ = true;
  const bool shadows = sun && shadow_.size() > 0;
  if (shadows) {
    // Centred ahead of the viewer, where most of what is seen lies.
    const float radius = std::max(view.shadowRadius, 1.0f);
    shadow_.fit(lightRotation, camPos + camObject.forward() * (radius * 0.5f), radius);
    shadow_.begin();
    glDisable(GL_BLEND);
    mirroredWinding_ = false;
    const Frustum lightView(shadow_.lightViewProj());
    for (const Draw& d : draws_) {
      if (!d.caster || !lightView.mayContain(d.centre, d.radius)) continue;
      windFor(d);
      // Soft at the map's resolution, shadows never need the fine shapes.
      const Mesh& m = coarse_[static_cast<std::size_t>(d.shape)];
      shadow_.draw(d.model, m.vao, m.indexCount);
    }
    shadow_.end(static_cast<GLuint>(target), width, height);
    shadowSize_ = shadow_.size();
  }
  // Cleared only now: the software renderer draws each target's work when the target changes,
  // and a clear left waiting before the shadow pass would be drawn as a pass of its own.
  clearView();

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  // Only the faces turned towards the viewer: every shape is closed (the plane has a face either
  // way), and the software renderer pays for every pixel of a face that depth hides. Shapes wind
  // clockwise on screen seen from outside (see ShadowMap::begin()), mirrored ones the other way.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  mirroredWinding_ = false;
  glDisable(GL_BLEND);
  // The same view, light and fog for every program.
  for (const Program* p : {&lit_, &shadowed_, &glow_}) {
    glUseProgram(p->id);
    glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, viewProj.m);
    glUniform3f(p->lightDir, lightDir.x, lightDir.y, lightDir.z);
    glUniform3f(p->lightColor, lightColor.r, lightColor.g, lightColor.b);
    glUniform3f(p->ambient, ambient.r, ambient.g, ambient.b);
    // Fog is the sky's colour, so distant things fade into it.
    glUniform3f(p->fogColor, bg.r, bg.g, bg.b);
    glUniform1f(p->fogDensity, view.fogDensity);
    glUniform3f(p->camPos, camPos.x, camPos.y, camPos.z);
  }
  const Program& solid = shadows ? shadowed_ : lit_;
  glUseProgram(solid.id);
  if (shadows) {
    glUniform1i(solid.shadow, kShadowUnit);
    glUniformMatrix4fv(solid.shadowMat, 1, GL_FALSE, shadow_.worldToMap().m);
    glUniform1f(solid.shadowLift, shadow_.texelSize() * 1.5f);
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadow_.texture());
    glActiveTexture(GL_TEXTURE0);
  }
  const Frustum seen(viewProj);
  for (Draw& d : draws_) {
    // Glowing shapes are drawn twice below; left out here, they are also skipped there.
    if (!seen.mayContain(d.centre, d.radius)) {
      d.visible = false;
      continue;
    }
    d.visible = true;
    ++drawn_;
    if (!d.emissive) drawShape(solid, d);
  }

  // Glowing shapes last, hidden by what is in front. Their depth first, so that only the
  // nearest surface of each adds its colour (the far side of a sphere would double it); then
  // their colour added to what lies behind them.
  glUseProgram(glow_.id);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  for (const Draw& d : draws_)
    if (d.emissive && d.visible) drawShape(glow_, d);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glDepthMask(GL_FALSE);
  for (const Draw& d : draws_)
    if (d.emissive && d.visible) drawShape(glow_, d);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);

  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
}

}  // namespace sl
