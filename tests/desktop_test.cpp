// requires: sl_desktop
// The desktop client: its flags, settings, key bindings and interface layout without a window,
// then real frames drawn by Mesa's software renderer with SDL's off-screen video driver, checked
// pixel by pixel, and the executable itself running a console script before its first frame.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "common/application.h"
#include "desktop/audio_player.h"
#include "desktop/client_options.h"
#include "desktop/client_script.h"
#include "desktop/client_settings.h"
#include "desktop/desktop_client.h"
#include "desktop/frame_stats.h"
#include "desktop/input_bindings.h"
#include "desktop/mat4.h"
#include "desktop/primitive_mesh.h"
#include "desktop/scene_renderer.h"
#include "desktop/screenshot.h"
#include "desktop/ui_focus.h"
#include "desktop/ui_layout.h"
#include "engine/object.h"
#include "engine/presentation.h"
#include "engine/ui.h"
#include "store/pref_store.h"
#if __has_include("services/simulated_ad_service.h")
#include "services/simulated_ad_service.h"
#define SL_TEST_HAVE_ADS 1
#endif
#include "support/client_spawn.h"
#include "support/desktop_frames.h"
#include "support/shell_run.h"
#include "support/shipped_bindings.h"
#include "support/test_support.h"

extern char** environ;

// Mesa and the D-Bus library keep allocations to process exit on purpose.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}

namespace sl {
namespace {

using test::Clicks;
using test::DesktopFrames;
using test::readText;
using test::registerTestTypes;

// ---------------------------------------------------------------------------------------------
// Flags

struct FlagCase {
  std::vector<const char*> args;
  bool ok;
  std::string errorPart;
};

TEST(DesktopOptions, ParsesEveryFlagAndRefusesBadOnes) {
  ClientOptions o;
  std::string error;
  const char* good[] = {"strikeline",   "--fullscreen", "--size",   "1600x900",  "--scene",
                        "arena",        "--prefs",      "/tmp/p",   "--frames",  "30",
                        "--screenshot", "a.png",        "--seed",   "7",         "--log",
                        "l.txt",        "--timing",     "--script", "s.console", "--gles"};
  ASSERT_TRUE(parseClientOptions(static_cast<int>(std::size(good)), good, o, error)) << error;
  EXPECT_EQ(o.fullscreen, true);
  EXPECT_EQ(o.width, 1600);
  EXPECT_EQ(o.height, 900);
  EXPECT_EQ(o.scene, "arena");
  EXPECT_EQ(o.prefs, "/tmp/p");
  EXPECT_EQ(o.frames, 30);
  EXPECT_EQ(o.screenshot, "a.png");
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.logFile, "l.txt");
  EXPECT_TRUE(o.timing);
  EXPECT_EQ(o.script, "s.console");
  EXPECT_TRUE(o.gles);
  EXPECT_FALSE(ClientOptions{}.gles) << "desktop OpenGL unless asked";

  const FlagCase cases[] = {
      {{"s", "--windowed"}, true, ""},
      {{"s", "--bogus"}, false, "unknown flag --bogus"},
      {{"s", "--size"}, false, "--size needs a value"},
      {{"s", "--size", "1280"}, false, "WIDTHxHEIGHT"},
      {{"s", "--size", "10x10"}, false, "WIDTHxHEIGHT"},
      {{"s", "--size", "1280x720x3"}, false, "WIDTHxHEIGHT"},
      {{"s", "--frames", "0"}, false, "positive"},
      {{"s", "--frames", "12abc"}, false, "positive"},
      {{"s", "--seed", "-1"}, false, "non-negative"},
      {{"s", "--scene", ""}, false, "build position or a scene name"},
      {{"s", "--script"}, false, "--script needs a value"},
      {{"s", "--script", ""}, false, "console script file"},
  };
  for (const FlagCase& c : cases) {
    ClientOptions oc;
    std::string e;
    bool ok = parseClientOptions(static_cast<int>(c.args.size()), c.args.data(), oc, e);
    EXPECT_EQ(ok, c.ok) << c.args[1];
    if (!c.ok) {
      EXPECT_NE(e.find(c.errorPart), std::string::npos) << e;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Settings in the preference store

TEST(DesktopSettings, DefaultsClampingAndRoundTrip) {
  test::TempDir dir;
  Log log;
  PrefStore store(dir.path() / "prefs.sqlite3", log);
  ClientSettings s;
  s.load(store);
  EXPECT_EQ(s.mouseSensitivity, 15);
  EXPECT_EQ(s.width, 1280);
  EXPECT_FALSE(s.fullscreen);

  // Values from an older or edited store are held to their ranges, not trusted.
  store.set("desktop_mouse_sensitivity", 100000);
  store.set("desktop_field_of_view", -5);
  store.set("desktop_master_volume", 250);
  s.load(store);
  EXPECT_EQ(s.mouseSensitivity, 200);
  EXPECT_EQ(s.fieldOfView, 40);
  EXPECT_EQ(s.masterVolume, 100);

  ClientSettings t;
  t.mouseSensitivity = 42;
  t.invertY = true;
  t.fieldOfView = 90;
  t.masterVolume = 10;
  t.fullscreen = true;
  t.width = 1920;
  t.height = 1080;
  t.frameCap = 144;
  t.save(store);
  ASSERT_TRUE(store.commit());
  PrefStore reopened(dir.path() / "prefs.sqlite3", log);
  ClientSettings u;
  u.load(reopened);
  EXPECT_EQ(u.mouseSensitivity, 42);
  EXPECT_TRUE(u.invertY);
  EXPECT_EQ(u.fieldOfView, 90);
  EXPECT_EQ(u.masterVolume, 10);
  EXPECT_TRUE(u.fullscreen);
  EXPECT_EQ(u.width, 1920);
  EXPECT_EQ(u.height, 1080);
  EXPECT_EQ(u.frameCap, 144);
  EXPECT_FLOAT_EQ(u.degreesPerPixel(), 0.42f);
}

// ---------------------------------------------------------------------------------------------
// Key bindings

class DesktopBindings : public test::ShippedBindingsTest {};

TEST_F(DesktopBindings, ShippedTableBindsEveryAction) {
  for (int i = 0; i < static_cast<int>(Action::Count); ++i)
    EXPECT_TRUE(b.bound(static_cast<Action>(i))) << actionName(static_cast<Action>(i));
}

TEST_F(DesktopBindings, KeysButtonsAndWheelReachTheInput) {
  b.key(SDLK_w, true, in);
  b.applyMove(in);
  EXPECT_FLOAT_EQ(in.move.y, 1);
  EXPECT_FLOAT_EQ(in.move.x, 0);
  b.key(SDLK_d, true, in);
  b.applyMove(in);
  EXPECT_NEAR(in.move.x, 0.7071f, 1e-3f);  // a diagonal is no faster
  EXPECT_NEAR(in.move.y, 0.7071f, 1e-3f);
  // Two keys hold one direction: it ends when the last lets go.
  b.key(SDLK_UP, true, in);
  b.key(SDLK_w, false, in);
  b.key(SDLK_d, false, in);
  b.applyMove(in);
  EXPECT_FLOAT_EQ(in.move.y, 1);
  b.key(SDLK_UP, false, in);
  b.applyMove(in);
  EXPECT_FLOAT_EQ(in.move.y, 0);

  b.mouseButton(SDL_BUTTON_LEFT, true, in);
  EXPECT_TRUE(in.pressed(Action::Fire));
  EXPECT_TRUE(in.held(Action::Fire));
  b.mouseButton(SDL_BUTTON_LEFT, false, in);
  EXPECT_TRUE(in.released(Action::Fire));
  b.key(SDLK_3, true, in);
  EXPECT_TRUE(in.pressed(Action::Weapon3));
  b.key(SDLK_ESCAPE, true, in);
  EXPECT_TRUE(in.pressed(Action::Pause));

  in.endFrame();
  b.wheel(1, in);
  EXPECT_FLOAT_EQ(in.wheel, 1);
  EXPECT_TRUE(in.pressed(Action::NextWeapon));
  EXPECT_FALSE(in.held(Action::NextWeapon));  // a wheel step is a tap
  b.wheel(-1, in);
  EXPECT_TRUE(in.pressed(Action::PrevWeapon));

  EXPECT_EQ(b.key(SDLK_F1, true, in), ClientCommand::Settings);
  EXPECT_EQ(b.key(SDLK_F12, true, in), ClientCommand::Screenshot);

  b.key(SDLK_LSHIFT, true, in);
  b.key(SDLK_a, true, in);
  b.releaseAll(in);
  b.applyMove(in);
  EXPECT_FALSE(in.held(Action::Sprint));
  EXPECT_FLOAT_EQ(in.move.x, 0);
}

TEST(DesktopBindingTable, BadEntriesAreRefusedWithTheirName) {
  struct Case {
    const char* json;
    const char* errorPart;
  };
  const Case cases[] = {
      {R"({"actions": {"shoot": ["Mouse Left"]}})", "actions.shoot: no such action"},
      {R"({"actions": {"fire": ["Mouse Sideways"]}})", "unknown input \"Mouse Sideways\""},
      {R"({"actions": {"fire": "Mouse Left"}})", "must be a list"},
      {R"({"move": {"up": ["W"]}})", "forward, back, left and right"},
      {R"({"client": {"quit": ["F10"]}})", "settings and screenshot"},
      {R"({"keys": {}})", "unknown section"},
      {R"([1, 2])", "JSON object"},
  };
  for (const Case& c : cases) {
    InputBindings b;
    std::string error;
    ASSERT_TRUE(b.load(nlohmann::json::parse(R"({"actions": {"jump": ["Space"]}})"), error));
    EXPECT_FALSE(b.load(nlohmann::json::parse(c.json), error)) << c.json;
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    EXPECT_TRUE(b.bound(Action::Jump)) << "a refused table leaves the old one in place";
  }
}

// ---------------------------------------------------------------------------------------------
// Interface layout and hit testing

const char* kUiScene = R"({"objects": [
  {"name": "Counter", "components": [{"type": "Clicks"}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
   "children": [
     {"name": "TopLeft", "components": [
        {"type": "RectLayout", "anchor": [0, 1], "pivot": [0, 1], "offset": [20, -10], "size": [200, 50]},
        {"type": "Text", "text": "hello"}]},
     {"name": "Go", "components": [
        {"type": "RectLayout", "anchor": [0.5, 0.5], "size": [200, 80]},
        {"type": "Button", "onClick": [{"target": "Counter", "component": "Clicks", "op": "Hit"}]}],
      "children": [
        {"name": "Icon", "components": [
           {"type": "RectLayout", "size": [40, 40]}, {"type": "Image", "color": [1, 1, 1, 1]}]}]},
     {"name": "Locked", "components": [
        {"type": "RectLayout", "anchor": [0.5, 0.2], "size": [200, 80]},
        {"type": "Button", "interactable": false}],
      "children": [{"name": "Label", "components": [{"type": "Text", "text": "locked"}]}]},
     {"name": "Flash", "active": false, "components": [
        {"type": "RectLayout", "stretch": true}, {"type": "Image", "color": [1, 0, 0, 1]}]},
     {"name": "Panel", "active": false, "components": [
        {"type": "RectLayout", "size": [600, 300]}, {"type": "Image", "color": [0, 0, 0, 0.8]}],
      "children": [{"name": "Close", "components": [
        {"type": "RectLayout", "offset": [0, -100], "size": [100, 40]}, {"type": "Button"}]}]},
     {"name": "Cover", "active": false, "components": [
        {"type": "RectLayout", "stretch": true},
        {"type": "Image", "color": [0, 0, 0, 0.5], "takesPointer": true}]}
   ]}
]})";

class DesktopLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTestTypes(f.registry);
    f.writeScenes({{"ui", kUiScene}});
    f.make();
    ASSERT_TRUE(f.world->loadScene(0));
    f.frames(1);
  }
  const UiElement* element(const std::string& name) const {
    for (const UiElement& e : layout.elements())
      if (e.object->name() == name) return &e;
    return nullptr;
  }
  test::WorldFixture f;
  UiLayout layout;
};

