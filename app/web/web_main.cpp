// The browser front: the desktop client, driven by the browser's frame callback instead of a
// loop of its own, with the page's lifecycle (hidden, shown) turned into the app's.

#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/application.h"
#include "desktop/client_config.h"
#include "desktop/client_options.h"
#include "desktop/desktop_client.h"
#include "desktop/ui_layout.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "store/pref_store.h"

// The page's hooks (app/web/site/shell.js), each optional.
EM_JS(void, sl_web_started, (void* game), {
  if (Module.slStarted) Module.slStarted(game);
});
EM_JS(void, sl_web_failed, (const char* why), {
  if (Module.slFailed) Module.slFailed(UTF8ToString(why));
});
EM_JS(void, sl_web_stopped, (), {
  if (Module.slStopped) Module.slStopped();
});

namespace sl {
namespace {

/// Everything one page runs; it lives as long as the page, so it is never freed.
struct WebGame {
  std::unique_ptr<Application> app;
  std::unique_ptr<DesktopClient> client;
  /// The pause operations of desktop.json, which the client reads for itself as well.
  ClientConfig config;
};

void frame(void* arg) {
  auto* game = static_cast<WebGame*>(arg);
  if (!game->client->frame()) {
    // The client ended (its quit): what is pending goes to the store, and the page stops.
    game->app->commit();
    emscripten_cancel_main_loop();
    sl_web_stopped();
  }
}

}  // namespace
}  // namespace sl

using sl::WebGame;

// The page's glue (app/web/site/shell.js) calls these with the pointer main handed it.
extern "C" {

EMSCRIPTEN_KEEPALIVE void sl_web_background(WebGame* game) {
  game->app->lifecycle().enterBackground(game->config.pauseOps);
}

EMSCRIPTEN_KEEPALIVE void sl_web_foreground(WebGame* game) {
  game->app->lifecycle().enterForeground();
}

/// Commits every pending write; 1 when SQLite has them. The page then waits for its IndexedDB
/// copy before it calls the flush done.
EMSCRIPTEN_KEEPALIVE int sl_web_flush(WebGame* game) {
  return game->app->commit() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void sl_web_set_key(WebGame* game, const char* key, int value) {
  game->app->prefs().set(key, value);
}

/// The saved value of `key`, or `fallback` when it has none.
EMSCRIPTEN_KEEPALIVE int sl_web_get_key(WebGame* game, const char* key, int fallback) {
  return game->app->prefs().contains(key) ? game->app->prefs().get(key) : fallback;
}

/// The running scene's name (its build list entry); the browser tests wait on it.
EMSCRIPTEN_KEEPALIVE const char* sl_web_scene(WebGame* game) {
  return game->app->world().activeSceneName().c_str();
}

/// Where the object tagged "Player" stands, as JSON [x, y, z]; "null" when the scene has none.
EMSCRIPTEN_KEEPALIVE const char* sl_web_player(WebGame* game) {
  static std::string out;  // returned to the page, which copies it at once
  std::vector<sl::GameObject*> found;
  game->app->world().findAllWithTag("Player", found);
  if (found.empty()) return "null";
  const sl::Vec3 p = found.front()->position();
  char text[96];
  std::snprintf(text, sizeof text, "[%.4f,%.4f,%.4f]", p.x, p.y, p.z);
  out = text;
  return out.c_str();
}

/// The interface's buttons as the last frame laid them out, as JSON in CSS pixels of the
/// canvas: [{"path":..., "label":..., "x":..., "y":..., "w":..., "h":...}]. For the browser
/// tests, which click them with real pointer events.
EMSCRIPTEN_KEEPALIVE const char* sl_web_buttons(WebGame* game) {
  static std::string out;  // returned to the page, which copies it at once
  const auto& elements = game->client->layout().elements();
  // A button's label is the first text at or under its object.
  auto labelOf = [&](const sl::GameObject* button) -> std::string {
    for (const sl::UiElement& t : elements) {
      if (!t.text) continue;
      for (const sl::GameObject* o = t.object; o; o = o->parent())
        if (o == button) return t.text->text;
    }
    return "";
  };
  out = "[";
  for (const sl::UiElement& e : elements) {
    if (!e.button || e.inWorld) continue;
    std::string label = labelOf(e.object);
    std::string path = e.object->path();
    // Names and labels are content: nothing in them may end the JSON string early.
    for (std::string* text : {&label, &path})
      for (char& c : *text)
        if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = ' ';
    char rect[160];
    std::snprintf(rect, sizeof rect, "\"x\":%.1f,\"y\":%.1f,\"w\":%.1f,\"h\":%.1f}", e.rect.x,
                  e.rect.y, e.rect.w, e.rect.h);
    if (out.size() > 1) out += ',';
    out += "{\"path\":\"" + path + "\",\"label\":\"" + label + "\"," + rect;
  }
  out += "]";
  return out.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
  sl::ClientOptions opt;
  std::string error;
  if (!sl::parseClientOptions(argc, argv, opt, error)) {
    std::fprintf(stderr, "strikeline: %s\n", error.c_str());
    return 2;
  }
  // WebGL 2 is OpenGL ES 3.0.
  opt.gles = true;
  sl::AppOptions ao;
  ao.headless = false;
  ao.content = "/content";
  ao.seed = opt.seed;
  ao.stderrLevel = opt.verbose ? sl::LogLevel::Info : sl::LogLevel::Warning;
  auto* game = new WebGame;
  game->app = std::make_unique<sl::Application>(ao);
  game->config.load(ao.content / "settings" / "desktop.json", game->app->log());
  game->client = std::make_unique<sl::DesktopClient>(*game->app, opt, "strikeline");
  if (!game->client->open(error) || !game->client->boot(error)) {
    std::fprintf(stderr, "strikeline: %s\n", error.c_str());
    sl_web_failed(error.c_str());
    return 1;
  }
  sl_web_started(game);
  // The browser calls a frame at its display's rate; main returns and the page goes on.
  emscripten_set_main_loop_arg(sl::frame, game, 0, false);
  return 0;
}
