// requires: sl_desktop
// How the picture looks in real frames (Mesa's software renderer, off screen): the sun's
// shadows, fog into the sky, glowing shapes, the soldiers' figures, shapes seen with the faces
// turned away culled, and the interface's fills, blended or drawn over.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>

#include "desktop/client_config.h"
#include "desktop/primitive_mesh.h"
#include "desktop/scene_renderer.h"
#include "desktop/ui_layout.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "support/desktop_frames.h"

// Mesa and the D-Bus library keep allocations to process exit on purpose (the client tests).
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}

namespace sl::test {
namespace {

class DesktopLooks : public DesktopFrames {
 protected:
  /// The pixel where the scene's camera sees world point `p`, as the last frame drew it.
  bool pixelOf(const Vec3& p, int& x, int& y) {
    const Picture& pic = client->lastPicture();
    ViewSettings v;
    v.fieldOfView = static_cast<float>(client->settings().fieldOfView);
    CameraView cv;
    if (!SceneRenderer::cameraView(SceneRenderer::pickCamera(app->world()), pic.width, pic.height,
                                   v, cv))
      return false;
    const Vec3 ndc = cv.viewProj.transformPoint(p);
    x = static_cast<int>((ndc.x * 0.5f + 0.5f) * static_cast<float>(pic.width));
    y = static_cast<int>((0.5f - ndc.y * 0.5f) * static_cast<float>(pic.height));
    return x >= 0 && y >= 0 && x < pic.width && y < pic.height;
  }
  const uint8_t* at(const Vec3& p) {
    int x = 0, y = 0;
    EXPECT_TRUE(pixelOf(p, x, y)) << p.x << "," << p.y << "," << p.z << " is off screen";
    return px(std::clamp(x, 0, client->lastPicture().width - 1),
              std::clamp(y, 0, client->lastPicture().height - 1));
  }
  /// Whether some pixel within `r` of where `p` is seen passes `test`.
  template <class F>
  bool near(const Vec3& p, int r, F test) {
    int cx = 0, cy = 0;
    if (!pixelOf(p, cx, cy)) return false;
    const Picture& pic = client->lastPicture();
    for (int y = std::max(cy - r, 0); y <= std::min(cy + r, pic.height - 1); ++y)
      for (int x = std::max(cx - r, 0); x <= std::min(cx + r, pic.width - 1); ++x)
        if (test(px(x, y))) return true;
    return false;
  }
};

std::string rgb(const uint8_t* p) {
  std::string s = std::to_string(p[0]);
  s += ",";
  s += std::to_string(p[1]);
  s += ",";
  s += std::to_string(p[2]);
  return s;
}

// Seen from straight above; the sun comes down at 60 degrees towards +Z, so the pillar's
// shadow lies on the floor on its +Z side.
const char* kShadowScene = R"({"objects": [
  {"name": "Eye", "position": [0, 12, 0.3], "rotation": [90, 0, 0], "components": [
     {"type": "Camera", "background": [0.5, 0.6, 0.8]}]},
  {"name": "Sun", "rotation": [60, 0, 0], "components": [
     {"type": "Light", "intensity": 1, "ambient": [0.2, 0.2, 0.2]}]},
  {"name": "Floor", "scale": [3, 1, 3], "components": [
     {"type": "MeshRenderer", "shape": "plane", "color": [0.8, 0.8, 0.8]}]},
  {"name": "Pillar", "position": [0, 1, 0], "scale": [1, 2, 1], "components": [
     {"type": "MeshRenderer", "shape": "box", "color": [0.8, 0.2, 0.2]}]},
  {"name": "Tower", "position": [0, 3, -9], "scale": [1, 6, 1], "components": [
     {"type": "MeshRenderer", "shape": "box", "color": [0.8, 0.2, 0.2]}]}
]})";