TEST_F(DesktopLayout, RectanglesFollowAnchorsPivotsAndScale) {
  EXPECT_FLOAT_EQ(UiLayout::canvasScale({1280, 720}, {1280, 720}), 1);
  EXPECT_FLOAT_EQ(UiLayout::canvasScale({1280, 720}, {640, 360}), 0.5f);
  EXPECT_FLOAT_EQ(UiLayout::canvasScale({1280, 720}, {2560, 720}), std::sqrt(2.0f));

  layout.build(*f.world, 1280, 720);
  const UiElement* tl = element("TopLeft");
  ASSERT_TRUE(tl);
  EXPECT_FLOAT_EQ(tl->rect.x, 20);
  EXPECT_FLOAT_EQ(tl->rect.y, 10);  // y grows downward on screen
  EXPECT_FLOAT_EQ(tl->rect.w, 200);
  EXPECT_FLOAT_EQ(tl->rect.h, 50);
  const UiElement* go = element("Go");
  ASSERT_TRUE(go);
  EXPECT_FLOAT_EQ(go->rect.x, 540);
  EXPECT_FLOAT_EQ(go->rect.y, 320);
  EXPECT_FALSE(element("Cover")) << "inactive objects are not laid out";

  // Half the window: everything at half size, in the same place relative to the window.
  layout.build(*f.world, 640, 360);
  go = element("Go");
  ASSERT_TRUE(go);
  EXPECT_FLOAT_EQ(go->rect.x, 270);
  EXPECT_FLOAT_EQ(go->rect.w, 100);
  EXPECT_FLOAT_EQ(go->scale, 0.5f);
}

TEST_F(DesktopLayout, ClicksFindTheTopmostButtonThroughItsImages) {
  layout.build(*f.world, 1280, 720);
  Button* go = f.world->find("Canvas/Go")->getComponent<Button>();
  EXPECT_EQ(layout.buttonAt(545, 325), go);
  EXPECT_EQ(layout.buttonAt(640, 360), go) << "the icon on the button passes the click to it";
  EXPECT_EQ(layout.buttonAt(10, 700), nullptr);
  EXPECT_FALSE(layout.covers(10, 700));

  const UiElement* locked = element("Locked");
  ASSERT_TRUE(locked);
  EXPECT_LT(locked->alpha, 1) << "a button that cannot be pressed is drawn dimmed";
  EXPECT_LT(element("Label")->alpha, 1) << "and so is what is drawn on it";
  Button* lockedButton = locked->button;
  EXPECT_EQ(layout.buttonAt(640, 576), lockedButton);
  EXPECT_FALSE(lockedButton->clickable());

  // A decoration over everything, even opaque, lets every click through: to the button
  // beneath, or to the view.
  f.world->findByPath("Canvas/Flash")->setActive(true);
  layout.build(*f.world, 1280, 720);
  EXPECT_EQ(layout.buttonAt(545, 325), go);
  EXPECT_FALSE(layout.covers(10, 700));
  EXPECT_FALSE(layout.covers(640, 100));

  // A panel's backdrop holds its own buttons and keeps the clicks from what lies beneath it;
  // outside the panel the view is open.
  f.world->findByPath("Canvas/Panel")->setActive(true);
  layout.build(*f.world, 1280, 720);
  EXPECT_EQ(layout.buttonAt(545, 325), nullptr);
  EXPECT_TRUE(layout.covers(545, 325));
  EXPECT_EQ(layout.buttonAt(640, 460), f.world->find("Canvas/Panel/Close")->getComponent<Button>());
  EXPECT_FALSE(layout.covers(10, 700));

  // An image marked to take the pointer does so with no button in it.
  f.world->findByPath("Canvas/Cover")->setActive(true);
  layout.build(*f.world, 1280, 720);
  EXPECT_EQ(layout.buttonAt(640, 360), nullptr);
  EXPECT_TRUE(layout.covers(10, 700));
}

// ---------------------------------------------------------------------------------------------
// Keyboard focus

// Three buttons in each of two rows, and a wide one under them all (window pixels, y down).
const PixelRect kGrid[] = {{0, 0, 100, 40},   {150, 0, 100, 40},   {300, 0, 100, 40},
                           {0, 100, 100, 40}, {150, 100, 100, 40}, {300, 100, 100, 40},
                           {0, 200, 400, 40}};

struct FocusCase {
  int from;
  FocusMove move;
  int to;
};

TEST(DesktopFocus, ArrowsPickTheNearestButtonThatWayAndTabStepsInOrder) {
  using M = FocusMove;
  const FocusCase cases[] = {
      // Arrows: the neighbour in line, and staying put at an edge.
      {0, M::Right, 1},
      {1, M::Right, 2},
      {2, M::Right, 2},
      {0, M::Left, 0},
      {4, M::Left, 3},
      {4, M::Right, 5},
      {4, M::Up, 1},
      {0, M::Up, 0},
      {0, M::Down, 3},
      {2, M::Down, 5},
      {3, M::Up, 0},
      {1, M::Down, 4},
      // The wide button is in line with every button above it; going up picks the middle one.
      {5, M::Down, 6},
      {3, M::Down, 6},
      {6, M::Up, 4},
      {6, M::Down, 6},
      // Tab and Shift+Tab go through the buttons in order and wrap.
      {0, M::Next, 1},
      {6, M::Next, 0},
      {0, M::Previous, 6},
      {4, M::Previous, 3},
      // From no focus every key lands on the first button, Shift+Tab on the last.
      {-1, M::Right, 0},
      {-1, M::Up, 0},
      {-1, M::Next, 0},
      {-1, M::Previous, 6}};
  for (const FocusCase& c : cases)
    EXPECT_EQ(moveFocus(kGrid, c.from, c.move), c.to)
        << "from " << c.from << " move " << static_cast<int>(c.move);
  EXPECT_EQ(moveFocus({}, -1, M::Next), -1) << "no buttons, no focus";
  EXPECT_EQ(moveFocus({}, 0, M::Down), -1);
  EXPECT_EQ(nearestFocus(kGrid, {200, 80, 10, 10}), 4);
  EXPECT_EQ(nearestFocus({}, {0, 0, 1, 1}), -1);
}

