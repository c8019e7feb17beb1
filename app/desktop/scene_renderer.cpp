#include "desktop/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>

#include "desktop/mat4.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/presentation.h"
#include "engine/world.h"

namespace sl {

namespace {

const char* const kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormal;
out vec3 vNormal;
out vec3 vWorld;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormal * aNormal;
  gl_Position = uViewProj * w;
}
)";

const char* const kFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
uniform vec3 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uCamPos;
out vec4 outColor;
void main() {
  vec3 n = normalize(vNormal);
  // A plane is seen from either side; closed shapes only show faces that face the camera anyway.
  if (dot(n, uCamPos - vWorld) < 0.0) n = -n;
  float diffuse = max(dot(n, -uLightDir), 0.0);
  vec3 lit = uColor * (uAmbient + uLightColor * diffuse);
  float d = length(vWorld - uCamPos) * uFogDensity;
  float visible = clamp(exp(-d * d), 0.0, 1.0);
  outColor = vec4(mix(uFogColor, lit, visible), 1.0);
}
)";

// Shown for a shape name that is not one of the primitives, so the mistake is seen.
constexpr Color kMissingShape{1, 0, 1, 1};

GLuint compileShader(GLenum kind, const char* src, std::string& error) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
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

// The 3x3 inverse transpose of the upper-left of `m`, for normals under any scale.
void normalMatrix(const Mat4& m, float out[9]) {
  const float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
  const float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
  const float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
  const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
  float det = a * A + b * B + c * C;
  if (std::fabs(det) < 1e-12f) det = 1e-12f;
  const float k = 1.0f / det;
  // The inverse transpose is the cofactor matrix over the determinant; written column by column.
  const float r[9] = {A * k, D * k, G * k, B * k, E * k, H * k, C * k, F * k, I * k};
  std::copy(r, r + 9, out);
}

Mat4 worldMatrix(const GameObject& o) {
  Mat4 local = Mat4::trs(o.localPosition(), o.localRotation(), o.localScale());
  return o.parent() ? worldMatrix(*o.parent()) * local : local;
}

}  // namespace

SceneRenderer::SceneRenderer(Log& log) : log_(log) {}

SceneRenderer::~SceneRenderer() {
  for (Mesh& m : meshes_) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ebo) glDeleteBuffers(1, &m.ebo);
  }
  if (program_) glDeleteProgram(program_);
}

bool SceneRenderer::compile() {
  std::string error;
  GLuint vs = compileShader(GL_VERTEX_SHADER, kVertex, error);
  GLuint fs = vs ? compileShader(GL_FRAGMENT_SHADER, kFragment, error) : 0;
  if (!vs || !fs) {
    log_.write("desktop: the scene shader does not compile: " + error);
    if (vs) glDeleteShader(vs);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[1024];
    glGetProgramInfoLog(program_, sizeof buf, nullptr, buf);
    log_.write(std::string("desktop: the scene shader does not link: ") + buf);
    return false;
  }
  uModel_ = glGetUniformLocation(program_, "uModel");
  uViewProj_ = glGetUniformLocation(program_, "uViewProj");
  uNormal_ = glGetUniformLocation(program_, "uNormal");
  uColor_ = glGetUniformLocation(program_, "uColor");
  uLightDir_ = glGetUniformLocation(program_, "uLightDir");
  uLightColor_ = glGetUniformLocation(program_, "uLightColor");
  uAmbient_ = glGetUniformLocation(program_, "uAmbient");
  uFogColor_ = glGetUniformLocation(program_, "uFogColor");
  uFogDensity_ = glGetUniformLocation(program_, "uFogDensity");
  uCamPos_ = glGetUniformLocation(program_, "uCamPos");
  return true;
}

void SceneRenderer::upload(PrimitiveShape s) {
  MeshData d = buildPrimitive(s);
  Mesh& m = meshes_[static_cast<std::size_t>(s)];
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
  const auto stride = static_cast<GLsizei>(6 * sizeof(float));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  m.indexCount = static_cast<int32_t>(d.indices.size());
}