TEST_F(DesktopLooks, TheSunsShadowDarkensTheFloorBehindABox) {
  start(kShadowScene);
  frames(2);
  EXPECT_EQ(client->renderer().shadowMapSizeLastFrame(), 384) << "the shipped setting";
  const Vec3 behind{0, 0, 1.1f}, sunSide{0, 0, -1.1f}, aside{2, 0, 1.1f};
  const uint8_t* shade = at(behind);
  const int shadeLevel = shade[1];
  const uint8_t* lit = at(sunSide);
  EXPECT_LT(shadeLevel * 2, lit[1]) << "shadow " << rgb(shade) << " lit " << rgb(lit);
  EXPECT_LT(shadeLevel * 2, at(aside)[1]) << "a spot beside the shadow is lit";
  // The shadow is the ambient light alone, not black.
  EXPECT_GT(shadeLevel, 20);
  // A tower out of view still throws its shadow into it.
  int tx = 0, ty = 0;
  EXPECT_FALSE(pixelOf({0, 6, -9}, tx, ty)) << "the tower's top is out of view";
  EXPECT_LT(at({0, 0, -5.5f})[1] * 2, at({2.5f, 0, -5.5f})[1]);
  // The pillar's sunlit top does not shadow itself.
  const uint8_t* top = at({0, 2, 0});
  EXPECT_GT(top[0], 180) << rgb(top);

  // Without the pillar the same spot is lit like the others.
  app->world().find("Pillar")->setActive(false);
  frames(1);
  EXPECT_NEAR(at(behind)[1], at(sunSide)[1], 6);
}

TEST_F(DesktopLooks, WithoutASunThereAreNoShadows) {
  start(kShadowScene);
  frames(1);
  GameObject* sun = app->world().find("Sun");
  ASSERT_TRUE(sun);
  sun->setActive(false);
  frames(1);
  EXPECT_EQ(client->renderer().shadowMapSizeLastFrame(), 0);
  EXPECT_NEAR(at({0, 0, 1.1f})[1], at({0, 0, -1.1f})[1], 6);
}

// The shadow pass culls by winding, so a shape wound the other way would cast from its lit side.
TEST(DesktopLooksGeometry, EveryTriangleWindsAboutItsOutwardNormalFineAndCoarse) {
  for (int i = 0; i < static_cast<int>(PrimitiveShape::Count) * 2; ++i) {
    const auto shape = static_cast<PrimitiveShape>(i / 2);
    const bool coarse = i % 2 == 1;
    const MeshData m = buildPrimitive(shape, coarse);
    if (coarse && (shape == PrimitiveShape::Sphere || shape == PrimitiveShape::Capsule ||
                   shape == PrimitiveShape::Cylinder)) {
      EXPECT_LE(m.indices.size() * 2, buildPrimitive(shape).indices.size())
          << "shape " << i / 2 << ": the coarse one has at most half the triangles";
    }
    int wound = 0;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
      const float* a = &m.vertices[m.indices[t] * 6];
      const float* b = &m.vertices[m.indices[t + 1] * 6];
      const float* c = &m.vertices[m.indices[t + 2] * 6];
      const Vec3 pa{a[0], a[1], a[2]}, pb{b[0], b[1], b[2]}, pc{c[0], c[1], c[2]};
      const Vec3 n = Vec3::cross(pb - pa, pc - pa);
      if (n.length() < 1e-6f) continue;  // the poles of a sphere
      const Vec3 normal{a[3] + b[3] + c[3], a[4] + b[4] + c[4], a[5] + b[5] + c[5]};
      EXPECT_GT(Vec3::dot(n, normal), 0)
          << "shape " << i / 2 << (coarse ? " coarse" : "") << " triangle " << t / 3;
      ++wound;
    }
    EXPECT_GT(wound, 0) << "shape " << i / 2;
  }
}

// Culling leaves a hole wherever a shape is open: every edge must be met by one running back.
TEST(DesktopLooksGeometry, EveryShapeIsClosedFineAndCoarse) {
  // Positions rounded to a grid, so the seam of a surface of revolution meets itself.
  auto key = [](const float* v) {
    auto q = [](float f) { return static_cast<long>(std::lround(f * 1000)); };
    return std::make_tuple(q(v[0]), q(v[1]), q(v[2]));
  };
  for (int i = 0; i < static_cast<int>(PrimitiveShape::Count) * 2; ++i) {
    const MeshData m = buildPrimitive(static_cast<PrimitiveShape>(i / 2), i % 2 == 1);
    using Point = decltype(key(nullptr));
    std::map<std::pair<Point, Point>, int> edges;  // directed edge: times seen forward - back
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3)
      for (int k = 0; k < 3; ++k) {
        const Point a = key(&m.vertices[m.indices[t + k] * 6]);
        const Point b = key(&m.vertices[m.indices[t + (k + 1) % 3] * 6]);
        if (a == b) continue;  // the collapsed side of a triangle at a pole
        if (a < b)
          ++edges[{a, b}];
        else
          --edges[{b, a}];
      }
    int open = 0;
    for (const auto& [edge, balance] : edges) open += balance != 0;
    EXPECT_EQ(open, 0) << "shape " << i / 2 << (i % 2 ? " coarse" : "") << " has open edges";
  }
}