TEST_F(DesktopLayout, FocusReachesOnlyClickableButtonsAndClicksThem) {
  layout.build(*f.world, 1280, 720);
  Button* go = f.world->find("Canvas/Go")->getComponent<Button>();
  Button* locked = f.world->find("Canvas/Locked")->getComponent<Button>();
  UiFocus focus;
  focus.refresh(layout);
  EXPECT_EQ(focus.focused(), nullptr) << "nothing is focused before a key";
  EXPECT_FALSE(focus.activate());

  ASSERT_TRUE(focus.move(layout, FocusMove::Down));
  EXPECT_EQ(focus.focused(), go);
  EXPECT_TRUE(focus.move(layout, FocusMove::Down));
  EXPECT_EQ(focus.focused(), go) << "the locked button below is skipped";
  EXPECT_TRUE(focus.move(layout, FocusMove::Next));
  EXPECT_EQ(focus.focused(), go);
  EXPECT_TRUE(focus.activate());
  f.frames(1);
  EXPECT_EQ(f.world->find("Counter")->getComponent<Clicks>()->hits, 1);

  locked->interactable = true;
  layout.build(*f.world, 1280, 720);
  ASSERT_TRUE(focus.move(layout, FocusMove::Down));
  EXPECT_EQ(focus.focused(), locked);
  // Locked again: focus moves off it to the nearest button still clickable.
  locked->interactable = false;
  layout.build(*f.world, 1280, 720);
  focus.refresh(layout);
  EXPECT_EQ(focus.focused(), go);
  EXPECT_FALSE(locked->click());

  // A panel over everything puts the buttons out of reach of the keys as of the mouse.
  f.world->findByPath("Canvas/Cover")->setActive(true);
  layout.build(*f.world, 1280, 720);
  focus.refresh(layout);
  EXPECT_EQ(focus.focused(), nullptr);
  EXPECT_FALSE(focus.move(layout, FocusMove::Next));
}

// ---------------------------------------------------------------------------------------------
// Geometry

TEST(DesktopGeometry, MatricesAgreeWithTheEngine) {
  const Quat q = Quat::euler(20, 35, -10);
  const Vec3 v{0.3f, -1.2f, 2.5f};
  const Vec3 a = q * v, b = Mat4::rotation(q).transformPoint(v);
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);

  // A camera's view takes a point in front of it to +Z, then to the screen centre.
  const Vec3 eye{1, 2, 3};
  const Quat look = Quat::euler(0, 90, 0);  // facing +X
  const Mat4 vp = Mat4::perspective(60, 16.0f / 9.0f, 0.3f, 100) * Mat4::view(eye, look);
  const Vec3 ahead = vp.transformPoint(eye + look * Vec3{0, 0, 10});
  EXPECT_NEAR(ahead.x, 0, 1e-4f);
  EXPECT_NEAR(ahead.y, 0, 1e-4f);
  EXPECT_GT(ahead.z, -1);
  EXPECT_LT(ahead.z, 1);
  EXPECT_NEAR(vp.transformPoint(eye + look * Vec3{0, 0, 0.3f}).z, -1, 1e-4f);
  EXPECT_NEAR(vp.transformPoint(eye + look * Vec3{0, 0, 100}).z, 1, 1e-4f);
  // Right of the camera lands right on the screen, up lands up.
  EXPECT_GT(vp.transformPoint(eye + look * Vec3{1, 0, 10}).x, 0);
  EXPECT_GT(vp.transformPoint(eye + look * Vec3{0, 1, 10}).y, 0);
}

TEST(DesktopGeometry, PrimitivesHaveTheirSizesAndUnitNormals) {
  struct Case {
    PrimitiveShape shape;
    Vec3 min, max;
  };
  const Case cases[] = {
      {PrimitiveShape::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {PrimitiveShape::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {PrimitiveShape::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {PrimitiveShape::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {PrimitiveShape::Plane, {-5, 0, -5}, {5, 0, 5}},
  };
  for (const Case& c : cases) {
    MeshData m = buildPrimitive(c.shape);
    ASSERT_GT(m.indices.size(), 0u);
    EXPECT_EQ(m.indices.size() % 3, 0u);
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (std::size_t i = 0; i < m.vertexCount(); ++i) {
      const float* p = &m.vertices[i * 6];
      lo = {std::min(lo.x, p[0]), std::min(lo.y, p[1]), std::min(lo.z, p[2])};
      hi = {std::max(hi.x, p[0]), std::max(hi.y, p[1]), std::max(hi.z, p[2])};
      EXPECT_NEAR((Vec3{p[3], p[4], p[5]}).length(), 1, 1e-4f);
    }
    for (uint32_t idx : m.indices) EXPECT_LT(idx, m.vertexCount());
    EXPECT_NEAR(lo.x, c.min.x, 1e-3f);
    EXPECT_NEAR(lo.y, c.min.y, 1e-3f);
    EXPECT_NEAR(hi.y, c.max.y, 1e-3f);
    EXPECT_NEAR(hi.z, c.max.z, 1e-3f);
  }
  PrimitiveShape s{};
  EXPECT_TRUE(primitiveFromName("capsule", s));
  EXPECT_EQ(s, PrimitiveShape::Capsule);
  EXPECT_FALSE(primitiveFromName("Cube", s));
}

TEST(DesktopStats, PercentilesByNearestRank) {
  FrameStats s;
  EXPECT_EQ(s.median(), 0);
  for (int i = 1; i <= 100; ++i) s.add(101 - i);
  EXPECT_EQ(s.median(), 50);
  EXPECT_EQ(s.percentile(0.95), 95);
  EXPECT_EQ(s.percentile(1), 100);
  EXPECT_EQ(s.percentile(0), 1);
}

// ---------------------------------------------------------------------------------------------
// Real frames: Mesa's software renderer through SDL's off-screen driver, no display needed.

const char* kWorldScene = R"({"objects": [
  {"name": "Counter", "components": [{"type": "Clicks"}]},
  {"name": "Eye", "position": [0, 2, -8], "components": [
     {"type": "Camera", "fieldOfView": 60, "background": [0.1, 0.1, 0.3]}]},
  {"name": "LowCamera", "position": [0, 30, 0], "rotation": [90, 0, 0], "components": [
     {"type": "Camera", "depth": -1, "background": [1, 1, 1]}]},
  {"name": "Sun", "rotation": [50, 30, 0], "components": [
     {"type": "Light", "intensity": 0.8, "ambient": [0.4, 0.4, 0.4]}]},
  {"name": "Floor", "scale": [3, 1, 3], "components": [
     {"type": "MeshRenderer", "shape": "plane", "color": [0.2, 0.6, 0.2]}]},
  {"name": "Target", "position": [0, 2, 0], "scale": [2, 2, 2], "components": [
     {"type": "MeshRenderer", "shape": "box", "color": [0.9, 0.1, 0.1]}]},
  {"name": "Probe", "position": [-3.5, 2, 0], "components": [
     {"type": "MeshRenderer", "shape": "teapot", "color": [0.2, 0.6, 0.2]}]},
  {"name": "Hidden", "active": false, "position": [3.5, 2, 0], "components": [
     {"type": "MeshRenderer", "shape": "sphere", "color": [1, 0.9, 0.1]}]},
  {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
     {"name": "Score", "components": [
        {"type": "RectLayout", "anchor": [0, 1], "pivot": [0, 1], "offset": [20, -20], "size": [400, 80]},
        {"type": "Text", "text": "SCORE 42", "fontSize": 48, "align": "left"}]},
     {"name": "Bar", "components": [
        {"type": "RectLayout", "anchor": [0.5, 0], "pivot": [0.5, 0], "offset": [0, 20], "size": [400, 40]},
        {"type": "Image", "color": [0.1, 0.3, 1], "fillAmount": 0.5}]},
     {"name": "Dial", "components": [
        {"type": "RectLayout", "anchor": [0, 0], "pivot": [0, 0], "offset": [20, 20], "size": [100, 100]},
        {"type": "Image", "color": [1, 1, 0], "fillAmount": 0.25, "fillMethod": "radial"}]},
     {"name": "Go", "components": [
        {"type": "RectLayout", "anchor": [1, 0], "pivot": [1, 0], "offset": [-20, 20], "size": [200, 80]},
        {"type": "Image", "color": [0.5, 0.5, 0.5]},
        {"type": "Button", "onClick": [{"target": "Counter", "component": "Clicks", "op": "Hit"}]}]},
     {"name": "Pause", "components": [
        {"type": "RectLayout", "anchor": [1, 1], "pivot": [1, 1], "offset": [-20, -20], "size": [120, 60]},
        {"type": "Button", "onClick": [{"target": "Counter", "component": "Clicks", "op": "paused_game"}]}]}
  ]}
]})";

