// requires: sl_desktop
// Touch play: the thumb controls' layout file and its placement on screens of other sizes and
// with a safe area, then the client driven by synthetic SDL finger events on a touch device: the
// pad walks, the right half looks, several fingers act at once, the mission screen's own
// controls are held and tapped, menus are tapped, and SDL's mouse copies of the touches are not
// counted a second time.

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "desktop/client_options.h"
#include "desktop/input_bindings.h"
#include "desktop/touch_input.h"
#include "desktop/touch_layout.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "headless/console.h"
#include "player/hand_weapon.h"
#include "player/player_controls.h"
#include "support/desktop_frames.h"
#include "support/fifo_guard.h"
#include "support/mission_app.h"
#include "weapons/player_weapons.h"

// Mesa and the D-Bus library keep allocations to process exit on purpose.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}

namespace sl::test {
namespace {

const std::filesystem::path kShippedLayout =
    std::filesystem::path(SL_CONTENT_DIR) / "settings" / "touch.json";

std::string lastLine(const Log& log) {
  return log.lines().empty() ? "" : log.lines().back();
}

// ---------------------------------------------------------------------------------------------
// The layout file

TEST(TouchLayoutFile, TheShippedLayoutLoadsAndItsButtonsDriveRowsOfTheBindingTable) {
  Log log;
  TouchLayout t;
  t.loadFile(kShippedLayout, log);
  EXPECT_TRUE(log.lines().empty()) << lastLine(log);
  const nlohmann::json file = nlohmann::json::parse(readText(kShippedLayout));
  ASSERT_EQ(t.buttons.size(), file["buttons"].size());
  for (std::size_t i = 0; i < t.buttons.size(); ++i)
    EXPECT_EQ(InputBindings::targetName(t.buttons[i].target), file["buttons"][i]["action"])
        << t.buttons[i].name;
  for (const char* name : {"fire", "zoom", "reload", "jump", "crouch", "grenade", "gun"})
    EXPECT_GE(t.button(name), 0) << "the thumbs have " << name;
  // The pad and every button a scene control stands for are there.
  ASSERT_FALSE(t.sceneControls.empty());
  for (const TouchSceneControl& c : t.sceneControls)
    EXPECT_TRUE(c.replaces == "pad" || t.button(c.replaces) >= 0) << c.object;
  // The built-in layout that plays when the file is broken has the same controls (its positions
  // may differ).
  const TouchLayout builtIn = TouchLayout::builtIn();
  ASSERT_EQ(builtIn.buttons.size(), t.buttons.size());
  for (std::size_t i = 0; i < t.buttons.size(); ++i) {
    EXPECT_EQ(builtIn.buttons[i].name, t.buttons[i].name);
    EXPECT_EQ(builtIn.buttons[i].target, t.buttons[i].target) << t.buttons[i].name;
  }
  ASSERT_EQ(builtIn.sceneControls.size(), t.sceneControls.size());
  for (std::size_t i = 0; i < t.sceneControls.size(); ++i) {
    EXPECT_EQ(builtIn.sceneControls[i].object, t.sceneControls[i].object);
    EXPECT_EQ(builtIn.sceneControls[i].kind, t.sceneControls[i].kind) << t.sceneControls[i].object;
    EXPECT_EQ(builtIn.sceneControls[i].target, t.sceneControls[i].target)
        << t.sceneControls[i].object;
    EXPECT_EQ(builtIn.sceneControls[i].replaces, t.sceneControls[i].replaces)
        << t.sceneControls[i].object;
  }
}

TEST(TouchLayoutFile, BadLayoutsAreRefusedWithTheEntryNamedAndTheOldLayoutKept) {
  struct Case {
    const char* json;
    const char* errorPart;
  };
  const Case cases[] = {
      {R"([])", "must be a JSON object"},
      {R"({"buttons": [{"name": "f", "action": "fier"}]})",
       "buttons[0].action: no binding row \"fier\""},
      {R"({"buttons": [{"name": "f", "action": "fire", "anchor": [2, 0]}]})",
       "buttons[0].anchor: two numbers from 0 to 1"},
      {R"({"buttons": [{"name": "f", "action": "fire", "size": [0, 10]}]})", "buttons[0].size"},
      {R"({"buttons": [{"action": "fire"}]})", "buttons[0]: needs a \"name\""},
      {R"({"buttons": [{"name": "f"}]})", "buttons[0]: needs an \"action\""},
      {R"({"buttons": [{"name": "f", "action": "fire"}, {"name": "f", "action": "zoom"}]})",
       "buttons[1]: a second button named \"f\""},
      {R"({"buttons": [{"name": "f", "action": "fire", "colour": "red"}]})",
       "buttons[0]: unknown entry \"colour\""},
      {R"({"buttons": [{"name": "f", "action": "fire", "dragLooks": 1}]})",
       "buttons[0].dragLooks: true or false"},
      {R"({"sceneControls": [{"object": "A/B", "replaces": "fire"}]})",
       "sceneControls[0].replaces: no button named \"fire\""},
      {R"({"sceneControls": [{"object": "A/B", "drives": "walk"}]})",
       "sceneControls[0].drives: no binding row \"walk\""},
      {R"({"sceneControls": [{"drives": "pad"}]})", "sceneControls[0]: needs an \"object\""},
      {R"({"pad": {"deadZone": 1}})", "pad.deadZone: a number from 0 to 0.9, got 1"},
      {R"({"pad": {"size": 3}})", "pad: unknown entry \"size\""},
      {R"({"look": {"degreesPerPixel": 0}})", "look.degreesPerPixel"},
      {R"({"safeArea": {"left": -4}})", "safeArea.left: a number from 0 to 4096"},
      {R"({"safeArea": {"notch": 4}})", "safeArea: unknown entry \"notch\""},
      {R"({"safeArea": {"left": 700, "right": 600}})", "leave nothing of the reference screen"},
      {R"({"referenceResolution": [1280]})", "referenceResolution: two numbers"},
      {R"({"button": []})", "unknown entry \"button\""},
  };
  for (const Case& c : cases) {
    TouchLayout t;
    std::string error;
    ASSERT_TRUE(
        t.load(nlohmann::json::parse(R"({"buttons": [{"name": "j", "action": "jump"}]})"), error))
        << error;
    EXPECT_FALSE(t.load(nlohmann::json::parse(c.json), error)) << c.json;
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.json << ": " << error;
    ASSERT_EQ(t.buttons.size(), 1u) << "a refused layout leaves the old one: " << c.json;
    EXPECT_EQ(t.buttons[0].target, static_cast<int>(Action::Jump));
  }
}

TEST(TouchLayoutFile, AMissingOrBrokenFileIsLoggedAndTheBuiltInLayoutPlays) {
  TempDir dir;
  const TouchLayout builtIn = TouchLayout::builtIn();
  ASSERT_GE(builtIn.button("fire"), 0);
  struct Case {
    const char* text;  // null: no file; "folder" and "fifo" put those in its place
    const char* logPart;
  };
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const Case cases[] = {
      {nullptr, "cannot read the touch layout"},
      {"{\"buttons\": [", "not valid JSON"},
      {R"({"buttons": [{"name": "f", "action": "fier"}]})", "buttons[0].action"},
      {R"({"pad": {"radius": 1e400}})", "number overflow parsing '1e400' (in \"pad.radius\")"},
      {deep.c_str(), "nested deeper than 256 levels"},
      {"folder", "not a regular file (a directory)"},
      {"fifo", "not a regular file (a FIFO)"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path file =
        c.text ? dir.path() / "touch.json" : dir.path() / "none.json";
    std::filesystem::remove_all(file);
    if (c.text && std::string(c.text) == "folder")
      std::filesystem::create_directories(file);
    else if (c.text && std::string(c.text) == "fifo")
      ASSERT_TRUE(FifoGuard::make(file));
    else if (c.text)
      dir.write("touch.json", c.text);
    Log log;
    int warnings = 0;
    log.setSink([&](std::string_view, LogLevel level) { warnings += level == LogLevel::Warning; });
    TouchLayout t;
    FifoGuard guard({file});
    t.loadFile(file, log);
    EXPECT_FALSE(guard.stop()) << "the read waited for a writer to open the FIFO";
    ASSERT_EQ(log.lines().size(), 1u) << c.logPart;
    EXPECT_EQ(warnings, 1) << "a warning, for the player or content author to fix";
    EXPECT_NE(lastLine(log).find(file.string()), std::string::npos) << lastLine(log);
    EXPECT_NE(lastLine(log).find(c.logPart), std::string::npos) << lastLine(log);
    EXPECT_NE(lastLine(log).find("using the built-in"), std::string::npos) << lastLine(log);
    ASSERT_EQ(t.buttons.size(), builtIn.buttons.size());
    EXPECT_EQ(t.button("fire"), builtIn.button("fire"));
  }
}

TEST(TouchLayoutFile, ButtonsScaleWithTheScreenAndStayInsideTheSafeArea) {
  TouchLayout t;
  std::string error;
  ASSERT_TRUE(t.load(nlohmann::json::parse(R"({
    "pad": {"anchor": [0, 0], "offset": [200, 200], "radius": 100},
    "buttons": [{"name": "fire", "action": "fire", "anchor": [1, 0], "offset": [-100, 100],
                 "size": [100, 60]}]})"),
                     error))
      << error;
  struct Case {
    float w, h;
    float left, bottom, right;  // safe-area insets, reference pixels
    PixelRect fire;
    Vec2 pad;
    float padRadius;
  };
  const Case cases[] = {
      // The reference screen: reference pixels are window pixels, y down from the top.
      {1280, 720, 0, 0, 0, {1130, 590, 100, 60}, {200, 520}, 100},
      // Half the size: everything at half.
      {640, 360, 0, 0, 0, {565, 295, 50, 30}, {100, 260}, 50},
      // A notch on the left and a gesture bar at the bottom push the pad in; an inset on the
      // right pulls the button in.
      {640, 360, 80, 40, 60, {535, 275, 50, 30}, {140, 240}, 50},
      // A wider screen: the scale is the mean of the two ratios (as canvases scale), and the
      // right anchor follows the right edge.
      {2560,
       720,
       0,
       0,
       0,
       {2560 - 141.42f - 70.71f, 720 - 141.42f - 42.43f, 141.42f, 84.85f},
       {282.84f, 720 - 282.84f},
       141.42f},
  };
  for (const Case& c : cases) {
    t.safeLeft = c.left;
    t.safeBottom = c.bottom;
    t.safeRight = c.right;
    TouchPlacement p;
    p.place(t, c.w, c.h);
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    ASSERT_EQ(p.buttons.size(), 1u);
    EXPECT_NEAR(p.buttons[0].x, c.fire.x, 0.05f);
    EXPECT_NEAR(p.buttons[0].y, c.fire.y, 0.05f);
    EXPECT_NEAR(p.buttons[0].w, c.fire.w, 0.05f);
    EXPECT_NEAR(p.buttons[0].h, c.fire.h, 0.05f);
    EXPECT_NEAR(p.padCentre.x, c.pad.x, 0.05f);
    EXPECT_NEAR(p.padCentre.y, c.pad.y, 0.05f);
    EXPECT_NEAR(p.padRadius, c.padRadius, 0.05f);
  }
}

TEST(TouchLayoutFile, EverySceneControlItNamesIsAButtonOfAShippedPlayScene) {
  Log log;
  TouchLayout t;
  t.loadFile(kShippedLayout, log);
  std::vector<int> found(t.sceneControls.size(), 0);
  MissionApp m;
  for (const char* scene : {"episode1", "episode2", "episode3", "episode1_alt", "arena"}) {
    ASSERT_GE(m.world().sceneIndex(scene), 0)
        << "no scene " << scene << " in " SL_CONTENT_DIR "/build.json";
    ASSERT_TRUE(m.world().loadScene(scene)) << scene;
    m.step();
    for (std::size_t i = 0; i < t.sceneControls.size(); ++i) {
      const GameObject* o = m.world().findByPath(t.sceneControls[i].object);
      if (!o) continue;
      ++found[i];
      EXPECT_NE(o->getComponent<Button>(), nullptr) << scene << ": " << o->path();
    }
  }
  for (std::size_t i = 0; i < found.size(); ++i)
    EXPECT_GT(found[i], 0) << t.sceneControls[i].object << " is in no scene (renamed?)";
}

TEST(TouchOptions, TouchIsAFlagEitherWayAndNotBoth) {
  struct Case {
    std::vector<const char*> argv;
    bool ok;
    std::optional<bool> touch;
  };
  const Case cases[] = {
      {{"s"}, true, std::nullopt},
      {{"s", "--touch"}, true, true},
      {{"s", "--no-touch"}, true, false},
      {{"s", "--touch", "--touch"}, true, true},
      {{"s", "--touch", "--no-touch"}, false, std::nullopt},
  };
  for (const Case& c : cases) {
    ClientOptions o;
    std::string error;
    EXPECT_EQ(parseClientOptions(static_cast<int>(c.argv.size()), c.argv.data(), o, error), c.ok)
        << error;
    if (c.ok) {
      EXPECT_EQ(o.touch, c.touch);
    }
  }
  EXPECT_NE(std::string(clientUsage()).find("--touch"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// The client

// Any id but SDL's own for touches made from the mouse.
constexpr SDL_TouchID kScreen = 3;
constexpr int kW = 640, kH = 360;

class DesktopTouch : public DesktopFrames {
 protected:
  /// Opens the client at `scene` of `contentDir`, with touch mode as `touch` says, after the
  /// console lines `before` (saved keys the scene reads as it starts).
  bool open(const std::filesystem::path& contentDir, const std::string& scene,
            std::optional<bool> touch = true, std::initializer_list<const char*> before = {}) {
    makeApp(contentDir);
    registerTestTypes(app->registry());
    if (!app->world().loadBuildList() || app->world().sceneIndex(scene) < 0) return false;
    for (const char* line : before) run(line);
    ClientOptions co;
    co.width = kW;
    co.height = kH;
    co.scene = scene;
    co.touch = touch;
    const std::string error = openClient(co, false);
    EXPECT_TRUE(error.empty()) << error;
    frames(2);
    return error.empty();
  }
  /// The shipped content at `scene`; false when the build list lacks it or it fails to open.
  bool shipped(const std::string& scene, std::initializer_list<const char*> before = {}) {
    return open(SL_CONTENT_DIR, scene, true, before);
  }
  /// A scene of the test's own, with the shipped settings.
  void own(const std::string& sceneJson, std::optional<bool> touch) {
    const std::filesystem::path settings = std::filesystem::path(SL_CONTENT_DIR) / "settings";
    for (const char* f : {"bindings.json", "desktop.json", "touch.json"})
      content.write(std::string("settings/") + f, readText(settings / f));
    content.write("scenes/test.json", sceneJson);
    content.write("build.json", R"({"scenes": [{"name": "test", "file": "scenes/test.json"}]})");
    ASSERT_TRUE(open(content.path(), "test", touch));
  }
  nlohmann::json run(const std::string& line) {
    if (!console) console = std::make_unique<Console>(*app, 1.0 / 60.0);
    nlohmann::json a = nlohmann::json::parse(*console->execute(line));
    EXPECT_TRUE(a["ok"].get<bool>()) << line << ": " << a.dump();
    return a;
  }
  void TearDown() override {
    console.reset();
    DesktopFrames::TearDown();
  }

  /// A finger event at window pixel (x, y).
  void finger(uint32_t type, SDL_FingerID id, float x, float y, SDL_TouchID device = kScreen) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x / kW;
    e.tfinger.y = y / kH;
    e.tfinger.pressure = type == SDL_FINGERUP ? 0 : 1;
    push(e);
  }
  void down(SDL_FingerID id, Vec2 at) { finger(SDL_FINGERDOWN, id, at.x, at.y); }
  void move(SDL_FingerID id, Vec2 at) { finger(SDL_FINGERMOTION, id, at.x, at.y); }
  void up(SDL_FingerID id, Vec2 at) { finger(SDL_FINGERUP, id, at.x, at.y); }
  void tap(Vec2 at) {
    down(1, at);
    up(1, at);
    frames(1);
  }
  /// The mouse events SDL makes from a tap, marked as coming from a touch.
  void mouseCopyOfTap(Vec2 at) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = static_cast<int>(at.x);
    e.button.y = static_cast<int>(at.y);
    push(e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    push(e);
  }

  /// The middle of an interface object as last drawn.
  Vec2 centreOf(const std::string& path) const {
    const GameObject* o = app->world().find(path);
    EXPECT_NE(o, nullptr) << path;
    for (const UiElement& e : client->layout().elements())
      if (e.object == o) return {e.rect.x + e.rect.w / 2, e.rect.y + e.rect.h / 2};
    ADD_FAILURE() << path << " is not drawn";
    return {};
  }
  /// The middle of the overlay's button `name`, and the pad's resting place.
  Vec2 overlayButton(const std::string& name) const {
    TouchPlacement p;
    p.place(client->touch().layout(), kW, kH);
    const int i = client->touch().layout().button(name);
    EXPECT_GE(i, 0) << name;
    const PixelRect& r = p.buttons[static_cast<std::size_t>(i)];
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
  float padRadius() const {
    TouchPlacement p;
    p.place(client->touch().layout(), kW, kH);
    return p.padRadius;
  }

  PlayerControls& controls() const { return *app->world().findObjectOfType<PlayerControls>(); }
  GameObject& player() const { return *app->world().find("Player"); }
  float yaw() const { return player().eulerAngles().y; }

  std::unique_ptr<Console> console;
};

float turned(float from, float to) {
  float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
  return d;
}

TEST_F(DesktopTouch, InTheArenaThePadWalksTheRightHalfLooksAndTwoFingersMoveAndFire) {
  ASSERT_TRUE(shipped("arena")) << "no scene arena in " SL_CONTENT_DIR "/build.json";
  ASSERT_TRUE(client->touchMode());
  ASSERT_TRUE(client->touchPlay()) << "the arena is played";
  // The arena's only control of its own is the player rig's gun change: the overlay has the
  // others, and the pad at rest.
  const TouchLayout& layout = client->touch().layout();
  for (std::size_t i = 0; i < layout.buttons.size(); ++i)
    EXPECT_EQ(client->touch().showsButton(i), layout.buttons[i].name != "gun")
        << layout.buttons[i].name;
  EXPECT_TRUE(client->touch().showsPad());

  // A click on the view holds no pointer in touch mode, and the keys still play: the arrows
  // walk rather than move a focus between the buttons.
  click(kW * 3 / 4, kH / 3);
  frames(1);
  EXPECT_FALSE(client->mouseLook());
  key(SDLK_UP, true);
  frames(1);
  EXPECT_FLOAT_EQ(controls().move.y, 1);
  EXPECT_EQ(client->focused(), nullptr);
  key(SDLK_UP, false);
  frames(1);

  // Finger 1 goes down on the left half and drags up by the pad's reach: full walk forward.
  const Vec2 padAt{kW * 0.2f, kH * 0.55f};
  const float reach = padRadius();
  down(1, padAt);
  frames(1);
  EXPECT_FLOAT_EQ(controls().move.y, 0) << "the pad's centre is where the finger landed";
  move(1, {padAt.x, padAt.y - reach * 2});
  frames(1);
  EXPECT_NEAR(controls().move.y, 1, 1e-4f) << "held to the ring";
  EXPECT_NEAR(controls().move.x, 0, 1e-4f);
  const Vec3 start = player().position();
  frames(30);
  const Vec3 walked = player().position() - start;
  EXPECT_GT(std::sqrt(walked.x * walked.x + walked.z * walked.z), 0.5f) << "the player walked";

  // Finger 2 holds fire while finger 1 still walks: rounds leave the gun as the player moves on.
  const HandWeapon* gun = app->world().findObjectOfType<PlayerWeapons>()->weaponInHand.get();
  ASSERT_NE(gun, nullptr);
  const int rounds = gun->bulletsLeft;
  const Vec3 firedFrom = player().position();
  const Vec2 fire = overlayButton("fire");
  down(2, fire);
  frames(1);
  EXPECT_TRUE(controls().firePress);
  frames(10);
  EXPECT_TRUE(controls().fireHold);
  EXPECT_NEAR(controls().move.y, 1, 1e-4f) << "walking and firing at once";
  EXPECT_LT(gun->bulletsLeft, rounds) << "the gun fired";
  const Vec3 walkedWhileFiring = player().position() - firedFrom;
  EXPECT_GT(std::hypot(walkedWhileFiring.x, walkedWhileFiring.z), 0.1f) << "and the player walked";
  // Dragging from the fire button aims while it fires.
  const float before = yaw();
  move(2, {fire.x - 20, fire.y});
  frames(1);
  EXPECT_TRUE(controls().fireHold);
  EXPECT_LT(controls().look.x, 0) << "dragged left, turns left";
  const float leftTurn = turned(before, yaw());
  EXPECT_NE(leftTurn, 0);
  up(2, {fire.x - 20, fire.y});
  frames(1);
  EXPECT_FALSE(controls().fireHold);
  EXPECT_NEAR(controls().move.y, 1, 1e-4f) << "finger 1 still walks";

  // Finger 3 drags on the right half: the view turns by the layout's degrees per reference
  // pixel (the window is half the reference size), finger 1 walking all the while.
  const Vec2 lookAt{kW * 0.7f, kH * 0.35f};
  const float from = yaw();
  down(3, lookAt);
  move(3, {lookAt.x + 30, lookAt.y});
  frames(1);
  const float degrees = 30 * 2 * client->touch().layout().lookDegreesPerPixel;
  EXPECT_NEAR(controls().look.x, degrees, 1e-3f);
  EXPECT_LT(turned(from, yaw()) * leftTurn, 0) << "dragged right, turned the other way";
  EXPECT_NEAR(controls().move.y, 1, 1e-4f);
  move(3, {lookAt.x + 30, lookAt.y - 10});
  frames(1);
  EXPECT_NEAR(controls().look.y, 10 * 2 * client->touch().layout().lookDegreesPerPixel, 1e-3f)
      << "up looks up";
  EXPECT_FLOAT_EQ(controls().look.x, 0) << "a finger that rests turns nothing";
  EXPECT_EQ(client->touch().fingers(), 2);

  // A second finger on the left half while the pad walks is no second pad.
  down(4, {kW * 0.1f, kH * 0.3f});
  move(4, {kW * 0.1f, kH * 0.9f});
  frames(1);
  EXPECT_NEAR(controls().move.y, 1, 1e-4f);
  up(4, {kW * 0.1f, kH * 0.9f});
  up(3, {lookAt.x + 30, lookAt.y - 10});
  up(1, {padAt.x, padAt.y - reach * 2});
  frames(1);
  EXPECT_FLOAT_EQ(controls().move.y, 0) << "lifted: the player stops";
  EXPECT_EQ(client->touch().fingers(), 0);

  // The overlay's buttons press what their keys press: a tap is one press.
  tap(overlayButton("reload"));
  EXPECT_TRUE(controls().reloadPress);
  frames(1);
  EXPECT_FALSE(controls().reloadPress);
  tap(overlayButton("jump"));
  EXPECT_TRUE(controls().jumpPress);

  // A held finger is let go of when the focus goes, and its lift later is no second release.
  down(1, fire);
  frames(1);
  ASSERT_TRUE(controls().fireHold);
  SDL_Event f{};
  f.type = SDL_WINDOWEVENT;
  f.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  push(f);
  frames(1);
  EXPECT_FALSE(controls().fireHold);
  EXPECT_FALSE(client->touchPlay()) << "the pause panel is up";
  up(1, fire);
  frames(1);
  EXPECT_EQ(client->touch().fingers(), 0);
}

TEST_F(DesktopTouch, TheMissionScreensOwnControlsAreHeldAndTapped) {
  resetMissionStatics();
  // Episode 1's fourth mission with the shop's AK47 and two bought guns, every lesson done so
  // that every control shows; then past the mark where the loadout is raised.
  ASSERT_TRUE(shipped(
      "episode1", {"set prefs.episode 1", "set prefs.Gun_UnLock 2", "set prefs.Gun_UnLock_one 1",
                   "set prefs.Gun_UnLock_four 1", "set prefs.Tutorials1 1",
                   "set prefs.Tutorials2 1", "set prefs.Tutorials3 1", "set prefs.Tutorials4 1",
                   "set prefs.Tutorials5 1", "set prefs.nextlevel_load 3"}))
      << "no scene episode1 in " SL_CONTENT_DIR "/build.json";
  run("run 2.2");
  frames(2);
  ASSERT_TRUE(client->touchPlay());
  // The scene's own controls stand in for the overlay's; fire and reload it lacks.
  const TouchLayout& layout = client->touch().layout();
  for (const char* name : {"zoom", "gun", "grenade", "crouch", "jump"})
    EXPECT_FALSE(client->touch().showsButton(static_cast<std::size_t>(layout.button(name))))
        << name;
  EXPECT_TRUE(client->touch().showsButton(static_cast<std::size_t>(layout.button("fire"))));
  EXPECT_TRUE(client->touch().showsButton(static_cast<std::size_t>(layout.button("reload"))));
  EXPECT_FALSE(client->touch().showsPad()) << "the scene has its own pad";

  // A tap on the gun-change control changes the weapon.
  PlayerWeapons& roster = *app->world().findObjectOfType<PlayerWeapons>();
  const int weapon = roster.currentWeapon;
  tap(centreOf("Player/CameraRoot/MainCamera/Controls/gun_change"));
  EXPECT_NE(roster.currentWeapon, weapon);

  // The scene's pad walks: a drag that starts on it.
  const Vec2 pad = centreOf("PlayControls/MovePad");
  down(1, pad);
  move(1, {pad.x + padRadius(), pad.y});
  frames(1);
  EXPECT_NEAR(controls().move.x, 1, 1e-4f) << "dragged right, strafes right";
  const Vec3 start = player().position();
  frames(20);
  const Vec3 walked = player().position() - start;
  EXPECT_GT(std::sqrt(walked.x * walked.x + walked.z * walked.z), 0.3f);

  // Zoom is held while its finger stays, the pad finger walking on.
  const Vec2 zoom = centreOf("PlayControls/Zoom");
  down(2, zoom);
  frames(3);
  EXPECT_TRUE(controls().zoomHold);
  EXPECT_NEAR(controls().move.x, 1, 1e-4f);
  up(2, zoom);
  up(1, {pad.x + padRadius(), pad.y});
  frames(1);
  EXPECT_FALSE(controls().zoomHold);
  EXPECT_FLOAT_EQ(controls().move.x, 0);

  // The fire mode button runs its own binding.
  GameObject* manual = app->world().findByPath("PlayControls/Manual");
  ASSERT_NE(manual, nullptr);
  const bool wasManual = manual->activeInHierarchy();
  tap(centreOf(wasManual ? "PlayControls/Manual" : "PlayControls/Auto"));
  EXPECT_NE(manual->activeInHierarchy(), wasManual);

  // Pause is tapped; the pause panel's buttons are tapped as a menu's are.
  tap(centreOf("PlayControls/Pause"));
  frames(1);
  EXPECT_EQ(app->world().time().timeScale, 0);
  EXPECT_FALSE(client->touchPlay());
  tap(centreOf("PausePanel/Resume"));
  frames(1);
  EXPECT_GT(app->world().time().timeScale, 0);
  EXPECT_TRUE(client->touchPlay());
}

TEST_F(DesktopTouch, AMenuButtonIsTappedAndADragOffItPressesNothing) {
  ASSERT_TRUE(shipped("main_menu")) << "no scene main_menu in " SL_CONTENT_DIR "/build.json";
  frames(5);
  EXPECT_FALSE(client->touchPlay()) << "a menu is not played";
  World& w = app->world();
  const Vec2 commando = centreOf("Canvas/Page0/Commando");
  // Down on the button, lifted somewhere else: nothing.
  down(1, commando);
  move(1, {commando.x, kH - 2.0f});
  frames(1);
  EXPECT_EQ(client->touch().pressedButton(),
            w.find("Canvas/Page0/Commando")->getComponent<Button>())
      << "drawn pressed while the finger is down";
  up(1, {commando.x, kH - 2.0f});
  frames(30);
  GameObject* shop = w.findByPath("Shop_Gun_Panel");
  ASSERT_NE(shop, nullptr);
  EXPECT_FALSE(shop->activeInHierarchy());
  tap(commando);
  frames(30);
  ASSERT_TRUE(shop->activeInHierarchy()) << "the tap pressed the button";
  EXPECT_EQ(client->touch().pressedButton(), nullptr);

  // The shop is tapped as well: its next arrow shows another gun.
  auto shown = [&] {
    for (const GameObject* g : w.findByPath("Shop_Gun_Panel/CardRim/Card/Display")->children())
      if (g->activeInHierarchy()) return g->name();
    return std::string();
  };
  const std::string first = shown();
  tap(centreOf("Shop_Gun_Panel/CardRim/Card/Next"));
  frames(5);
  EXPECT_NE(shown(), first);
}

const char* kCounterScene = R"({"objects": [
  {"name": "Counter", "components": [{"type": "Clicks"}]},
  {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
     {"name": "Hit", "components": [
        {"type": "RectLayout", "anchor": [0.5, 0.5], "size": [300, 200]},
        {"type": "Image", "color": [0.5, 0.5, 0.5]},
        {"type": "Button", "onClick": [{"target": "Counter", "component": "Clicks", "op": "Hit"}]}]}
  ]}
]})";

TEST_F(DesktopTouch, ATapIsOneClickWhateverSDLCopiesOfIt) {
  const Vec2 middle{kW / 2.0f, kH / 2.0f};
  own(kCounterScene, true);
  // SDL sends the finger's events and then, marked as the touch's, the mouse events it makes
  // from them: touch mode counts the fingers only.
  down(1, middle);
  up(1, middle);
  mouseCopyOfTap(middle);
  frames(1);
  EXPECT_EQ(counter().hits, 1);
  // Nor a touch SDL makes from the mouse: that is the mouse's click, counted as a click.
  finger(SDL_FINGERDOWN, 1, middle.x, middle.y, SDL_MOUSE_TOUCHID);
  finger(SDL_FINGERUP, 1, middle.x, middle.y, SDL_MOUSE_TOUCHID);
  click(static_cast<int>(middle.x), static_cast<int>(middle.y));
  frames(1);
  EXPECT_EQ(counter().hits, 2);
  // Several fingers tap several times in one frame; a finger that lifted off the button does not.
  down(1, middle);
  down(2, {middle.x + 10, middle.y});
  up(1, middle);
  up(2, {middle.x + 10, middle.y});
  down(3, middle);
  up(3, {5, 5});
  frames(1);
  EXPECT_EQ(counter().hits, 4);

  // With touch mode off the fingers' own events do nothing; SDL's mouse copies are the clicks.
  client.reset();
  app.reset();
  own(kCounterScene, false);
  EXPECT_FALSE(client->touchMode());
  down(1, middle);
  up(1, middle);
  mouseCopyOfTap(middle);
  frames(1);
  EXPECT_EQ(counter().hits, 1);
}

}  // namespace
}  // namespace sl::test