TEST(DesktopLooksConfig, ShadowMapSizeIsReadAndBadValuesKeepTheDefault) {
  struct Case {
    const char* json;
    int size;
    bool complaint;
  };
  const Case cases[] = {
      {R"({"shadowMapSize": 1024})", 1024, false}, {R"({"shadowMapSize": 0})", 0, false},
      {R"({"shadowMapSize": -1})", 384, true},     {R"({"shadowMapSize": 100000})", 384, true},
      {R"({"shadowMapSize": 512.5})", 384, true},  {R"({"shadowMapSize": "big"})", 384, true},
  };
  TempDir dir;
  for (const Case& c : cases) {
    Log log;
    ClientConfig config;
    config.load(dir.write("desktop.json", c.json), log);
    EXPECT_EQ(config.shadowMapSize, c.size) << c.json;
    const bool complained = std::any_of(log.lines().begin(), log.lines().end(), [](auto& l) {
      return l.find("\"shadowMapSize\" must be") != std::string::npos;
    });
    EXPECT_EQ(complained, c.complaint) << c.json;
  }
}

// Three dark boxes straight ahead at growing distances, in front of an orange sky.
const char* kFogScene = R"({"objects": [
  {"name": "Eye", "components": [
     {"type": "Camera", "background": [0.9, 0.6, 0.3]}]},
  {"name": "Sun", "rotation": [50, 30, 0], "components": [
     {"type": "Light", "intensity": 1, "ambient": [0.3, 0.3, 0.3]}]},
  {"name": "Near", "position": [-1.5, 0, 6], "components": [
     {"type": "MeshRenderer", "shape": "box", "color": [0.1, 0.1, 0.5]}]},
  {"name": "Middle", "position": [0, 0, 150], "scale": [20, 20, 1], "components": [
     {"type": "MeshRenderer", "shape": "box", "color": [0.1, 0.1, 0.5]}]},
  {"name": "Far", "position": [0, 60, 400], "scale": [60, 60, 1], "components": [
     {"type": "MeshRenderer", "shape": "box", "color": [0.1, 0.1, 0.5]}]}
]})";

TEST_F(DesktopLooks, FogFadesDistantThingsIntoTheSky) {
  start(kFogScene);
  frames(2);
  const int sky[3] = {230, 153, 77};
  auto offSky = [&](const uint8_t* p) {
    int d = 0;
    for (int i = 0; i < 3; ++i) d = std::max(d, std::abs(p[i] - sky[i]));
    return d;
  };
  const uint8_t* skyPx = px(5, 5);
  EXPECT_LE(offSky(skyPx), 2) << rgb(skyPx);
  const int nearOff = offSky(at({-1.5f, 0, 5.5f}));
  const int middleOff = offSky(at({0, 0, 149.5f}));
  const int farOff = offSky(at({0, 60, 399.5f}));
  EXPECT_GT(nearOff, 120);
  EXPECT_LT(middleOff, nearOff * 9 / 10);
  EXPECT_GT(middleOff, farOff + 40);
  EXPECT_LT(farOff, 25) << "at 400 units a box is nearly the sky's colour";
}