bool reddish(const uint8_t* p) {
  return p[0] > 120 && p[1] < p[0] / 3 && p[2] < p[0] / 3;
}

TEST_F(DesktopFrames, DrawsTheSceneFromItsDeepestCamera) {
  start(kWorldScene);
  frames(3);
  const Picture& pic = client->lastPicture();
  ASSERT_EQ(pic.width, 640);
  ASSERT_EQ(pic.height, 360);

  // Not blank: many colours, and the sky of the deepest camera rather than the other's white.
  std::vector<uint32_t> colours;
  for (int y = 0; y < pic.height; y += 4)
    for (int x = 0; x < pic.width; x += 4) {
      const uint8_t* p = px(x, y);
      colours.push_back(uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
    }
  std::sort(colours.begin(), colours.end());
  colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
  EXPECT_GT(colours.size(), 10u);
  const uint8_t* sky = px(320, 60);
  EXPECT_LT(sky[0], 60);
  EXPECT_GT(sky[2], sky[0]);

  // The red box straight ahead of the camera fills the middle of the frame.
  EXPECT_TRUE(reddish(px(320, 180))) << int(px(320, 180)[0]) << "," << int(px(320, 180)[1]);
  // The floor below the horizon is green.
  const uint8_t* floor = px(320, 340);
  EXPECT_GT(floor[1], floor[0]);
  EXPECT_GT(floor[1], floor[2]);
  // An unknown shape is drawn, as a magenta box, where it stands.
  const uint8_t* probe = px(184, 180);
  EXPECT_GT(probe[0], 100);
  EXPECT_GT(probe[2], 100);
  EXPECT_LT(probe[1], probe[0] / 2);
  EXPECT_EQ(client->renderer().drawnLastFrame(), 3);
  EXPECT_TRUE(std::any_of(app->log().lines().begin(), app->log().lines().end(),
                          [](auto& l) { return l.find("\"teapot\"") != std::string::npos; }));

  // Objects appear and vanish with their activation.
  const uint8_t before = px(456, 180)[1];
  app->world().findByPath("Hidden")->setActive(true);
  app->world().find("Target")->setActive(false);
  frames(1);
  const uint8_t* sphere = px(456, 180);
  EXPECT_GT(sphere[0], 150);
  EXPECT_GT(sphere[1], 130);
  EXPECT_LT(sphere[2], 80);
  EXPECT_NE(sphere[1], before);
  EXPECT_FALSE(reddish(px(320, 180)));

  // A narrower field of view on the camera brings the box closer: it covers more of the frame.
  app->world().findByPath("Target")->setActive(true);
  frames(1);
  auto redWidth = [&] {
    int n = 0;
    for (int x = 0; x < 640; ++x) n += reddish(px(x, 180));
    return n;
  };
  const int wide = redWidth();
  app->world().find("Eye")->getComponent<Camera>()->fieldOfView = 30;
  frames(1);
  EXPECT_GT(redWidth(), wide * 3 / 2);
}

TEST_F(DesktopFrames, DrawsLabelsFillsAndButtonsOverTheScene) {
  start(kWorldScene);
  frames(2);
  // The label's text region holds bright glyph pixels on the dark sky.
  int bright = 0;
  for (int y = 10; y < 50; ++y)
    for (int x = 10; x < 210; ++x) {
      const uint8_t* p = px(x, y);
      bright += p[0] > 200 && p[1] > 200 && p[2] > 200;
    }
  EXPECT_GT(bright, 100);
  // Beside the label there is only sky.
  int strayBright = 0;
  for (int y = 10; y < 50; ++y)
    for (int x = 300; x < 500; ++x) strayBright += px(x, y)[0] > 200;
  EXPECT_EQ(strayBright, 0);

  // A half-filled bar: full colour on its left half, a faint track on its right.
  const uint8_t* full = px(240, 340);
  const uint8_t* track = px(400, 340);
  EXPECT_GT(full[2], 200);
  EXPECT_LT(track[2], full[2] - 100);
  // A quarter radial fill sweeps from twelve o'clock to three.
  const uint8_t* swept = px(50, 310);
  const uint8_t* unswept = px(20, 340);
  EXPECT_GT(swept[0], 200);
  EXPECT_GT(swept[1], 200);
  EXPECT_LT(unswept[0], swept[0] - 100);

  // The button's image is grey; a button without an image still gets a face.
  const uint8_t* go = px(560, 310);
  EXPECT_NEAR(go[0], 128, 30);
  EXPECT_NEAR(go[1], go[2], 10);
  const uint8_t* pauseFace = px(600, 25);
  EXPECT_NE(pauseFace[0], px(600, 60)[0]);
}

// A thin bar with a red tip on its right end, clickable, on a plain screen canvas.
const char* kTurnScene = R"({"objects": [
  {"name": "Counter", "components": [{"type": "Clicks"}]},
  {"name": "Eye", "components": [{"type": "Camera", "background": [0, 0, 0]}]},
  {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
     {"name": "Bar", "components": [
        {"type": "RectLayout", "size": [400, 20]}, {"type": "Image", "color": [0.1, 0.9, 0.1]},
        {"type": "Button", "onClick": [{"target": "Counter", "component": "Clicks", "op": "Hit"}]}],
      "children": [
        {"name": "Tip", "components": [
           {"type": "RectLayout", "anchor": [1, 0.5], "pivot": [1, 0.5], "size": [40, 40]},
           {"type": "Image", "color": [1, 0.1, 0.1]}]}]}]}
]})";

bool greenish(const uint8_t* p) {
  return p[1] > 150 && p[0] < 80 && p[2] < 80;
}

TEST_F(DesktopFrames, TurnedImagesAndTheirChildrenAreDrawnTurnedAndClickedWhereTheyShow) {
  start(kTurnScene);
  frames(2);
  // Half the reference size: a 200 x 10 bar across the middle, its tip at the right end.
  EXPECT_TRUE(greenish(px(240, 180)));
  EXPECT_FALSE(greenish(px(320, 250)));
  EXPECT_TRUE(reddish(px(410, 180)));

  // A quarter turn about z stands it up: the bar covers a vertical strip and its tip, turned
  // with it about the bar's pivot, sits at the top.
  GameObject& bar = *app->world().findByPath("Hud/Bar");
  bar.setLocalRotation(Quat::euler({0, 0, 90}));
  frames(1);
  for (int y : {110, 150, 210, 250}) EXPECT_TRUE(greenish(px(320, y))) << y;
  for (int x : {240, 280, 360}) EXPECT_FALSE(greenish(px(x, 180))) << x;
  EXPECT_TRUE(reddish(px(320, 90)));
  EXPECT_FALSE(reddish(px(410, 180)));

  // Clicks reach the bar where it is drawn, not where it lay before the turn.
  click(320, 250);
  frames(1);
  EXPECT_EQ(counter().hits, 1);
  click(240, 180);
  frames(1);
  EXPECT_EQ(counter().hits, 1);

  // An eighth of a turn: a diagonal, up to the right.
  bar.setLocalRotation(Quat::euler({0, 0, 45}));
  frames(1);
  EXPECT_TRUE(greenish(px(320 + 50, 180 - 50)));
  EXPECT_TRUE(greenish(px(320 - 50, 180 + 50)));
  EXPECT_FALSE(greenish(px(320 + 50, 180 + 50)));
}

// A camera at (0, 2, -8) looking along +z, and three world canvases: one in view, one behind the
// camera and one beyond its far clip plane (large enough to fill the view if it were drawn).
const char* kWorldCanvasScene = R"({"objects": [
  {"name": "Eye", "position": [0, 2, -8], "components": [
     {"type": "Camera", "fieldOfView": 60, "farClipPlane": 50, "background": [0, 0, 0]}]},
  {"name": "Seen", "position": [2, 3, 0], "components": [
     {"type": "Canvas", "renderMode": "world", "referenceResolution": [200, 100], "worldScale": 0.01}],
   "children": [{"name": "Face", "components": [
     {"type": "RectLayout", "stretch": true}, {"type": "Image", "color": [0.1, 0.9, 0.1]}]}]},
  {"name": "Behind", "position": [0, 2, -12], "components": [
     {"type": "Canvas", "renderMode": "world", "referenceResolution": [200, 100], "worldScale": 0.05}],
   "children": [{"name": "Face", "components": [
     {"type": "RectLayout", "stretch": true}, {"type": "Image", "color": [1, 0.1, 0.1]}]}]},
  {"name": "TooFar", "position": [0, 2, 60], "components": [
     {"type": "Canvas", "renderMode": "world", "referenceResolution": [200, 100], "worldScale": 1}],
   "children": [{"name": "Face", "components": [
     {"type": "RectLayout", "stretch": true}, {"type": "Image", "color": [1, 0.1, 0.1]}]}]}
]})";

