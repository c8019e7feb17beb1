#pragma once
// The desktop client's test fixture: Mesa's software renderer through SDL's off-screen driver,
// a scene of the test's own (with the shipped bindings and client settings) or the shipped
// content, fixed steps, and synthetic SDL events. With SL_TEST_GLES=1 in the environment (ctest
// runs every desktop test binary a second time so) the client draws with OpenGL ES 3.0.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/application.h"
#include "desktop/client_options.h"
#include "desktop/desktop_client.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/world.h"
#include "support/test_support.h"

namespace sl::test {

/// True when this run draws with OpenGL ES rather than desktop OpenGL.
inline bool testGles() {
  const char* v = std::getenv("SL_TEST_GLES");
  return v != nullptr && std::string(v) == "1";
}

inline std::string readText(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class Clicks : public Component {
 public:
  int hits = 0;
  int pauses = 0;
  void Hit() { ++hits; }
  void paused_game() { ++pauses; }
};

inline void registerTestTypes(TypeRegistry& reg) {
  reg.add<Clicks>("Clicks").op("Hit", &Clicks::Hit).op("paused_game", &Clicks::paused_game);
}
class DesktopFrames : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  }

  void start(const std::string& sceneJson, int width = 640, int height = 360) {
    const std::filesystem::path shipped = std::filesystem::path(SL_CONTENT_DIR) / "settings";
    content.write("settings/bindings.json", readText(shipped / "bindings.json"));
    // Ads offer their controls sooner than the shipped settings say, to keep the test short.
    nlohmann::json desk = nlohmann::json::parse(readText(shipped / "desktop.json"));
    desk["adCloseDelay"] = 0.25;
    desk["adVideoLength"] = 0.5;
    content.write("settings/desktop.json", desk.dump());
    content.write("scenes/test.json", sceneJson);
    content.write("build.json", R"({"scenes": [{"name": "test", "file": "scenes/test.json"}]})");
    makeApp(content.path());
    registerTestTypes(app->registry());
    ClientOptions co;
    co.width = width;
    co.height = height;
    const std::string error = openClient(co);
    ASSERT_TRUE(error.empty()) << error;
  }
  /// Starts the shipped content at `scene`; false when the build list lacks it or it fails.
  bool startShipped(const std::string& scene) {
    makeApp(SL_CONTENT_DIR);
    if (!app->world().loadBuildList() || app->world().sceneIndex(scene) < 0) return false;
    ClientOptions co;
    co.width = 640;
    co.height = 360;
    co.scene = scene;
    const std::string error = openClient(co);
    EXPECT_TRUE(error.empty()) << error;
    return error.empty();
  }
  /// The application for a window over `contentDir`, saving into this test's folder.
  void makeApp(const std::filesystem::path& contentDir) {
    AppOptions ao;
    ao.content = contentDir;
    ao.prefs = content.path() / "prefs.sqlite3";
    ao.headless = false;
    ao.logToStderr = false;
    app = std::make_unique<Application>(ao);
  }
  /// Opens and boots a windowed client with `co` in the API under test, stepping 1/60 s a frame
  /// and keeping every frame's picture unless `capture` is false; what failed, or empty.
  std::string openClient(ClientOptions co, bool capture = true) {
    co.fullscreen = false;
    co.gles = testGles();
    client = std::make_unique<DesktopClient>(*app, co);
    client->setFixedStep(1.0 / 60.0);
    client->setCaptureFrames(capture);
    std::string error;
    if (!client->open(error)) return error.empty() ? "the client did not open" : error;
    if (!client->boot(error)) return error.empty() ? "the client did not boot" : error;
    return {};
  }
  void TearDown() override {
    client.reset();
    app.reset();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) client->frame();
  }
  const uint8_t* px(int x, int y) const { return client->lastPicture().at(x, y); }
  Clicks& counter() const { return *app->world().find("Counter")->getComponent<Clicks>(); }
  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void click(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = x;
    e.button.y = y;
    push(e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    push(e);
  }
  void key(SDL_Keycode k, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = k;
    push(e);
  }

  test::TempDir content;
  std::unique_ptr<Application> app;
  std::unique_ptr<DesktopClient> client;
};

}  // namespace sl::test