// No light at all, so only what glows shows.
const char* kDarkScene = R"({"objects": [
  {"name": "Eye", "position": [0, 0, -5], "components": [
     {"type": "Camera", "background": [0, 0, 0]}]},
  {"name": "Sun", "rotation": [50, 30, 0], "components": [
     {"type": "Light", "intensity": 0, "ambient": [0, 0, 0]}]},
  {"name": "Gun", "components": [
     {"type": "MeshRenderer", "shape": "sphere", "color": [1, 0.85, 0.3], "center": [1.2, 0, 0],
      "emissive": true}]},
  {"name": "Dull", "position": [-1.2, 0, 0], "components": [
     {"type": "MeshRenderer", "shape": "sphere", "color": [1, 0.85, 0.3]}]},
  {"name": "Cover", "position": [1.2, 0, -2], "scale": [0.3, 0.3, 0.3], "components": [
     {"type": "MeshRenderer", "shape": "box", "color": [1, 1, 1]}]},
  {"name": "Behind", "position": [0, 0, -9], "components": [
     {"type": "MeshRenderer", "shape": "sphere", "color": [1, 1, 1], "emissive": true}]}
]})";

TEST_F(DesktopLooks, AGlowingFlashIsBrightInTheDark) {
  start(kDarkScene);
  frames(2);
  // The flash sits where its part is placed, not at its object, in its own colour.
  const uint8_t* flash = at({1.2f, 0.38f, 0});
  EXPECT_GT(flash[0], 230) << rgb(flash);
  EXPECT_GT(flash[1], 190) << rgb(flash);
  EXPECT_GT(flash[2], 50) << rgb(flash);
  EXPECT_LT(flash[2], 110) << rgb(flash);
  EXPECT_LT(at({0, 0, 0})[0], 10) << "nothing is drawn at the object itself";
  EXPECT_LT(at({-1.2f, 0, 0})[0], 10) << "the same colour unlit is dark";
  // What stands in front of a flash hides it.
  EXPECT_LT(at({1.2f, 0, -2})[0], 10);
  EXPECT_EQ(client->renderer().drawnLastFrame(), 3) << "what is behind the camera is skipped";
}

bool skin(const uint8_t* p) {
  return p[0] > 90 && p[0] > p[1] && p[1] > p[2] && p[0] - p[2] > 40;
}
bool uniformGreen(const uint8_t* p) {
  return p[1] > p[0] && p[0] > p[2] && p[1] - p[2] > 20;
}

TEST_F(DesktopLooks, ASoldierReadsAsAFigureFromThePlayersEyes) {
  ASSERT_TRUE(startShipped("arena")) << "no scene arena in " SL_CONTENT_DIR "/build.json";
  frames(3);
  GameObject* target = app->world().findByPath("Target");
  ASSERT_TRUE(target);
  const GameObject* head = target->find("Head");
  const GameObject* body = target->find("Body");
  ASSERT_TRUE(head && body);
  // A face under the helmet, a uniform below it, and arms either side of the chest.
  EXPECT_TRUE(near(head->position(), 1, skin)) << rgb(at(head->position()));
  EXPECT_TRUE(near(body->position(), 1, uniformGreen)) << rgb(at(body->position()));
  for (float side : {-0.38f, 0.38f}) {
    const Vec3 arm = target->transformPoint({side, 1.25f, 0});
    EXPECT_TRUE(near(arm, 1, uniformGreen)) << side << ": " << rgb(at(arm));
  }
  int hx = 0, hy = 0, bx = 0, by = 0;
  ASSERT_TRUE(pixelOf(head->position(), hx, hy));
  ASSERT_TRUE(pixelOf(body->position(), bx, by));
  EXPECT_LT(hy, by) << "the head is above the torso";
}

// The camera looks along +Z between a box and its mirror image (scale -1 on x); a plane hangs
// above, seen from below.
const char* kCullScene = R"({"objects": [
  {"name": "Eye", "components": [
     {"type": "Camera", "background": [0.2, 0.4, 0.9]}]},
  {"name": "Sun", "rotation": [50, 30, 0], "components": [
     {"type": "Light", "intensity": 1, "ambient": [0.3, 0.3, 0.3]}]},
  {"name": "Box", "position": [2, 0, 8], "components": [
     {"type": "MeshRenderer", "shape": "box", "color": [0.2, 0.8, 0.2]}]},
  {"name": "Mirrored", "position": [-2, 0, 8], "scale": [-1, 1, 1], "components": [
     {"type": "MeshRenderer", "shape": "box", "color": [0.2, 0.8, 0.2]}]},
  {"name": "Ceiling", "position": [0, 3, 12], "scale": [0.2, 1, 0.2], "components": [
     {"type": "MeshRenderer", "shape": "plane", "color": [1, 0.1, 0.1]}]}
]})";