TEST_F(DesktopFrames, WorldCanvasesShowWhereTheCameraSeesThemAndNotBehindOrBeyondIt) {
  start(kWorldCanvasScene);
  frames(2);
  // 8 units ahead with a 60 degree view, 360 pixels high: 180 / (8 tan 30) = 39 pixels per unit.
  // The 2 x 1 panel centred 2 right and 1 up shows about 78 x 39 pixels around (398, 141).
  for (auto [x, y] : {std::pair{398, 141}, {365, 141}, {430, 141}, {398, 126}, {398, 156}})
    EXPECT_TRUE(greenish(px(x, y))) << x << "," << y;
  for (auto [x, y] : {std::pair{320, 180}, {450, 141}, {398, 175}, {340, 141}})
    EXPECT_FALSE(greenish(px(x, y))) << x << "," << y;
  int red = 0;
  for (int y = 0; y < 360; y += 3)
    for (int x = 0; x < 640; x += 3) red += reddish(px(x, y));
  EXPECT_EQ(red, 0) << "behind the camera and beyond the far clip plane nothing is drawn";

  // Brought inside the far plane, the large panel covers the view.
  app->world().findByPath("TooFar")->setLocalPosition({0, 2, 40});
  frames(1);
  EXPECT_TRUE(reddish(px(100, 300)));
}

TEST_F(DesktopFrames, MouseClicksPressButtonsAndEscapePressesThePauseControl) {
  start(kWorldScene);
  frames(2);
  click(580, 320);
  frames(1);
  EXPECT_EQ(counter().hits, 1);
  click(300, 100);  // the 3D view: no button there
  frames(1);
  EXPECT_EQ(counter().hits, 1);
  EXPECT_TRUE(client->mouseLook()) << "a click on the view holds the pointer for mouse look";

  // Escape lets go of the pointer and presses the pause control, once, even when other keys
  // follow in the same frame.
  key(SDLK_ESCAPE, true);
  key(SDLK_ESCAPE, false);
  key(SDLK_w, true);
  key(SDLK_w, false);
  frames(1);
  EXPECT_EQ(counter().pauses, 1);
  EXPECT_FALSE(client->mouseLook());

  // A button that cannot be pressed ignores clicks, and is drawn dimmed.
  Button* go = app->world().find("Hud/Go")->getComponent<Button>();
  const int bright = px(560, 310)[0];
  go->interactable = false;
  frames(1);
  EXPECT_LT(px(560, 310)[0], bright - 20);
  click(580, 320);
  frames(1);
  EXPECT_EQ(counter().hits, 1);

  // F1 opens the settings window over the game, and lets go of the pointer; F1 closes it.
  std::vector<uint8_t> before = client->lastPicture().rgb;
  click(300, 100);
  key(SDLK_F1, true);
  key(SDLK_F1, false);
  frames(2);
  EXPECT_FALSE(client->mouseLook());
  EXPECT_NE(client->lastPicture().rgb, before) << "the settings window is drawn";
  key(SDLK_F1, true);
  key(SDLK_F1, false);
  frames(2);
  EXPECT_EQ(client->lastPicture().rgb, before);

  // Without a pause control in the scene Escape still reaches the game as the pause action.
  app->world().find("Hud/Pause")->setActive(false);
  EXPECT_FALSE(client->pressPauseControl());
}

TEST_F(DesktopFrames, KeysAndMouseBecomeTheWorldsInput) {
  start(kWorldScene);
  frames(1);
  click(300, 100);  // hold the pointer
  frames(1);
  ASSERT_TRUE(client->mouseLook());
  // The world clears its edges after each frame, so the input is read from inside one.
  key(SDLK_w, true);
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.xrel = 10;
  m.motion.yrel = -4;
  push(m);
  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.button = SDL_BUTTON_LEFT;
  b.button.state = SDL_PRESSED;
  push(b);
  InputState seen;
  struct Spy : Component {
    InputState* out = nullptr;
    void update() override { *out = world().input(); }
  };
  app->registry().add<Spy>("Spy");
  Spy& spy = app->world().createObject("Spy").addComponent<Spy>();
  spy.out = &seen;
  frames(1);
  EXPECT_FLOAT_EQ(seen.move.y, 1);
  EXPECT_NEAR(seen.look.x, 10 * client->settings().degreesPerPixel(), 1e-5f);
  EXPECT_NEAR(seen.look.y, 4 * client->settings().degreesPerPixel(), 1e-5f);
  EXPECT_TRUE(seen.pressed(Action::Fire));
  EXPECT_EQ(counter().hits, 0) << "while the pointer is held, clicks fire instead of pressing";

  // Losing focus lets go of everything and pauses.
  SDL_Event f{};
  f.type = SDL_WINDOWEVENT;
  f.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  push(f);
  frames(1);
  EXPECT_FLOAT_EQ(seen.move.y, 0);
  EXPECT_FALSE(seen.held(Action::Fire));
  EXPECT_EQ(counter().pauses, 1);
  EXPECT_FALSE(client->mouseLook());
}

TEST_F(DesktopFrames, GoingToTheBackgroundPausesOnceAndCommitsTheStore) {
  start(kWorldScene);
  frames(2);
  const std::filesystem::path storeFile = content.path() / "prefs.sqlite3";
  // What a fresh run would read from the file: the commit must be on disk, not in memory.
  auto onDisk = [&](const char* key) {
    Log log;
    return PrefStore(storeFile, log).get(key);
  };
  auto appEvent = [&](uint32_t type) {
    SDL_Event e{};
    e.type = type;
    push(e);
  };
  app->prefs().set("Dollars", 900);
  ASSERT_EQ(onDisk("Dollars"), 0);
  appEvent(SDL_APP_WILLENTERBACKGROUND);
  frames(1);
  EXPECT_EQ(counter().pauses, 1) << "the scene's pause control, as Escape presses it";
  EXPECT_EQ(app->prefs().pendingCount(), 0u);
  EXPECT_EQ(onDisk("Dollars"), 900);

  // What follows on the way out (the did-enter event, the window's focus) commits again but
  // does not press the pause control a second time.
  app->prefs().set("Dollars", 950);
  appEvent(SDL_APP_DIDENTERBACKGROUND);
  SDL_Event f{};
  f.type = SDL_WINDOWEVENT;
  f.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  push(f);
  frames(1);
  EXPECT_EQ(counter().pauses, 1);
  EXPECT_EQ(onDisk("Dollars"), 950);

  // Back on screen nothing is pressed; the next trip out pauses again.
  appEvent(SDL_APP_DIDENTERFOREGROUND);
  frames(2);
  EXPECT_EQ(counter().pauses, 1);
  EXPECT_FALSE(app->lifecycle().inBackground());
  f.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  app->prefs().set("Dollars", 975);
  push(f);
  frames(1);
  EXPECT_EQ(counter().pauses, 2) << "a lost focus is the desktop's background";
  EXPECT_EQ(onDisk("Dollars"), 975);

  // Short of memory the store is committed; the system ending the app commits and stops.
  app->prefs().set("Dollars", 990);
  appEvent(SDL_APP_LOWMEMORY);
  frames(1);
  EXPECT_EQ(onDisk("Dollars"), 990);
  app->prefs().set("Dollars", 995);
  appEvent(SDL_APP_TERMINATING);
  EXPECT_FALSE(client->frame());
  EXPECT_EQ(onDisk("Dollars"), 995);
  EXPECT_EQ(counter().pauses, 2);
}

TEST_F(DesktopFrames, ScreenshotIsThePngOfTheFrame) {
  start(kWorldScene, 320, 200);
  frames(2);
  const std::filesystem::path file = content.path() / "shot.png";
  std::string error;
  ASSERT_TRUE(writePng(client->lastPicture(), file, error)) << error;
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 3);
  ASSERT_TRUE(data);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 200);
  const Picture& pic = client->lastPicture();
  EXPECT_TRUE(std::equal(pic.rgb.begin(), pic.rgb.end(), data));
  EXPECT_TRUE(reddish(data + (100 * 320 + 160) * 3)) << "rows start at the top";
  stbi_image_free(data);
  EXPECT_FALSE(writePng(client->lastPicture(), content.path() / "no/such/dir/x.png", error));
}