bool SceneRenderer::init() {
  if (!compile()) return false;
  for (std::size_t i = 0; i < meshes_.size(); ++i) upload(static_cast<PrimitiveShape>(i));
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

bool SceneRenderer::cameraView(const World& world, int width, int height, const ViewSettings& view,
                               CameraView& out) {
  const Camera* cam = pickCamera(world);
  if (!cam || width <= 0 || height <= 0) return false;
  const GameObject& co = cam->gameObject();
  const float fov = std::clamp(cam->fieldOfView * view.fieldOfView / 60.0f, 1.0f, 170.0f);
  out.nearClip = std::max(cam->nearClipPlane, 0.001f);
  out.farClip = std::max(cam->farClipPlane, out.nearClip * 2);
  out.viewProj = Mat4::perspective(fov, static_cast<float>(width) / static_cast<float>(height),
                                   out.nearClip, out.farClip) *
                 Mat4::view(co.position(), co.rotation());
  return true;
}

void SceneRenderer::warnShape(const std::string& shape, const std::string& where) {
  if (!warned_.insert(shape).second) return;
  log_.write("desktop: " + where + ": MeshRenderer shape \"" + shape +
             "\" is not box, sphere, capsule, cylinder or plane; drawn as a magenta box");
}

void SceneRenderer::render(const World& world, int width, int height, const ViewSettings& view) {
  drawn_ = 0;
  if (!meshType_) meshType_ = world.registry().find("MeshRenderer");
  const Camera* cam = pickCamera(world);
  const Color bg = cam ? cam->background : Color{0.05f, 0.05f, 0.06f, 1};
  glViewport(0, 0, width, height);
  glClearColor(bg.r, bg.g, bg.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!cam || !program_ || !meshType_ || width <= 0 || height <= 0) return;

  const Vec3 camPos = cam->gameObject().position();
  CameraView cv;
  cameraView(world, width, height, view, cv);
  const Mat4& viewProj = cv.viewProj;

  // The first active directional light lights the scene; without one, light from above.
  Vec3 lightDir = Vec3{0.3f, -1, 0.5f}.normalized();
  Color lightColor{1, 1, 1, 1}, ambient{0.3f, 0.3f, 0.35f, 1};
  for (auto& o : world.objects()) {
    if (!o->activeInHierarchy()) continue;
    const Light* l = o->getComponent<Light>();
    if (!l || !l->isActiveAndEnabled() || l->kind != "directional") continue;
    lightDir = o->forward().normalized();
    lightColor = {l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity,
                  1};
    ambient = l->ambient;
    break;
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(program_);
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, viewProj.m);
  glUniform3f(uLightDir_, lightDir.x, lightDir.y, lightDir.z);
  glUniform3f(uLightColor_, lightColor.r, lightColor.g, lightColor.b);
  glUniform3f(uAmbient_, ambient.r, ambient.g, ambient.b);
  glUniform3f(uFogColor_, bg.r, bg.g, bg.b);
  glUniform1f(uFogDensity_, view.fogDensity);
  glUniform3f(uCamPos_, camPos.x, camPos.y, camPos.z);

  for (auto& o : world.objects()) {
    if (!o->activeInHierarchy()) continue;
    for (auto& c : o->components()) {
      if (&c->type() != meshType_ || !c->enabled()) continue;
      const auto& mr = static_cast<const MeshRenderer&>(*c);
      PrimitiveShape shape{};
      Color color = mr.color;
      if (!primitiveFromName(mr.shape, shape)) {
        warnShape(mr.shape, o->path());
        shape = PrimitiveShape::Box;
        color = kMissingShape;
      }
      const Mat4 model = worldMatrix(*o);
      float nm[9];
      normalMatrix(model, nm);
      glUniformMatrix4fv(uModel_, 1, GL_FALSE, model.m);
      glUniformMatrix3fv(uNormal_, 1, GL_FALSE, nm);
      glUniform3f(uColor_, color.r, color.g, color.b);
      const Mesh& m = meshes_[static_cast<std::size_t>(shape)];
      glBindVertexArray(m.vao);
      glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr);
      ++drawn_;
    }
  }
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
}

}  // namespace sl