TEST_F(DesktopLooks, CullingTheFacesTurnedAwayKeepsEveryShapeWhole) {
  start(kCullScene);
  frames(2);
  // Near the top of the front face the sight line, once through it, leaves by the top face:
  // drawn inside out, the mirrored box would show that face's unlit inside there.
  for (float y : {0.42f, 0.0f, -0.42f}) {
    const uint8_t* plain = at({2, y, 7.5f});
    const uint8_t* mirrored = at({-2, y, 7.5f});
    EXPECT_GT(plain[1], 90) << y << ": " << rgb(plain);
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(mirrored[c], plain[c], 3) << y << ": " << rgb(mirrored) << " " << rgb(plain);
  }
  // A plane shows from below: unlit there, in its colour under the ambient light, not the sky.
  const uint8_t* ceiling = at({0, 3, 12});
  EXPECT_GT(ceiling[0], 50) << rgb(ceiling);
  EXPECT_LT(ceiling[2], 40) << rgb(ceiling);
}

// A dark opaque backdrop over the window; on it a half-transparent red panel, an opaque green
// square and its twin a step short of opaque (both with edges on half pixels at 640 x 360), and a
// blue panel under an opaque cover, its label reaching out above and below the cover.
const char* kFillScene = R"({"objects": [
  {"name": "Ui", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
   "children": [
    {"name": "Backdrop", "components": [
       {"type": "RectLayout", "stretch": true}, {"type": "Image", "color": [0.2, 0.2, 0.2, 1]}]},
    {"name": "Glass", "components": [
       {"type": "RectLayout", "anchor": [0, 0], "pivot": [0, 0], "offset": [100, 100],
        "size": [200, 200]},
       {"type": "Image", "color": [1, 0, 0, 0.5]}]},
    {"name": "Solid", "components": [
       {"type": "RectLayout", "anchor": [0, 0], "pivot": [0, 0], "offset": [401, 401],
        "size": [101, 101]},
       {"type": "Image", "color": [0, 1, 0, 1]}]},
    {"name": "Twin", "components": [
       {"type": "RectLayout", "anchor": [0, 0], "pivot": [0, 0], "offset": [801, 401],
        "size": [101, 101]},
       {"type": "Image", "color": [0, 1, 0, 0.996]}]},
    {"name": "Under", "components": [
       {"type": "RectLayout", "anchor": [0, 0], "pivot": [0, 0], "offset": [900, 100],
        "size": [60, 60]},
       {"type": "Image", "color": [0, 0, 1, 1]},
       {"type": "Text", "text": "A B C D E F G H", "fontSize": 40, "color": [1, 1, 1, 1]}]},
    {"name": "Cover", "components": [
       {"type": "RectLayout", "anchor": [0, 0], "pivot": [0, 0], "offset": [880, 80],
        "size": [100, 100]},
       {"type": "Image", "color": [0.5, 0.5, 0, 1]}]}
  ]}
]})";

TEST_F(DesktopLooks, InterfaceFillsBlendCoverAndKeepTheirEdges) {
  start(kFillScene);
  frames(2);
  // Half of the red over the backdrop's 51.
  const uint8_t* glass = px(100, 260);
  EXPECT_NEAR(glass[0], 153, 1) << rgb(glass);
  EXPECT_NEAR(glass[1], 26, 1) << rgb(glass);
  // Drawn over or blended, a rectangle covers the same pixels: edges at 200.5 and 251 across
  // (which side takes the pixel centred on an edge is the rasteriser's rule), the twin 200
  // pixels to the right.
  auto green = [&](int x, int y) { return px(x, y)[1] > 128; };
  auto span = [&](bool across, int at, int from, int to) {
    int first = -1, last = -1;
    for (int i = from; i < to; ++i)
      if (across ? green(i, at) : green(at, i)) {
        if (first < 0) first = i;
        last = i;
      }
    return std::make_pair(first, last);
  };
  const auto solidAcross = span(true, 130, 180, 280), twinAcross = span(true, 130, 380, 480);
  const auto solidDown = span(false, 225, 90, 180), twinDown = span(false, 425, 90, 180);
  EXPECT_NEAR(solidAcross.first, 200.5, 0.5);
  EXPECT_EQ(solidAcross.second, 250);
  EXPECT_EQ(twinAcross.first, solidAcross.first + 200);
  EXPECT_EQ(twinAcross.second, solidAcross.second + 200);
  EXPECT_EQ(solidDown, twinDown);
  EXPECT_GT(solidDown.second - solidDown.first, 40);
  // The cover hides the blue panel, but not the parts of its label that reach past the cover.
  const uint8_t* cover = px(465, 295);
  EXPECT_NEAR(cover[0], 128, 1) << rgb(cover);
  EXPECT_EQ(cover[2], 0) << rgb(cover);
  int label = 0;
  for (int y = 200; y < 360; ++y)
    for (int x = 440; x < 490; ++x) {
      const bool outside = y < 270 || y >= 320;
      const uint8_t* p = px(x, y);
      label += outside && p[0] > 150 && p[1] > 150 && p[2] > 150;
    }
  EXPECT_GT(label, 10) << "the label's lines above and below the cover show";
}