bool logHas(const Log& log, const std::string& text) {
  return std::any_of(log.lines().begin(), log.lines().end(),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

TEST_F(DesktopFrames, ScriptStepsTheWorldBeforeTheFirstFrameAndTheWindowGoesOnFromIt) {
  start(kWorldScene);
  const auto file = content.write("shot.console",
                                  "# hide the box, slow time\n"
                                  "\n"
                                  "set @Target.active false\n"
                                  "set time.scale 0.5\n"
                                  "frames 10\n");
  ClientScript script;
  std::string error;
  ASSERT_TRUE(script.open(file, error)) << error;
  const int64_t before = app->world().time().frameCount;
  EXPECT_TRUE(script.run(*app, 1.0 / 60.0));
  EXPECT_EQ(client->framesRun(), 0) << "the script draws nothing";
  EXPECT_EQ(app->world().time().frameCount, before + 11) << "the booted scene's frame and ten";
  EXPECT_TRUE(logHas(app->log(), R"(script: {"ok":true,"value":false})"));
  EXPECT_TRUE(logHas(app->log(), R"(script: {"ok":true,"value":0.5})"));

  const double gameTime = app->world().time().time;
  frames(2);
  EXPECT_FALSE(reddish(px(320, 180))) << "the first frames show the state the script left";
  EXPECT_NEAR(app->world().time().time - gameTime, 2 * 0.5 / 60.0, 1e-9)
      << "the client's own step, at the script's time scale";
  click(580, 320);
  frames(1);
  EXPECT_EQ(counter().hits, 1) << "the window's input still reaches the game";
}

TEST_F(DesktopFrames, ScriptStopsAtItsFirstFailedLine) {
  start(kWorldScene);
  const auto file = content.write("bad.console",
                                  "set time.scale 0.5\n"
                                  "set @NoSuchObject.active false\n"
                                  "set @Target.active false\n");
  ClientScript script;
  std::string error;
  ASSERT_TRUE(script.open(file, error)) << error;
  EXPECT_FALSE(script.run(*app, 1.0 / 60.0));
  EXPECT_TRUE(logHas(app->log(), "script: stopped at line 2 of " + file.string()));
  EXPECT_TRUE(logHas(app->log(), R"(script: {"ok":false,"error":)"));
  EXPECT_FLOAT_EQ(app->world().time().timeScale, 0.5f) << "the lines before it ran";
  frames(1);
  EXPECT_TRUE(reddish(px(320, 180))) << "the line after it did not";

  // A file that cannot be read is refused with its name and the reason.
  for (const std::filesystem::path& bad : {content.path() / "missing.console", content.path()}) {
    ClientScript unread;
    EXPECT_FALSE(unread.open(bad, error));
    EXPECT_NE(error.find("cannot read the script " + bad.string() + ": "), std::string::npos)
        << error;
  }
}

#ifdef SL_TEST_HAVE_ADS
TEST_F(DesktopFrames, AdPlaceholdersShowBannersAndFullScreenAdsWithTheirControls) {
  start(kWorldScene);
  auto* ads = app->world().service<SimulatedAdService>();
  ASSERT_TRUE(ads);
  ASSERT_TRUE(ads->setLoadDelay(0));
  ads->initDisplay("app");
  const uint64_t banner = ads->createAd(SimulatedAdService::AdKind::Banner, "unit-b",
                                        AdSize::Banner, AdPosition::TopLeft, 1);
  ads->loadAd(banner);
  frames(3);
  ASSERT_TRUE(ads->bannerVisible(banner));
  // A 320 x 50 banner in the top left corner, over the label that was there.
  const uint8_t* b = px(300, 40);
  EXPECT_GT(b[0], 200);
  EXPECT_GT(b[1], 150);
  EXPECT_LT(b[2], 100);
  EXPECT_FALSE(px(330, 40)[0] > 200) << "nothing beyond its width";
  click(580, 320);  // the game's button still works beside the banner
  frames(1);
  EXPECT_EQ(counter().hits, 1);

  // An interstitial covers the game; its close control comes after the delay.
  const uint64_t inter = ads->createAd(SimulatedAdService::AdKind::Interstitial, "unit-i",
                                       AdSize::Banner, AdPosition::Top, 0);
  ads->loadAd(inter);
  frames(2);
  ads->showInterstitial(inter);
  frames(2);
  ASSERT_EQ(ads->shownAd().kind, SimulatedAdService::ScreenKind::Interstitial);
  EXPECT_FALSE(reddish(px(320, 180))) << "the full-screen ad hides the scene";
  click(580, 320);  // the game's button is under the ad now
  frames(1);
  EXPECT_EQ(counter().hits, 1);
  const int closeX = 640 - 20 - 12, closeY = 20 + 12;
  click(closeX, closeY);  // too early: no close control yet
  frames(2);
  EXPECT_EQ(ads->shownAd().kind, SimulatedAdService::ScreenKind::Interstitial);
  frames(20);
  click(closeX, closeY);
  frames(2);
  EXPECT_EQ(ads->shownAd().kind, SimulatedAdService::ScreenKind::None);
  frames(1);
  EXPECT_TRUE(reddish(px(320, 180)));

  // A video can be skipped once the skip control shows, and reports that it was skipped.
  ads->initVideo("game", true);
  frames(2);
  ASSERT_TRUE(ads->videoReady("video"));
  std::optional<ShowResult> result;
  ShowOptions so;
  so.resultCallback = [&](ShowResult r) { result = r; };
  ads->showVideo("video", so);
  frames(20);
  ASSERT_EQ(ads->shownAd().kind, SimulatedAdService::ScreenKind::Video);
  click(640 - 20 - 40, 20 + 12);
  frames(3);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, ShowResult::Skipped);
}
#endif

#ifdef SL_TEST_HAVE_ADS
// A video control that cannot bring a video up says why under itself, in the window; and a shown
// full-screen ad stops the world while the window draws on.
TEST_F(DesktopFrames, AVideoControlSaysWhyItCannotShowAVideoAndAShownAdHoldsTheWorld) {
  const std::filesystem::path shipped = std::filesystem::path(SL_CONTENT_DIR) / "settings";
  content.write("settings/bindings.json", readText(shipped / "bindings.json"));
  content.write("settings/desktop.json", R"({"videoOps": ["Hit"], "adCloseDelay": 0.25})");
  content.write("scenes/test.json", R"({"objects": [
    {"name": "Counter", "components": [{"type": "Clicks"}]},
    {"name": "Ui", "components": [{"type": "Canvas"}], "children": [
      {"name": "Video", "components": [
        {"type": "RectLayout", "anchor": [0.5, 0.5], "size": [300, 80]},
        {"type": "Image", "color": [0.7, 0.4, 0.1]},
        {"type": "Button", "onClick": [{"target": "Counter", "component": "Clicks", "op": "Hit"}]}]}]}]})");
  content.write("build.json", R"({"scenes": [{"name": "test", "file": "scenes/test.json"}]})");
  makeApp(content.path());
  registerTestTypes(app->registry());
  ClientOptions co;
  co.width = 640;
  co.height = 360;
  ASSERT_EQ(openClient(co), "");
  auto* ads = app->world().service<SimulatedAdService>();
  ASSERT_TRUE(ads);
  frames(1);
  GameObject* control = app->world().findByPath("Ui/Video");
  ASSERT_TRUE(control);
  Button* video = control->getComponent<Button>();
  auto note = [&] {
    frames(1);
    const char* n = client->adOverlay().videoNote();
    return std::string(n ? n : "");
  };
  EXPECT_EQ(note(), "No videos on this device");
  ads->initVideo("game", false);
  EXPECT_EQ(note(), "No video right now - try again soon") << "still loading";
  frames(40);
  EXPECT_EQ(note(), "") << "ready and pressable: nothing to say";
  video->interactable = false;
  EXPECT_EQ(note(), "Video ready - open this page again to watch");
  // The line is drawn under the control, in its own colours.
  bool amber = false;
  for (int y = 200; y < 225; ++y)
    for (int x = 200; x < 440; ++x)
      amber = amber || (px(x, y)[0] > 200 && px(x, y)[1] > 150 && px(x, y)[2] < 130);
  EXPECT_TRUE(amber) << "no note under the control";

  // A finished video greys the control as the game's rule says; the note says it was watched,
  // and while the video is up the world does not step.
  ads->showVideo("video", {});
  frames(1);
  ASSERT_TRUE(ads->holdsGame());
  const auto frameBefore = app->world().time().frameCount;
  frames(30);
  EXPECT_EQ(app->world().time().frameCount, frameBefore) << "the world stepped behind the video";
  ASSERT_TRUE(ads->closeShownAd(ShowResult::Finished));
  frames(40);  // the next video loads
  EXPECT_GT(app->world().time().frameCount, frameBefore);
  EXPECT_EQ(note(), "Video watched - the next one after a mission");
  app->device().overrideNetworkReachability(NetworkReachability::NotReachable);
  EXPECT_EQ(note(), "No video: no network connection");
}
#endif

TEST_F(DesktopFrames, AudioSourcesPlayTheirClipsAndMissingClipsAreSilent) {
  content.write("audio/tone.wav", test::squareWav(44100, 4410, 8000));
  start(R"({"objects": [
    {"name": "Speaker", "components": [{"type": "AudioSource", "clip": "tone", "playOnAwake": true}]},
    {"name": "Mute", "components": [{"type": "AudioSource", "clip": "no_such_clip", "playOnAwake": true}]},
    {"name": "Sneaky", "components": [{"type": "AudioSource", "clip": "../../etc/passwd"}]}
  ]})");
  if (!client->audio().available()) GTEST_SKIP() << "no audio driver at all, not even SDL's dummy";
  frames(2);
  EXPECT_EQ(client->audio().started(), 1u) << "the clip found under content/audio plays once";
  frames(2);
  EXPECT_EQ(client->audio().started(), 1u) << "a running play is not restarted";
  auto* speaker = app->world().find("Speaker")->getComponent<AudioSource>();
  speaker->play();
  frames(1);
  EXPECT_EQ(client->audio().started(), 2u) << "a new play request plays again";
  speaker->playOneShot("tone");
  frames(1);
  EXPECT_EQ(client->audio().started(), 3u);
  // Clips with no file, and names that try to leave the audio folder, play as silence.
  app->world().find("Sneaky")->getComponent<AudioSource>()->play();
  frames(1);
  EXPECT_EQ(client->audio().started(), 3u);
  EXPECT_EQ(client->audio().missingClips(), 2u);
}

TEST_F(DesktopFrames, RendersTheArenaFromThePlayersEyes) {
  ASSERT_TRUE(startShipped("arena")) << "no scene arena in " SL_CONTENT_DIR "/build.json";
  frames(30);
  const Picture& pic = client->lastPicture();
  std::vector<uint32_t> colours;
  for (int y = 0; y < pic.height; y += 4)
    for (int x = 0; x < pic.width; x += 4) {
      const uint8_t* p = px(x, y);
      colours.push_back(uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
    }
  std::sort(colours.begin(), colours.end());
  colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
  EXPECT_GT(colours.size(), 10u) << "not a blank frame";
  // Straight ahead of the player, past the crosshair, stands the stone-coloured north wall.
  const uint8_t* wall = px(320, 196);
  EXPECT_GT(wall[0], 50);
  EXPECT_GE(wall[0] + 5, wall[2]);
  EXPECT_LT(std::abs(wall[0] - wall[1]), 30)
      << int(wall[0]) << "," << int(wall[1]) << "," << int(wall[2]);
  // At the bottom of the frame, the olive floor: greener than red, redder than blue.
  const uint8_t* floor = px(320, 354);
  EXPECT_GE(floor[1] + 3, floor[0]);
  EXPECT_GT(floor[0], floor[2]);
  // The crosshair label is drawn in the middle.
  int bright = 0;
  for (int y = 170; y < 190; ++y)
    for (int x = 310; x < 330; ++x) {
      const uint8_t* p = px(x, y);
      bright += p[0] > 200 && p[1] > 200 && p[2] > 200;
    }
  EXPECT_GT(bright, 3);
  EXPECT_GT(client->renderer().drawnLastFrame(), 10);
}

bool amber(const uint8_t* p) {
  return p[0] > 200 && p[1] > 120 && p[1] < 230 && p[2] < 100;
}

TEST_F(DesktopFrames, ArrowsAndEnterPressTheMenusButtons) {
  ASSERT_TRUE(startShipped("main_menu")) << "no scene main_menu in " SL_CONTENT_DIR "/build.json";
  frames(5);
  World& w = app->world();
  Button* commando = w.find("Canvas/Page0/Commando")->getComponent<Button>();
  Button* sniper = w.find("Canvas/Page0/Sniper")->getComponent<Button>();
  EXPECT_EQ(client->focused(), nullptr);
  auto tap = [&](SDL_Keycode k) {
    key(k, true);
    key(k, false);
    frames(1);
  };
  tap(SDLK_DOWN);
  EXPECT_EQ(client->focused(), commando) << "the first key shows the focus";
  tap(SDLK_DOWN);
  EXPECT_EQ(client->focused(), sniper);
  tap(SDLK_UP);
  ASSERT_EQ(client->focused(), commando);

  // The outline: amber just outside the button's rectangle, none inside the unfocused one.
  const PixelRect* rect = nullptr;
  const PixelRect* other = nullptr;
  for (const UiElement& e : client->layout().elements()) {
    if (e.button == commando) rect = &e.rect;
    if (e.button == sniper) other = &e.rect;
  }
  ASSERT_TRUE(rect && other);
  const int midY = static_cast<int>(rect->y + rect->h / 2);
  EXPECT_TRUE(amber(px(static_cast<int>(rect->x) - 2, midY)));
  EXPECT_FALSE(
      amber(px(static_cast<int>(other->x) - 2, static_cast<int>(other->y + other->h / 2))));

  tap(SDLK_RETURN);
  frames(30);
  EXPECT_TRUE(w.find("Shop_Gun_Panel")->activeInHierarchy()) << "Enter pressed the commando entry";
  // The entry is out of reach under the shop now; focus went to a button of the shop.
  ASSERT_NE(client->focused(), nullptr);
  EXPECT_NE(client->focused(), commando);

  // The mouse moving takes over from the keys.
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.x = 5;
  m.motion.y = 5;
  push(m);
  frames(1);
  EXPECT_EQ(client->focused(), nullptr);
}

TEST(DesktopWindow, NoDisplaySaysHowToRunInstead) {
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display ? display : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  test::TempDir dir;
  AppOptions ao;
  ao.content = SL_CONTENT_DIR;
  ao.prefs = dir.path() / "prefs.sqlite3";
  ao.headless = false;
  ao.logToStderr = false;
  Application app(ao);
  // An X display asked for and none there; then no driver named, where SDL falls back to
  // drawing off screen, which a player would never see (unless a console driver answers).
  std::vector<const char*> drivers{"x11"};
  if (!std::filesystem::exists("/dev/dri")) drivers.push_back(nullptr);
  for (const char* driver : drivers) {
    if (driver)
      setenv("SDL_VIDEODRIVER", driver, 1);
    else
      unsetenv("SDL_VIDEODRIVER");
    DesktopClient client(app, ClientOptions{});
    std::string error;
    EXPECT_FALSE(client.open(error));
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
    EXPECT_NE(error.find("xvfb-run"), std::string::npos) << error;
    EXPECT_NE(error.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << error;
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
  }
  if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

#ifdef SL_STRIKELINE_BIN
// The executable as QA runs it for a screenshot: stderr and stdout together, and the exit code.
using ClientRun = test::ShellRun;

ClientRun runClient(const std::string& args) {
  const std::string cmd =
      "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 "
      "ASAN_OPTIONS=detect_leaks=0 " +
      std::string(SL_STRIKELINE_BIN) + (test::testGles() ? " --gles " : " ") + args + " 2>&1";
  return test::runShell(cmd);
}

TEST(DesktopClientScript, RunsAfterTheSceneBeforeTheScreenshotAndSetsTheExitCode) {
  test::TempDir dir;
  struct Case {
    const char* text;
    int exitCode;
    const char* logPart;
  };
  const Case cases[] = {
      {"get scene.name\nset time.scale 0.5\n", 0, " done"},
      {"get scene.name\nbogus\nset time.scale 0.5\n", 1, "script: stopped at line 2 of "},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string id = std::to_string(n++);
    const auto script = dir.write("s" + id + ".console", c.text);
    const auto shot = dir.path() / ("shot" + id + ".png");
    const auto log = dir.path() / ("log" + id + ".txt");
    const ClientRun run =
        runClient("--scene arena --windowed --size 320x200 --frames 2 --prefs '" +
                  (dir.path() / "p.sqlite3").string() + "' --log '" + log.string() +
                  "' --screenshot '" + shot.string() + "' --script '" + script.string() + "'");
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    const std::string logText = readText(log);
    EXPECT_NE(logText.find(R"(script: {"ok":true,"value":"arena"})"), std::string::npos)
        << "the script starts in the --scene: " << logText;
    EXPECT_NE(logText.find(c.logPart), std::string::npos) << logText;
    EXPECT_LT(logText.find("script: "), logText.find("desktop: wrote ")) << logText;
    EXPECT_TRUE(std::filesystem::exists(shot)) << "the picture is taken either way";
  }

  // An unreadable script is a bad flag: refused before anything opens.
  const auto log = dir.path() / "unread.txt";
  const ClientRun run = runClient("--log '" + log.string() + "' --script '" +
                                  (dir.path() / "missing.console").string() + "'");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("cannot read the script"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("No such file"), std::string::npos) << run.output;
  EXPECT_FALSE(std::filesystem::exists(log)) << "no application started";
}

/// The client as a child process with the off-screen drivers, standard output and error in
/// `output`, so that a test can signal it and bound how long it waits.
class ClientProcess {
 public:
  ClientProcess(std::vector<std::string> args, const std::filesystem::path& output) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_ = test::spawnClient(std::move(args), fa);
    EXPECT_GT(pid_, 0);
    posix_spawn_file_actions_destroy(&fa);
  }
  ~ClientProcess() { kill(); }
  ClientProcess(const ClientProcess&) = delete;
  ClientProcess& operator=(const ClientProcess&) = delete;

  void signal(int sig) const { ::kill(pid_, sig); }
  /// The exit code (128 + the signal for a child killed by one), or -1 while it still runs
  /// after `seconds`.
  int waitAtMost(double seconds) {
    for (int i = 0; pid_ > 0 && i <= seconds * 100; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
      }
      usleep(10000);
    }
    return pid_ > 0 ? -1 : code_;
  }
  /// SIGKILL, as a system that lost patience sends it.
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    code_ = 128 + SIGKILL;
  }

 private:
  pid_t pid_ = -1;
  int code_ = -1;
};