// Which elements the painter may leave out: only those an opaque unturned rectangle drawn after
// them wholly covers, with everything they draw.
TEST(DesktopLooksInterface, OnlyWhatAnOpaqueRectangleAboveWhollyCoversIsLeftOut) {
  struct Case {
    const char* what;
    PixelRect under;  ///< around all the first element draws
    PixelRect cover;  ///< the second element's rectangle
    float alpha;      ///< of the cover's colour
    float fill;       ///< of the cover's image
    float dimmed;     ///< the cover element's opacity
    bool turned;      ///< the cover turned
    bool coverFirst;  ///< the cover drawn before the other
    bool hidden;
  };
  const Case cases[] = {
      {"inside", {10, 10, 20, 20}, {0, 0, 50, 50}, 1, 1, 1, false, false, true},
      {"the same rectangle", {0, 0, 50, 50}, {0, 0, 50, 50}, 1, 1, 1, false, false, true},
      {"reaching out", {10, 10, 20, 45}, {0, 0, 50, 50}, 1, 1, 1, false, false, false},
      {"under glass", {10, 10, 20, 20}, {0, 0, 50, 50}, 0.99f, 1, 1, false, false, false},
      {"nearly opaque rounds up",
       {10, 10, 20, 20},
       {0, 0, 50, 50},
       0.999f,
       1,
       1,
       false,
       false,
       true},
      {"a bar partly filled", {10, 10, 20, 20}, {0, 0, 50, 50}, 1, 0.5f, 1, false, false, false},
      {"a dimmed button", {10, 10, 20, 20}, {0, 0, 50, 50}, 1, 1, 0.4f, false, false, false},
      {"turned", {10, 10, 20, 20}, {0, 0, 50, 50}, 1, 1, 1, true, false, false},
      {"drawn below", {10, 10, 20, 20}, {0, 0, 50, 50}, 1, 1, 1, false, true, false},
  };
  for (const Case& c : cases) {
    Image coverImage;
    coverImage.color = {1, 1, 1, c.alpha};
    coverImage.fillAmount = c.fill;
    Image underImage;
    UiElement under, cover;
    under.rect = c.under;
    under.image = &underImage;
    cover.rect = c.cover;
    cover.image = &coverImage;
    cover.alpha = c.dimmed;
    cover.turned = c.turned;
    std::vector<UiElement> elements = {under, cover};
    std::vector<PixelRect> extents = {c.under, c.cover};
    if (c.coverFirst) {
      std::swap(elements[0], elements[1]);
      std::swap(extents[0], extents[1]);
    }
    std::vector<unsigned char> hidden;
    std::vector<PixelRect> scratch;
    const int count = markHidden(elements, extents, hidden, scratch);
    const std::size_t underAt = c.coverFirst ? 1 : 0;
    EXPECT_EQ(hidden[underAt] != 0, c.hidden) << c.what;
    EXPECT_EQ(hidden[1 - underAt], 0) << c.what << ": nothing lies over the cover";
    EXPECT_EQ(count, c.hidden ? 1 : 0) << c.what;
  }
}

}  // namespace
}  // namespace sl::test