/// True once `file` holds `text`; false after `seconds`.
bool waitForText(const std::filesystem::path& file, const std::string& text, double seconds) {
  for (int i = 0; i <= seconds * 100; ++i) {
    if (readText(file).find(text) != std::string::npos) return true;
    usleep(10000);
  }
  return false;
}

/// What the store file holds for `key` right now, read as another program would (null when
/// absent); the client's pending writes are not in it.
std::optional<int> committedValue(const std::filesystem::path& store, const std::string& key) {
  sqlite3* db = nullptr;
  std::optional<int> value;
  if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?", -1, &st, nullptr) ==
        SQLITE_OK) {
      sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int(st, 0);
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return value;
}

/// The saved key as the next start of the game reads it (-1 when it cannot tell).
int valueAtNextStart(const std::filesystem::path& store, const std::string& key) {
  const test::ShellRun run =
      test::runShell("printf 'get prefs." + key + "\\n' | " + std::string(SL_STRIKELINE_BIN) +
                     " --headless --prefs '" + store.string() + "' --log /dev/null");
  const nlohmann::json a = nlohmann::json::parse(run.output, nullptr, false);
  return a.is_object() && a.value("ok", false) ? a["value"].get<int>() : -1;
}

// A stop signal commits what nobody flushed before the client tears its window down, so a
// SIGKILL that follows a second later loses nothing: in the window's frames and while a script
// line steps frames. The clients run side by side, one per case, each on its own store.
TEST(DesktopSignals, EveryStopSignalCommitsFirstInTheWindowAndDuringALongScriptLine) {
  test::TempDir dir;
  struct Case {
    int sig;
    bool duringScript;
  };
  std::vector<Case> cases;
  for (bool duringScript : {false, true})
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) cases.push_back({sig, duringScript});
  struct Run {
    std::filesystem::path store, log, output;
    std::string key, stopLine;
    std::unique_ptr<ClientProcess> client;
  };
  std::vector<Run> runs;
  for (const Case& c : cases) {
    const std::string id = std::to_string(runs.size());
    Run r;
    r.store = dir.path() / ("p" + id + ".sqlite3");
    r.log = dir.path() / ("log" + id + ".txt");
    r.output = dir.path() / ("out" + id + ".txt");
    r.key = "Signal" + std::to_string(c.sig);
    const std::string name = std::string("SIG") + sigabbrev_np(c.sig);
    // The write is not flushed: only the signal's commit can keep it.
    const auto script = dir.write(
        "s" + id + ".console",
        "set prefs." + r.key + " 7\n" + (c.duringScript ? "frames 10000000\n" : "get frame\n"));
    r.stopLine = c.duringScript
                     ? "script: " + name + " ends the script after line 2 of " + script.string()
                     : "desktop: " + name + ": the store is committed; closing";
    r.client = std::make_unique<ClientProcess>(
        std::vector<std::string>{"--scene", "arena", "--windowed", "--size", "320x200", "--prefs",
                                 r.store.string(), "--log", r.log.string(), "--script",
                                 script.string()},
        r.output);
    runs.push_back(std::move(r));
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // The window goes on after the script's last line; the long line is still stepping.
    ASSERT_TRUE(waitForText(
        runs[i].log, cases[i].duringScript ? R"(script: {"ok":true,"value":7})" : " done", 60))
        << readText(runs[i].log) << readText(runs[i].output);
  }
  usleep(300000);  // on into the frames
  for (std::size_t i = 0; i < runs.size(); ++i) {
    ASSERT_FALSE(committedValue(runs[i].store, runs[i].key)) << "written, not yet committed";
    runs[i].client->signal(cases[i].sig);
  }
  sleep(1);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(runs[i].stopLine);
    const int code = runs[i].client->waitAtMost(0);
    runs[i].client->kill();
    EXPECT_EQ(valueAtNextStart(runs[i].store, runs[i].key), 7)
        << readText(runs[i].log) << readText(runs[i].output);
    EXPECT_NE(readText(runs[i].log).find(runs[i].stopLine), std::string::npos)
        << readText(runs[i].log);
    // Most runs have torn down and exited by now; those that have say which signal ended them.
    if (code != -1) {
      EXPECT_EQ(code, 128 + cases[i].sig) << readText(runs[i].output);
    }
  }
}

// A script that is not a regular file could block (a FIFO nobody writes) or never end (a
// device): it is refused before anything starts, in one line. A regular file is read a line at
// a time, each bounded as the console bounds it, so one endless line fails cleanly.
TEST(DesktopClientScript, FilesThatAreNotRegularAreRefusedAndAnEndlessLineFailsCleanly) {
  test::TempDir dir;
  const auto fifo = dir.path() / "pipe.console";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto link = dir.path() / "link.console";
  std::filesystem::create_symlink(fifo, link);
  struct Case {
    std::filesystem::path script;
    const char* why;
  };
  for (const Case& c : {Case{fifo, "it is not a regular file (a FIFO)"},
                        Case{link, "it is not a regular file (a FIFO)"},
                        Case{"/dev/urandom", "it is not a regular file (a character device)"}}) {
    SCOPED_TRACE(c.script);
    const auto log = dir.path() / "refused.txt";
    const auto out = dir.path() / "out.txt";
    ClientProcess client(
        {"--scene", "arena", "--frames", "1", "--prefs", (dir.path() / "p.sqlite3").string(),
         "--log", log.string(), "--script", c.script.string()},
        out);
    EXPECT_EQ(client.waitAtMost(20), 2) << "-1: still running; " << readText(out);
    EXPECT_EQ(readText(out),
              "strikeline: cannot read the script " + c.script.string() + ": " + c.why + "\n");
    EXPECT_FALSE(std::filesystem::exists(log)) << "no application started";
  }

  // 8 MiB without a newline: the line is refused as too long and the script stops there.
  const auto endless = dir.write("endless.console",
                                 "get scene.name\n" + std::string(8 << 20, 'x') + "\nget frame\n");
  const auto log = dir.path() / "endless.txt";
  const auto out = dir.path() / "endless-out.txt";
  ClientProcess client(
      {"--scene", "arena", "--windowed", "--size", "320x200", "--frames", "1", "--prefs",
       (dir.path() / "p.sqlite3").string(), "--log", log.string(), "--script", endless.string()},
      out);
  EXPECT_EQ(client.waitAtMost(60), 1) << "-1: still running; " << readText(out);
  const std::string logText = readText(log);
  EXPECT_NE(
      logText.find(R"(script: {"ok":false,"error":"line too long (65537 bytes; at most 65536)"),
      std::string::npos)
      << logText.substr(0, 2000);
  EXPECT_NE(logText.find("script: stopped at line 2 of " + endless.string()), std::string::npos)
      << logText.substr(0, 2000);
  const std::string answered = R"(script: {"ok":true,)";
  EXPECT_EQ(logText.find(answered), logText.rfind(answered)) << "nothing after it ran";
}
#endif

TEST(DesktopCamera, PicksTheEnabledCameraWithTheGreatestDepth) {
  test::WorldFixture f;
  f.writeScenes({{"cams", R"({"objects": [
    {"name": "A", "components": [{"type": "Camera", "depth": 1}]},
    {"name": "B", "components": [{"type": "Camera", "depth": 5, "enabled": false}]},
    {"name": "C", "active": false, "components": [{"type": "Camera", "depth": 9}]},
    {"name": "D", "components": [{"type": "Camera", "depth": 1}]}
  ]})"}});
  f.make();
  ASSERT_TRUE(f.world->loadScene(0));
  f.frames(1);
  const Camera* c = SceneRenderer::pickCamera(*f.world);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->gameObject().name(), "A") << "the first of equal depths";
  f.world->find("B")->getComponent<Camera>()->setEnabled(true);
  EXPECT_EQ(SceneRenderer::pickCamera(*f.world)->gameObject().name(), "B");
}

}  // namespace
}  // namespace sl
